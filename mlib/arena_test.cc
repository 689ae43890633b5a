#include "mlib/arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace mlib {
namespace {

TEST(Arena, RangesStayPutAndNeverOverlap) {
  // Sizes that fill blocks unevenly, cross every block size and include
  // ranges large enough for blocks of their own.
  Arena arena;
  struct Range {
    char* bytes;
    std::size_t size;
    char fill;
  };
  std::vector<Range> ranges;
  std::size_t total = 0;
  for (std::size_t i = 0; total < 12 * Arena::kLargestBlock; ++i) {
    const std::size_t size = i % 97 == 0 ? Arena::kLargeRange + i : 1 + i * 7 % 300;
    Range r{arena.allocate(size), size, static_cast<char>('a' + i % 26)};
    std::memset(r.bytes, r.fill, r.size);
    ranges.push_back(r);
    total += size;
  }
  EXPECT_GE(arena.reserved(), total);
  EXPECT_LE(arena.reserved(), total + 2 * Arena::kLargestBlock);
  std::map<const char*, std::size_t, std::less<>> byStart;
  for (const Range& r : ranges) {
    for (std::size_t i = 0; i < r.size; ++i) ASSERT_EQ(r.bytes[i], r.fill);
    byStart[r.bytes] = r.size;
  }
  const char* end = nullptr;
  for (const auto& [start, size] : byStart) {
    ASSERT_TRUE(end == nullptr || std::less_equal<>()(end, start));
    end = start + size;
  }
}

TEST(Arena, SwapExchangesEverything) {
  Arena a, b;
  char* kept = a.allocate(10);
  std::memcpy(kept, "0123456789", 10);
  a.swap(b);
  EXPECT_EQ(a.reserved(), 0u);
  EXPECT_EQ(b.reserved(), Arena::kFirstBlock);
  EXPECT_EQ(std::memcmp(kept, "0123456789", 10), 0);
  // b goes on filling the block it took over.
  EXPECT_EQ(b.allocate(5), kept + 10);
}

}  // namespace
}  // namespace mlib
