#include "console/fd_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "console/output.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace console {
namespace {

constexpr std::size_t kBlock = FdOutput::kBlock;
using Buffering = FdOutput::Buffering;

// A file descriptor in memory. Each write call takes at most `take` bytes;
// the call numbered `interruptAt` (from 1) fails with EINTR and the one
// numbered `failAt` with EIO (0: none). A read hands out `input` at most
// `take` bytes at a time, and fails with EINTR at `interruptAt` too.
struct Fake {
  static inline std::string written, input;
  static inline std::vector<std::size_t> asked;  // the size asked of each write call
  static inline std::size_t take, interruptAt, failAt, writes, reads, readAt;

  static void reset(std::size_t takeAtMost = SIZE_MAX, std::size_t interrupt = 0,
                    std::size_t fail = 0) {
    written.clear();
    input.clear();
    asked.clear();
    take = takeAtMost;
    interruptAt = interrupt;
    failAt = fail;
    writes = reads = readAt = 0;
  }

  static std::ptrdiff_t write(int, const char* bytes, std::size_t size) {
    asked.push_back(size);
    ++writes;
    if (writes == interruptAt) return error(EINTR);
    if (writes == failAt) return error(EIO);
    const std::size_t n = std::min(size, take);
    written.append(bytes, n);
    return static_cast<std::ptrdiff_t>(n);
  }

  static std::ptrdiff_t read(int, char* buffer, std::size_t capacity) {
    if (++reads == interruptAt) return error(EINTR);
    const std::size_t n = std::min({capacity, take, input.size() - readAt});
    std::memcpy(buffer, input.data() + readAt, n);
    readAt += n;
    return static_cast<std::ptrdiff_t>(n);
  }

  static std::ptrdiff_t error(int number) {
    errno = number;
    return -1;
  }
};

// A wait that says, call by call, what `waits` holds: 1 input, 0 woken, or
// EINTR; past its end, input.
struct FakeWait {
  static inline std::vector<int> waits;
  static inline std::size_t calls;

