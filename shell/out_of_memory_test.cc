// Whole sessions in which allocations fail, for each allocation in turn, in
// the manner of SQLite's out-of-memory tests: either that one allocation
// alone, or it and every later one until the next prompt. The session must
// answer "Out of memory" in place of the reply of each command whose memory
// could not be had and otherwise go on exactly as the reference console does
// without that command: after each refusal the whole library (every field,
// the Ids, the next Id, lookups by name) equals the reference's, the
// session goes on with commands of every kind, and once it is over every
// byte it took is given back.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "console/memory_stream.h"
#include "console/output.h"
#include "mlib/manager.h"
#include "mp/fake_clock.h"
#include "shell/completion.h"
#include "shell/console_loop.h"
#include "shell/line_reader.h"
#include "shell/session.h"
#include "shell/stream_commands.h"
#include "testing/expected_output.h"
#include "testing/failing_allocator.h"
#include "testing/piped_console.h"
#include "testing/reference_console.h"

namespace shell {
namespace {

using failing_allocator::Pause;

// The library holds what the reference does: the same entries in order, the
// same first entry by each of `names`, and none by a name never added.
void expectSameLibrary(mlib::MusicManager& lib, const reference::Library& want,
                       const std::vector<std::string>& names) {
  ASSERT_EQ(lib.Len(), want.Len());
  for (std::int64_t i = 0; i < want.Len(); ++i) {
    const std::optional<mlib::MusicEntryView> got = lib.Get(i);
    ASSERT_TRUE(got.has_value());
    ASSERT_EQ(got->copy(), *want.Get(i)) << "entry " << i;
  }
  for (const std::string& name : names) {
    const mlib::MusicEntry* found = want.Find(name);
    ASSERT_EQ(lib.Find(name), found ? std::optional(*found) : std::nullopt)
        << "the first entry named " << name.substr(0, 20);
  }
  EXPECT_FALSE(lib.Find("never added").has_value());
}

constexpr std::string_view kRefusal = "Out of memory\n";

// Output into room reserved beforehand, so that writing allocates nothing.
class ReservedOutput final : public console::Output {
 public:
  explicit ReservedOutput(std::size_t room) { text.reserve(room); }

  void deliver(std::string_view bytes) override {
    if (text.size() + bytes.size() > text.capacity()) {
      overflowed = true;
      return;
    }
    text.append(bytes);
  }

  std::string text;
  bool overflowed = false;
};

enum class Failing {
  One,          // the k-th allocation alone
  UntilPrompt,  // the k-th and every later one, until the next prompt
};

// The lines of a piped session, with the reference console run beside them
// and the failure armed once the first line is read.
class CheckedSource final : public CommandSource {
 public:
  CheckedSource(console::Input& in, ReservedOutput& out, Session& session, std::size_t failAt,
                Failing mode)
      : lines_(in, out), out_(out), session_(session), failAt_(failAt), mode_(mode) {}

  Status next(std::string_view prompt, std::string_view& line) override {
    {
      const Pause pause;
      settleLastLine();
      if (failing_allocator::failed()) failing_allocator::stopFailing();
      reference_.out += prompt;
    }
    const Status status = lines_.next(prompt, line);  // the reader's growth may fail too
    const Pause pause;
    promptEnd_ = out_.text.size();
    pending_ = status == Status::Line || status == Status::TooLong;
    if (status == Status::Line) pendingLine_.assign(line);
    if (status == Status::End) reference_.out += "\n";
    if (!armed_) {
      armed_ = true;
      if (mode_ == Failing::One) {
        failing_allocator::failAllocation(failAt_);
      } else {
        failing_allocator::failFrom(failAt_);
      }
    }
    return status;
  }

  // Once the session is over: the answer to its last line, then the whole
  // output and library.
  void finish() {
    const Pause pause;
    settleLastLine();
    EXPECT_EQ(out_.text, reference_.out);
    expectSameAsReference();
  }

  std::size_t refusals = 0;

 private:
  // Runs the line read last on the reference console, refused when the
  // console refused it, and after a refusal compares the libraries.
  void settleLastLine() {
    if (!pending_) return;
    pending_ = false;
    const bool refused = out_.text.compare(promptEnd_, std::string::npos, kRefusal) == 0;
    reference_.run(pendingLine_, refused);
    if (refused) {
      ++refusals;
      expectSameAsReference();
    }
  }

