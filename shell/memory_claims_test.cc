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
#include "shell/line_reader.h"
#include "testing/failing_allocator.h"

namespace {

using failing_allocator::peakBytes;

using failing_allocator::liveBytes;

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
TEST(Memory, ALibraryLeftSparseByRemovalsWithoutTheIndexIsPackedAgain) {
  // With no name indexed, a removed entry's record goes as soon as its block
  // holds no other, and its position at once: after nine in ten removed at
  // random, every block of records and of positions holds a few, until the
  // library packs them. Entries this small leave the positions a third of
  // the bytes, so that positions never packed would show.
  constexpr int kEntries = 1'000'000, kKept = 100'000;
  const std::size_t before = liveBytes();
  mlib::MusicManager lib = mlib::NewMusicManager();
  for (int i = 0; i < kEntries; ++i) lib.Add(mlib::MusicEntry{"1", "n", "a", "s", "M"});
  std::mt19937_64 random(11);
  while (lib.Len() > kKept)
    lib.Remove(static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(lib.Len())));
  const std::size_t kept = liveBytes() - before;
  mlib::MusicManager fresh = mlib::NewMusicManager();
  const std::size_t beforeFresh = liveBytes();
  for (int i = 0; i < kKept; ++i) fresh.Add(mlib::MusicEntry{"1", "n", "a", "s", "M"});
  // Records compacted once removed ones fill half of them, with a slack of
  // 1 MiB, and positions repacked to at most twice the full blocks.
  EXPECT_LE(kept, 2 * (liveBytes() - beforeFresh) + (std::size_t{1} << 20));
}

}  // namespace
