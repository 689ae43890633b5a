#include "console/read_ahead.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace console {
namespace {

constexpr std::size_t kBlock = ReadAhead::kBlock;

// The byte at offset `i` of the test inputs: a pattern that a lost, doubled
// or reordered stretch does not repeat.
char byteAt(std::size_t i) { return static_cast<char>((i * 131 + i / 251 + 7) % 256); }

// An input that gives chunks of the given sizes of the pattern, then `last`
// (0, the end, or -1, an error), and counts its reads. Read by the thread
// alone.
class Chunks final : public Input {
 public:
  Chunks(std::vector<std::size_t> sizes, std::ptrdiff_t last)
      : sizes_(std::move(sizes)), last_(last) {}
  std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
    ++reads;
    if (next_ == sizes_.size()) return last_;
    const std::size_t n = std::min(capacity, sizes_[next_++]);
    for (std::size_t i = 0; i < n; ++i) buffer[i] = byteAt(offset_ + i);
    offset_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  std::size_t reads = 0;

 private:
  std::vector<std::size_t> sizes_;
  std::ptrdiff_t last_;
  std::size_t next_ = 0;
  std::size_t offset_ = 0;
};

// Whatever the chunks of the input (short, whole blocks, more blocks than the
// ring holds, so that the thread waits for room) and whatever the caller
// asks for at a time, the caller gets the input's bytes in order, no read
// more than a block or than it asked, then the input's end or error, and the
// same again at every later read; the thread reads no further than that.
TEST(ReadAhead, HandsOutTheInputsBytesInOrderThenItsEndOrError) {
  const std::size_t kMany = 3 * ReadAhead::kBlocks;
  const struct {
    const char* name;
    std::vector<std::size_t> chunks;
  } inputs[] = {
      {"nothing", {}},
      {"a byte", {1}},
      {"short chunks", {5, 1, 300, 7000, 2}},
      {"whole blocks, more than the ring", std::vector<std::size_t>(kMany, kBlock)},
      {"blocks and bytes, more than the ring",
       [&] {
         std::vector<std::size_t> sizes;
         for (std::size_t i = 0; i < kMany; ++i) sizes.push_back(i % 2 == 0 ? kBlock : i);
         return sizes;
       }()},
  };
  for (const auto& input : inputs) {
    for (const std::ptrdiff_t last : {std::ptrdiff_t{0}, std::ptrdiff_t{-1}}) {
      for (const std::size_t capacity : {std::size_t{1000}, kBlock, 3 * kBlock}) {
        SCOPED_TRACE(std::string(input.name) + ", last " + std::to_string(last) + ", capacity " +
                     std::to_string(capacity));
        Chunks chunks(input.chunks, last);
        std::size_t total = 0;
        for (std::size_t size : input.chunks) total += size;
        ReadAhead::Pointer ahead = ReadAhead::start(chunks);
        ASSERT_NE(ahead, nullptr);
        std::vector<char> buffer(capacity);
        std::size_t offset = 0;
        std::ptrdiff_t got;
        while ((got = ahead->read(buffer.data(), capacity)) > 0) {
          ASSERT_LE(static_cast<std::size_t>(got), std::min(capacity, kBlock));
          for (std::ptrdiff_t i = 0; i < got; ++i)
            ASSERT_EQ(buffer[static_cast<std::size_t>(i)],
                      byteAt(offset + static_cast<std::size_t>(i)))
                << "at " << offset + static_cast<std::size_t>(i);
          offset += static_cast<std::size_t>(got);
        }
        EXPECT_EQ(offset, total);
        EXPECT_EQ(got, last);
        EXPECT_EQ(ahead->read(buffer.data(), capacity), last) << "and again";
        EXPECT_TRUE(ahead->ready());
        ahead.reset();
        EXPECT_EQ(chunks.reads, input.chunks.size() + 1) << "nothing read past the end";
      }
    }
  }
}

// An input whose reads wait until the test lets a chunk through.
class Gate final : public Input {
 public:
  std::ptrdiff_t read(char* buffer, std::size_t) override {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return let_ != 0; });
    const std::ptrdiff_t n = let_;
    if (n > 0) buffer[0] = 'x';
    let_ = 0;
    return n;
  }
  // Lets the next read give one byte (1) or the end (0 → the read returns 0).
  void let(bool byte) {
    const std::lock_guard lock(mutex_);
    let_ = byte ? 1 : -2;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::ptrdiff_t let_ = 0;  // 0: wait; 1: a byte; -2: the end
};

// ready() is true only while a read would not wait: there are bytes read
// ahead, or the input ended. A read waits for the thread's next bytes.
TEST(ReadAhead, IsReadyOnlyWithBytesReadAheadOrAtTheEnd) {
  class EndAsZero final : public Input {
   public:
    std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
      const std::ptrdiff_t n = gate.read(buffer, capacity);
      return n < 0 ? 0 : n;
    }
    Gate gate;
  } in;
  ReadAhead::Pointer ahead = ReadAhead::start(in);
  ASSERT_NE(ahead, nullptr);
  char buffer[16];
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(ahead->ready()) << "the thread waits in the input";
    in.gate.let(true);
    ASSERT_EQ(ahead->read(buffer, sizeof buffer), 1);
    EXPECT_EQ(buffer[0], 'x');
  }
  EXPECT_FALSE(ahead->ready());
  in.gate.let(false);
  EXPECT_EQ(ahead->read(buffer, sizeof buffer), 0);
  EXPECT_TRUE(ahead->ready()) << "at the end";
}

// Destroyed while its thread waits for room, it stops the thread.
TEST(ReadAhead, StopsWhileTheRingIsFull) {
  class Endless final : public Input {
   public:
    std::ptrdiff_t read(char* buffer, std::size_t capacity) override {
      std::fill(buffer, buffer + capacity, 'y');
      return static_cast<std::ptrdiff_t>(capacity);
    }
  } in;
  for (int round = 0; round < 20; ++round) {
    ReadAhead::Pointer ahead = ReadAhead::start(in);
    ASSERT_NE(ahead, nullptr);
    char buffer[100];
    ASSERT_EQ(ahead->read(buffer, sizeof buffer), 100);
    ahead.reset();  // returns: the thread stopped
  }
}

// Destroyed while its thread waits in the input, it wakes that read with
// the function given and waits for it to return.
Gate* woken = nullptr;
TEST(ReadAhead, WakesAReadThatWaitsWhenDestroyed) {
  Gate gate;
  woken = &gate;
  ReadAhead::Pointer ahead = ReadAhead::start(gate, []() noexcept { woken->let(false); });
  ASSERT_NE(ahead, nullptr);
  gate.let(true);
  char buffer[4];
  ASSERT_EQ(ahead->read(buffer, sizeof buffer), 1);
  ahead.reset();  // returns: the read woken gave the end
  woken = nullptr;
}

}  // namespace
}  // namespace console