  void expectSameAsReference() {
    ASSERT_EQ(session_.nextId.value(), reference_.id + 1) << "the Id of the next entry";
    // Every name once.
    std::vector<std::string> names;
    std::set<std::string_view> seen;
    for (std::int64_t i = 0; i < reference_.lib.Len(); ++i) {
      const std::string& name = reference_.lib.Get(i)->Name;
      if (seen.insert(name).second) names.push_back(name);
    }
    expectSameLibrary(session_.lib, reference_.lib, names);
  }

  StreamCommands lines_;
  ReservedOutput& out_;
  Session& session_;
  reference::Console reference_;
  std::size_t failAt_;
  Failing mode_;
  bool armed_ = false;
  bool pending_ = false;  // a line has been read and not yet run on the reference
  std::string pendingLine_;
  std::size_t promptEnd_ = 0;
};

struct Tally {
  std::size_t allocations = 0, refused = 0;
};

// Runs `input` once for each allocation it makes, the k-th failing in run k.
Tally failEachAllocationOf(const std::string& input, Failing mode) {
  const std::size_t room = 2 * reference::consoleOutput(input).size() + 4096;
  Tally tally;
  for (std::size_t k = 1;; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k));
    console::StringInput in(input, 4096);
    ReservedOutput out(room);
    mp::FakeClock clock;
    clock.deadlines.reserve(1 << 16);  // the clock records its deadlines: no allocation in a play
    console::detail::releaseLineBuffer();
    const std::size_t before = failing_allocator::liveBytes();
    bool failed = false;
    {
      Session session(out, clock);
      CheckedSource source(in, out, session, k, mode);
      EXPECT_EQ(runConsole(session, source), 0);
      failed = failing_allocator::failed();
      failing_allocator::failAllocation(0);
      source.finish();
      tally.refused += source.refusals;
    }
    console::detail::releaseLineBuffer();
    EXPECT_EQ(failing_allocator::liveBytes(), before) << "bytes not given back";
    EXPECT_FALSE(out.overflowed);
    if (!failed || ::testing::Test::HasFailure()) break;
    tally.allocations = k;
  }
  return tally;
}

// Growth of every part of the library (arena blocks, blocks of positions,
// the index of names), a repacking and a compaction after most entries go,
// listings, plays of shared names, of types that are not playable and of
// missing names, and a line of several MiB; then, whatever failed, commands
// of every kind at the end.
std::string everyKindOfGrowth() {
  const std::string artist(2000, 'a');
  std::string input;
  for (int i = 0; i < 700; ++i) {
    const std::string n = std::to_string(i);
    const char* type = i % 3 == 0 ? "MP3" : i % 3 == 1 ? "ogg" : "WMA";
    input += "lib add song" + std::to_string(i % 40) + " " + artist + " /music/song" + n +
             "/in/a/long/path.mp3 " + type + "\n";
    if (i % 50 == 0) input += "play song" + std::to_string(i % 40) + "\nplay missing" + n + "\n";
  }
  input += "lib list\nplay song1\n";
  for (int i = 0; i < 400; ++i) input += "lib remove 0\n";
  for (int i = 0; i < 100; ++i) input += "lib remove " + std::to_string(i * 7 % 150) + "\n";
  input += "play song1\nplay song39\nlib list\n";
  input += "lib add " + std::string(3 << 20, 'n') + " big /music/big.mp3 MP3\n";
  input += "play " + std::string(3 << 20, 'n') + "\nlib list\n";
  input +=
      "lib add last a s WMA\nplay last\nlib add after b t MP3\nlib remove 5\nlib remove 0\n"
      "play song7\nlib add after c u MP3\nplay after\nlib remove 1000\nlib list\nq\n";
  return input;
}

TEST(OutOfMemory, EachFailedAllocationCostsOneCommandAtMost) {
  for (const Failing mode : {Failing::One, Failing::UntilPrompt}) {
    SCOPED_TRACE(mode == Failing::One ? "one allocation fails"
                                      : "allocations fail until the prompt");
    const Tally tally = failEachAllocationOf(everyKindOfGrowth(), mode);
    // Enough allocations were failed that some commands were refused and some
    // got by without the memory they first asked for.
    EXPECT_GT(tally.allocations, 20u);
    EXPECT_GT(tally.refused, 0u);
    EXPECT_LT(tally.refused, tally.allocations);
  }
}