  static int wait(int, int) {
    const int result = calls < waits.size() ? waits[calls] : 1;
    ++calls;
    if (result != EINTR) return result;
    errno = EINTR;
    return -1;
  }
};

// Whether the input is ready, as `answer` says.
struct FakeReady {
  static inline int answer;
  static int ready(int) { return answer; }
};

const SystemCalls kFake{Fake::write, Fake::read, FakeWait::wait, FakeReady::ready};

// The bytes of `sizes` puts, each of distinct bytes so that a lost, doubled
// or reordered byte shows.
std::vector<std::string> piecesOf(const std::vector<std::size_t>& sizes) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  for (const std::size_t size : sizes) {
    std::string piece(size, '\0');
    for (char& c : piece) c = static_cast<char>('a' + at++ % 23);
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// The sizes of the write calls that gathering `total` bytes in blocks makes:
// whole blocks, then what is left.
std::vector<std::size_t> blocksOf(std::size_t total) {
  std::vector<std::size_t> sizes(total / kBlock, kBlock);
  if (total % kBlock != 0) sizes.push_back(total % kBlock);
  return sizes;
}

struct PutsCase {
  const char* name;
  std::vector<std::size_t> sizes;
};

const PutsCase kPutsAroundTheBlock[] = {
    {"nothing", {}},
    {"an empty put", {0}},
    {"a short line", {17}},
    {"one byte short of a block", {kBlock - 1}},
    {"a block", {kBlock}},
    {"a block and a byte", {kBlock + 1}},
    {"a block in two puts", {kBlock - 1, 1}},
    {"a byte, then a block", {1, kBlock}},
    {"a byte past the block in a second put", {kBlock - 1, 2}},
    {"three blocks and some in one put", {3 * kBlock + 5}},
    {"a long put after a partial block", {100, 2 * kBlock + 7, 1}},
    {"many lines crossing blocks", std::vector<std::size_t>(5000, 61)},
};

TEST(FdOutput, GathersPutsIntoWholeBlocksAndWritesTheRestAtTheFlush) {
  for (const PutsCase& c : kPutsAroundTheBlock) {
    Fake::reset();
    std::string expected;
    {
      FdOutput out(1, Buffering::Blocks, kFake);
      for (const std::string& piece : piecesOf(c.sizes)) {
        out.put(piece);
        expected += piece;
        // Nothing is written before a block is full.
        EXPECT_EQ(Fake::written.size(), expected.size() / kBlock * kBlock) << c.name;
      }
      out.flush();
      EXPECT_EQ(Fake::written, expected) << c.name;
      out.flush();  // nothing held: no write
    }
    EXPECT_EQ(Fake::asked, blocksOf(expected.size())) << c.name;
  }
}

TEST(FdOutput, LinesWrittenIntoItsRoomStillFillWholeBlocks) {
  // writeLine formats a line straight into the block when it fits, and puts
  // it otherwise: across the block's end, and for a line longer than a block.
  Fake::reset();
  std::string expected;
  {
    FdOutput out(1, Buffering::Blocks, kFake);
    for (int i = 0; i < 20000; ++i) {
      const std::string text = piecesOf({static_cast<std::size_t>(i % 97)})[0];
      writeLine(out, i, ":", text);
      expected += std::to_string(i) + " : " + text + "\n";
      if (i == 5000) {
        const std::string big(3 * kBlock + 11, 'b');
        writeLine(out, big);
        expected += big + "\n";
      }
    }
  }
  EXPECT_TRUE(Fake::written == expected);
  EXPECT_EQ(Fake::asked, blocksOf(expected.size()));
}

TEST(FdOutput, FlushesCutTheBlocksWhereverTheyCome) {
  // Random puts and flushes: between two flushes, the bytes go out in
  // whole blocks and then the rest; the destructor writes what is left.
  std::mt19937_64 random(64);
  for (int round = 0; round < 20; ++round) {
    Fake::reset();
    std::string expected;
    std::vector<std::size_t> sizes;
    {
      FdOutput out(1, Buffering::Blocks, kFake);
      std::size_t sinceFlush = 0;
      for (int step = 0; step < 200; ++step) {
        if (random() % 10 == 0) {
          out.flush();
          for (std::size_t size : blocksOf(sinceFlush)) sizes.push_back(size);
          sinceFlush = 0;
          continue;
        }
        const std::size_t size = random() % 8 == 0 ? random() % (2 * kBlock) : random() % 200;
        const std::string piece = piecesOf({size})[0];
        out.put(piece);
        expected += piece;
        sinceFlush += size;
      }
      for (std::size_t size : blocksOf(sinceFlush)) sizes.push_back(size);
    }
    EXPECT_EQ(Fake::written, expected) << "round " << round;
    EXPECT_EQ(Fake::asked, sizes) << "round " << round;
  }
}

TEST(FdOutput, ShortWritesAndInterruptionsAnywhereLoseAndDoubleNothing) {
  for (const Buffering buffering : {Buffering::Immediate, Buffering::Blocks}) {
    for (const PutsCase& c : kPutsAroundTheBlock) {
      const std::vector<std::string> pieces = piecesOf(c.sizes);
      std::string expected;
      for (const std::string& piece : pieces) expected += piece;
      for (const std::size_t take : {std::size_t{1} << 40, kBlock - 1, std::size_t{4093}}) {
        // An interruption at every call of the run in turn, and at none.
        for (std::size_t interruptAt = 0;; ++interruptAt) {
          Fake::reset(take, interruptAt);
          {
            FdOutput out(1, buffering, kFake);
            for (const std::string& piece : pieces) out.put(piece);
            out.flush();
            EXPECT_FALSE(out.failed());
          }
          ASSERT_EQ(Fake::written, expected)
              << c.name << ", taking " << take << ", interrupted at call " << interruptAt;
          if (interruptAt > Fake::writes) break;
        }
      }
    }
  }
}

TEST(FdOutput, AtOnceEachPutIsOneWrite) {
  Fake::reset();
  FdOutput out(1, Buffering::Immediate, kFake);
  out.put("Enter command-> ");
  EXPECT_EQ(Fake::written, "Enter command-> ");
  out.put(std::string(3 * kBlock, 'x'));
  out.flush();
  EXPECT_EQ(Fake::asked, (std::vector<std::size_t>{16, 3 * kBlock}));
}

TEST(FdOutput, AFailedWriteDropsWhatIsHeldAndEverythingAfter) {
  // Fails at each write call of a run of whole blocks and a rest in turn.
  const std::vector<std::string> pieces = piecesOf({100, kBlock, 3 * kBlock + 9, 50});
  std::string all;
  for (const std::string& piece : pieces) all += piece;
  for (const Buffering buffering : {Buffering::Immediate, Buffering::Blocks}) {
    for (std::size_t failAt = 1;; ++failAt) {
      Fake::reset(SIZE_MAX, 0, failAt);
      FdOutput out(1, buffering, kFake);
      for (const std::string& piece : pieces) out.put(piece);
      out.flush();
      if (!out.failed()) break;  // the run makes fewer calls than that
      EXPECT_EQ(Fake::writes, failAt);
      out.put("more");
      out.flush();
      EXPECT_EQ(Fake::writes, failAt) << "a write after the failure, at " << failAt;
      EXPECT_TRUE(out.failed());
      // What went out is what came in, up to the failed write.
      EXPECT_EQ(all.compare(0, Fake::written.size(), Fake::written), 0) << failAt;
      EXPECT_LT(Fake::written.size(), all.size()) << failAt;
    }
  }
}

TEST(FdOutput, AWriteThatTakesNothingFailsTheOutput) {
  Fake::reset(0);
  FdOutput out(1, Buffering::Blocks, kFake);
  out.put("x");
  EXPECT_FALSE(out.failed());
  out.flush();
  EXPECT_TRUE(out.failed());
}

bool alwaysStop() noexcept { return true; }
bool neverStop() noexcept { return false; }

TEST(FdInput, AnInterruptedReadIsMadeAgainUnlessToStop) {
  struct Case {
    const char* name;
    FdInput::StopRequested stop;
    std::size_t interruptAt;
    std::ptrdiff_t got;
    std::size_t reads;
  } cases[] = {
      {"no predicate, interrupted", nullptr, 1, 3, 2},
      {"not stopping, interrupted", neverStop, 1, 3, 2},
      {"not stopping, not interrupted", neverStop, 0, 3, 1},
      {"stopping before the read", alwaysStop, 0, -1, 0},
  };
  for (const Case& c : cases) {
    Fake::reset(SIZE_MAX, c.interruptAt);
    Fake::input = "a\nb";
    FdInput in(0, c.stop, kFake);
    char buffer[8];
    EXPECT_EQ(in.read(buffer, sizeof buffer), c.got) << c.name;
    EXPECT_EQ(Fake::reads, c.reads) << c.name;
  }
}

TEST(FdInput, WithAWakeFdItWaitsFirstAndStopsWhenWoken) {
  // `ready`: what the ready call answered before the read (kNotAsked: no
  // ready() before it). Only a read that ready() said yes to skips the wait.
  constexpr int kNotAsked = 2;
  struct Case {
    const char* name;
    int wakeFd, ready;
    std::vector<int> waits;
    std::ptrdiff_t got;
    std::size_t waitCalls, reads;
  } cases[] = {
      {"no wake fd: no wait", -1, kNotAsked, {0}, 3, 0, 1},
      {"input", 7, kNotAsked, {1}, 3, 1, 1},
      {"woken before any input", 7, kNotAsked, {0}, -1, 1, 0},
      {"the wait interrupted, then input", 7, kNotAsked, {EINTR, 1}, 3, 2, 1},
      {"the wait interrupted, then woken", 7, kNotAsked, {EINTR, 0}, -1, 2, 0},
      {"ready: no wait", 7, 1, {0}, 3, 0, 1},
      {"not ready: the wait, and woken", 7, 0, {0}, -1, 1, 0},
      {"ready cannot tell: the wait", 7, -1, {1}, 3, 1, 1},
  };
  for (const Case& c : cases) {
    Fake::reset();
    Fake::input = "a\nb";
    FakeWait::waits = c.waits;
    FakeWait::calls = 0;
    FdInput in(0, neverStop, kFake, c.wakeFd);
    if (c.ready != kNotAsked) {
      FakeReady::answer = c.ready;
      EXPECT_EQ(in.ready(), c.ready == 1) << c.name;
    }
    char buffer[8];
    EXPECT_EQ(in.read(buffer, sizeof buffer), c.got) << c.name;
    EXPECT_EQ(FakeWait::calls, c.waitCalls) << c.name;
    EXPECT_EQ(Fake::reads, c.reads) << c.name;
  }
}

TEST(FdInput, AReadyInputSparesTheWaitOfOneReadOnly) {
  Fake::reset(1);
  Fake::input = "ab";
  FakeWait::waits = {};
  FakeWait::calls = 0;
  FakeReady::answer = 1;
  FdInput in(0, neverStop, kFake, 7);
  char buffer[8];
  ASSERT_TRUE(in.ready());
  EXPECT_EQ(in.read(buffer, sizeof buffer), 1);
  EXPECT_EQ(FakeWait::calls, 0u);
  EXPECT_EQ(in.read(buffer, sizeof buffer), 1);
  EXPECT_EQ(FakeWait::calls, 1u);
}

// Stops once the read has been interrupted, as an ending signal that came
// during it would.
bool stopOnceInterrupted() noexcept { return Fake::reads >= Fake::interruptAt; }

TEST(FdInput, AReadInterruptedByARequestToStopEndsAtOnce) {
  Fake::reset(SIZE_MAX, 1);
  Fake::input = "a\n";
  FdInput in(0, stopOnceInterrupted, kFake);
  char buffer[8];
  EXPECT_EQ(in.read(buffer, sizeof buffer), -1);
  EXPECT_EQ(Fake::reads, 1u);
}

TEST(FdInput, AReadyReadThatIsInterruptedIsMadeAgainUnlessToStop) {
  struct Case {
    const char* name;
    FdInput::StopRequested stop;
    std::ptrdiff_t got;
    std::size_t reads;
  } cases[] = {
      {"made again", neverStop, 2, 2},
      {"to stop", stopOnceInterrupted, -1, 1},
  };
  for (const Case& c : cases) {
    Fake::reset(SIZE_MAX, 1);
    Fake::input = "a\n";
    FakeWait::waits = {};
    FakeWait::calls = 0;
    FakeReady::answer = 1;
    FdInput in(0, c.stop, kFake, 7);
    ASSERT_TRUE(in.ready()) << c.name;
    char buffer[8];
    EXPECT_EQ(in.read(buffer, sizeof buffer), c.got) << c.name;
    EXPECT_EQ(Fake::reads, c.reads) << c.name;
    EXPECT_EQ(FakeWait::calls, 0u) << c.name;
  }
}

// The platform's pipe, and closing a descriptor.
#ifdef _WIN32
int makePipe(int fds[2]) { return _pipe(fds, 4096, _O_BINARY); }
int closeFd(int fd) { return _close(fd); }
#else
int makePipe(int fds[2]) { return pipe(fds); }
int closeFd(int fd) { return close(fd); }
#endif

TEST(PlatformCalls, ReadyOnlyWhenAReadWouldNotWait) {
  // A pipe: not ready while empty with its writer there; ready with bytes,
  // and at its end once the writer is gone. A file is always ready.
  const auto ready = platformCalls().ready;
  ASSERT_NE(ready, nullptr);
  int fds[2];
  ASSERT_EQ(makePipe(fds), 0);
  EXPECT_EQ(ready(fds[0]), 0) << "an empty pipe";
  ASSERT_EQ(platformCalls().write(fds[1], "a", 1), 1);
  EXPECT_EQ(ready(fds[0]), 1) << "a pipe with a byte";
  char byte;
  ASSERT_EQ(FdInput(fds[0]).read(&byte, 1), 1);
  EXPECT_EQ(ready(fds[0]), 0) << "a pipe emptied again";
  closeFd(fds[1]);
  EXPECT_EQ(ready(fds[0]), 1) << "a pipe whose writer is gone";
  closeFd(fds[0]);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ready(fileno(file)), 1) << "a file";
  std::fclose(file);
}

}  // namespace
}  // namespace console
