// What the README says of memory, counted through the test allocator: the
// bytes held after a very long line, after most entries and after all
// entries are removed. Counts, not times, so they are the same on any
// machine.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <random>
#include <string>

#include "console/memory_stream.h"
#include "console/output.h"
#include "mlib/manager.h"
#include "mlib/page_toucher.h"
#include "mlib/position_list.h"
#include "shell/line_reader.h"
#include "testing/failing_allocator.h"

namespace {

using failing_allocator::peakBytes;

// The bytes held, once the blocks that the library gave back are deleted.
std::size_t liveBytes() {
  mlib::PageToucher::drain();
  return failing_allocator::liveBytes();
}

// The library's page toucher keeps its thread for the rest of the program,
// and with it the few bytes that starting the thread took: it is started
// before any test of this program counts, so that no count sees them.
class PageToucherStarted : public ::testing::Environment {
 public:
  void SetUp() override {
    static unsigned char byte;
    if (mlib::PageToucher::start(&byte, 1)) mlib::PageToucher::finish(&byte);
  }
};
::testing::Environment* const kPageToucherStarted =
    ::testing::AddGlobalTestEnvironment(new PageToucherStarted);

// A block handed to the toucher is deleted there: drain() waits for it.
TEST(Memory, ABlockGivenBackToTheToucherIsDeletedOnceDrainReturns) {
  const std::size_t before = liveBytes();
  for (int i = 0; i < 40; ++i) {  // more than may wait at once
    auto block = std::make_unique<std::byte[]>(std::size_t{1} << 20);
    if (!mlib::PageToucher::giveBack(block)) {
      ASSERT_NE(block, nullptr) << "a block not taken is left to the caller";
      block.reset();
    } else {
      EXPECT_EQ(block, nullptr);
    }
  }
  mlib::PageToucher::drain();
  EXPECT_EQ(failing_allocator::liveBytes(), before);
}

// An allocation that fails calls the new-handler, which the toucher's
// thread installed. While a block waits, it returns once the block is
// deleted; after a block was deleted since it last ran (perhaps after the
// allocation failed) it returns too: either way the allocation is tried again
// with that memory free. Otherwise it throws, as the allocation would without
// it.
TEST(Memory, TheNewHandlerWaitsForTheBlocksGivenBackOrElseThrows) {
  const std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  const std::size_t before = liveBytes();
  try {
    handler();  // whatever earlier tests left: now seen
  } catch (const std::bad_alloc&) {
  }
  EXPECT_THROW(handler(), std::bad_alloc) << "nothing waits, nothing was deleted";
  for (int i = 0; i < 20; ++i) {
    auto block = std::make_unique<std::byte[]>(std::size_t{1} << 20);
    ASSERT_TRUE(mlib::PageToucher::giveBack(block));
    if (i % 2 == 1) mlib::PageToucher::drain();  // deleted before the handler looks
    EXPECT_NO_THROW(handler());
    EXPECT_EQ(failing_allocator::liveBytes(), before)
        << "once the handler is done, so is the block";
    EXPECT_THROW(handler(), std::bad_alloc) << "nothing deleted since";
  }
}

TEST(Memory, AVeryLongLineTakesAtMostThreeTimesItsLengthAndIsGivenBackAfter) {
  constexpr std::size_t kLong = 1'000'000;
  console::StringInput in("short\n" + std::string(kLong, 'x') + "\nshort\nshort\n");
  const std::size_t before = liveBytes();
  shell::LineReader reader(in);
  std::string_view line;
  ASSERT_EQ(reader.next(line), shell::LineReader::Status::Line);
  const std::size_t usual = liveBytes() - before;  // the reader's buffer for ordinary lines
  failing_allocator::resetPeak();
  ASSERT_EQ(reader.next(line), shell::LineReader::Status::Line);
  EXPECT_EQ(line.size(), kLong);
  // While it grows, the old buffer and the new one of twice its size are held.
  EXPECT_LE(peakBytes() - before, 3 * kLong + usual);
  ASSERT_EQ(reader.next(line), shell::LineReader::Status::Line);
  ASSERT_EQ(reader.next(line), shell::LineReader::Status::Line);
  EXPECT_EQ(line, "short");
  // The big buffer goes at the next read.
  ASSERT_EQ(reader.next(line), shell::LineReader::Status::End);
  EXPECT_LE(liveBytes() - before, usual);
}

TEST(Memory, TheLongOutputLinesBufferIsGivenBackAfterTheLine) {
  class Discard final : public console::Output {
   public:
    void deliver(std::string_view bytes) override { written += bytes.size(); }
    std::size_t written = 0;
  } out;
  console::writeLine(out, "short");
  const std::size_t usual = liveBytes();
  console::writeLine(out, std::string(1'000'000, 'x'),
                     "tail");  // the text's own bytes are freed after
  console::writeLine(out, "short");
  EXPECT_EQ(out.written, 6 + 1'000'006 + 6);
  EXPECT_LE(liveBytes(), usual);
}

// The bytes a library holds with `n` entries like those of the test below,
// every name indexed.
std::size_t bytesOfLibraryWith(int n) {
  const std::size_t before = liveBytes();
  mlib::MusicManager lib = mlib::NewMusicManager();
  for (int i = 0; i < n; ++i)
    lib.Add(mlib::MusicEntry{std::to_string(i), "name" + std::to_string(i), "artist", "/source",
                             "MP3"});
  lib.Find("none");
  return liveBytes() - before;
}

TEST(Memory, TheLibraryGivesBackTheSpaceOfRemovedEntries) {
  constexpr int kEntries = 200'000, kKept = 20'000;
  const std::size_t before = liveBytes();
  {
    mlib::MusicManager lib = mlib::NewMusicManager();
    for (int i = 0; i < kEntries; ++i)
      lib.Add(mlib::MusicEntry{std::to_string(i), "name" + std::to_string(i), "artist", "/source",
                               "MP3"});
    lib.Find("none");  // every name indexed
    const std::size_t full = liveBytes() - before;
    // Removals at random positions leave every block of positions sparse.
    std::mt19937_64 random(7);
    while (lib.Len() > kKept)
      lib.Remove(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(lib.Len())));
    lib.Find("none");
    const std::size_t kept = liveBytes() - before;
    // At most what the library promises: records compacted once removed ones
    // fill half of them, with a slack of 1 MiB, repacked positions, an index
    // of the live names; so at most twice what a library of the live entries
    // takes anew, and the slack. (Where between once and twice depends on
    // where the last compaction fell.)
    EXPECT_LE(kept, 2 * bytesOfLibraryWith(kKept) + (std::size_t{1} << 20))
        << "of " << full << " bytes with all";
    while (lib.Len() > 0) lib.Remove(lib.Len() / 2);
    lib.Find("none");
    EXPECT_LE(liveBytes() - before, 64u << 10) << "held with no entries";
  }
  EXPECT_EQ(liveBytes(), before);
}
TEST(Memory, PositionsLeftSparseByRemovalsAreRepacked) {
  // 200,000 positions, nine in ten then erased at random: the blocks that
  // held them are packed again, to about what the rest would take anew.
  constexpr std::size_t kValues = 200'000, kKept = 20'000;
  const std::size_t before = liveBytes();
  mlib::PositionList<std::size_t> list;
  for (std::size_t i = 0; i < kValues; ++i) list.push_back(i);
  std::mt19937_64 random(11);
  while (list.size() > kKept) list.erase(random() % list.size());
  const std::size_t kept = liveBytes() - before;
  mlib::PositionList<std::size_t> fresh;
  const std::size_t beforeFresh = liveBytes();
  for (std::size_t i = 0; i < kKept; ++i) fresh.push_back(i);
  EXPECT_LE(kept, 4 * (liveBytes() - beforeFresh));
}

}  // namespace