TEST(OutOfMemory, LineTooLongToHoldIsReadThroughAndRefused) {
  // The line grows the reader's buffer several times; whichever growth fails,
  // the rest of the line is dropped and the next line is read as usual.
  const std::string input = "lib add a b c MP3\n" + std::string(1 << 20, 'x') +
                            " tail\nlib list\nplay a\n" + std::string(300000, ' ') + "\nq\n";
  for (const Failing mode : {Failing::One, Failing::UntilPrompt}) {
    EXPECT_GT(failEachAllocationOf(input, mode).refused, 0u);
  }
}

TEST(OutOfMemory, TheReaderDropsTheWholeOfALineItCannotHold) {
  // Against the lines of the input bytes, not those the reader hands out: a
  // line whose growth fails is TooLong in its own place, and none of its
  // bytes come back as lines of their own.
  const std::string input = "lib add a b c MP3\n" + std::string(1 << 20, 'x') + " tail\n" +
                            "lib list\n" + std::string(300000, 'y') + "\nq";
  const std::vector<std::string> want = reference::linesOf(input);
  std::size_t dropped = 0;
  for (const Failing mode : {Failing::One, Failing::UntilPrompt}) {
    for (std::size_t k = 1;; ++k) {
      SCOPED_TRACE("allocation " + std::to_string(k));
      console::StringInput in(input, 4096);
      LineReader reader(in);
      std::vector<std::optional<std::string>> got;  // no value: TooLong
      std::string_view line;
      if (mode == Failing::One) {
        failing_allocator::failAllocation(k);
      } else {
        failing_allocator::failFrom(k);
      }
      for (LineReader::Status status; (status = reader.next(line)) != LineReader::Status::End;) {
        const Pause pause;
        ASSERT_NE(status, LineReader::Status::Error);
        got.push_back(status == LineReader::Status::Line ? std::optional<std::string>(line)
                                                         : std::nullopt);
      }
      const bool failed = failing_allocator::failed();
      failing_allocator::failAllocation(0);
      ASSERT_EQ(got.size(), want.size());
      for (std::size_t i = 0; i < want.size(); ++i) {
        if (got[i]) {
          EXPECT_EQ(*got[i], want[i]) << "line " << i;
        }
        dropped += !got[i];
      }
      if (!failed) break;
    }
  }
  EXPECT_GT(dropped, 0u);
}

// Output that stops the failures at the first prompt: a failure armed before
// the session starts fails only what starting takes.
class StartOutput final : public console::Output {
 public:
  void deliver(std::string_view bytes) override {
    text.append(bytes);
    if (bytes == expected::kPrompt) failing_allocator::failAllocation(0);
  }
  std::string text;
};

TEST(OutOfMemory, WithoutMemoryToStartTheConsoleSaysSoAndEndsWithStatusOne) {
  const std::string input = "lib add a b c MP3\nlib list\nq\n";
  std::size_t refusedStarts = 0;
  for (std::size_t k = 1;; ++k) {
    SCOPED_TRACE("allocation " + std::to_string(k));
    console::StringInput in(input);
    StartOutput out;
    out.text.reserve(4096);
    mp::FakeClock clock;
    failing_allocator::failFrom(k);
    const int status = testing_support::runPiped(in, out, clock);
    const bool failed = failing_allocator::failed();
    failing_allocator::failAllocation(0);
    if (!failed) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(out.text, reference::consoleOutput(input));
      break;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out.text, kRefusal);
    ++refusedStarts;
  }
  EXPECT_GT(refusedStarts, 0u);
}

TEST(OutOfMemory, TabWithoutMemoryCompletesNothingAndChangesNothing) {
  mlib::MusicManager lib = mlib::NewMusicManager();
  for (int i = 0; i < 300; ++i)
    lib.Add(mlib::MusicEntry{std::to_string(i + 1), "song" + std::to_string(i % 120),
                             std::string(100, 'a'), "/s", "MP3"});
  std::vector<mlib::MusicEntry> entries;
  lib.ForEach([&](const mlib::MusicEntryView& music) { entries.push_back(music.copy()); });
  const Completer completer = [&lib](std::string_view typed) { return complete(typed, lib); };
  for (const std::string_view typed : {"", "li", "lib ", "play ", "play song1", "lib add a b c "}) {
    SCOPED_TRACE(std::string(typed));
    const std::optional<TabReply> normal = tabReply(completer, typed, 80);
    ASSERT_TRUE(normal.has_value());
    for (std::size_t k = 1;; ++k) {
      failing_allocator::failFrom(k);
      const std::optional<TabReply> reply = tabReply(completer, typed, 80);
      const bool failed = failing_allocator::failed();
      failing_allocator::failAllocation(0);
      if (!failed) {
        EXPECT_EQ(reply, normal);
        break;
      }
      EXPECT_FALSE(reply.has_value()) << "allocation " << k;
    }
    std::size_t i = 0;
    lib.ForEach([&](const mlib::MusicEntryView& music) { EXPECT_EQ(music.copy(), entries[i++]); });
    EXPECT_EQ(i, entries.size());
  }
}

// The library beside the reference library over a long random sequence of
// adds, removals and lookups, with allocations failing at random points of
// half of them (one alone, or every one from there on): an operation either
// does what the reference does or throws std::bad_alloc and changes nothing,
// and every entry and lookup stays as the reference's.
TEST(OutOfMemory, TheLibraryIsUnchangedByEachOperationThatFails) {
  std::mt19937_64 random(2026);
  mlib::MusicManager lib = mlib::NewMusicManager();
  reference::Library want;
  std::size_t thrown = 0;
  std::vector<std::string> names;
  for (int n = 0; n < 60; ++n) names.push_back("n" + std::to_string(n));
  auto expectSame = [&] { expectSameLibrary(lib, want, names); };
  for (int step = 0; step < 40'000; ++step) {
    const std::uint64_t what = random() % 8;
    const std::int64_t position =
        want.Len() == 0 ? 0 : static_cast<std::int64_t>(random() % (want.Len() + 1));
    const mlib::MusicEntry entry{std::to_string(step), "n" + std::to_string(random() % 60), "a",
                                 "s", "MP3"};
    if (random() % 2 == 0) {
      const std::size_t k = 1 + random() % 3;
      if (random() % 2 == 0) {
        failing_allocator::failAllocation(k);
      } else {
        failing_allocator::failFrom(k);
      }
    }
    try {
      if (what < 4) {
        lib.Add(entry);
        failing_allocator::failAllocation(0);
        want.Add(entry);
      } else if (what < 7) {
        lib.Remove(position);
        failing_allocator::failAllocation(0);
        want.Remove(position);
      } else {
        const std::optional<mlib::MusicEntry> found = lib.Find(entry.Name);
        failing_allocator::failAllocation(0);
        const mlib::MusicEntry* expected = want.Find(entry.Name);
        ASSERT_EQ(found, expected ? std::optional(*expected) : std::nullopt);
      }
    } catch (const std::bad_alloc&) {
      failing_allocator::failAllocation(0);
      ++thrown;
    }
    if (step % 1000 == 0) expectSame();
  }
  expectSame();
  EXPECT_GT(thrown, 10u);
}

// Adds that fail where the library grows (a new block of positions, a new
// block of records), each allocation in turn, with the names
// indexed before: the lookups after them, after more adds of another name
// and after the removal of every entry of the first names, must be as if the
// add had never been tried.
TEST(OutOfMemory, AnAddThatFailsLeavesLookupsAndRemovalsAsTheyWere) {
  constexpr int kBlock = 64;  // the entries that a block of the library's positions holds
  for (const int n : {50, kBlock - 1, kBlock, 2 * kBlock, 16 * kBlock + 1, 1500}) {
    for (std::size_t k = 1; k <= 4; ++k) {
      SCOPED_TRACE(std::to_string(n) + " entries, allocation " + std::to_string(k));
      mlib::MusicManager lib = mlib::NewMusicManager();
      reference::Library want;
      auto add = [&](int i, const std::string& name) {
        const mlib::MusicEntry entry{std::to_string(i), name, "a", "s", "MP3"};
        lib.Add(entry);
        want.Add(entry);
      };
      auto expectSameLookups = [&] {
        expectSameLibrary(lib, want, {"n0", "n1", "n2", "n3", "n4", "n5", "n6", "other"});
      };
      for (int i = 0; i < n; ++i) add(i, "n" + std::to_string(i % 7));
      expectSameLookups();  // every name indexed
      failing_allocator::failAllocation(k);
      try {
        lib.Add(mlib::MusicEntry{"x", "n0", "a", "s", "MP3"});
        failing_allocator::failAllocation(0);
        want.Add(mlib::MusicEntry{"x", "n0", "a", "s", "MP3"});
      } catch (const std::bad_alloc&) {
        failing_allocator::failAllocation(0);
      }
      expectSameLookups();
      for (int i = n; i < n + 20; ++i) add(i, "other");
      expectSameLookups();
      while (want.Len() > 20) {
        lib.Remove(0);
        want.Remove(0);
        if (want.Len() % 97 == 0) expectSameLookups();
      }
      expectSameLookups();
    }
  }
}

}  // namespace
}  // namespace shell
