/*
 * Checks block resizing, the rounding of array sizes and the array built on both, from the lowest
 * layer up. The resize test carries one block through a list of sizes, so each step verifies bytes
 * that earlier steps wrote. The array tests compare against a std::vector or known values, across
 * growth, erases, shrinking and moves.
 */
#include "mlib/block_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "mlib/system_memory.h"

namespace mlib {
namespace {

// The i / 251 term keeps the bytes from repeating every 256: patternAt(0) is 0 but patternAt(4096)
// is 16, so a page landing in the wrong place shows.
unsigned char patternAt(std::size_t i) { return static_cast<unsigned char>(i * 7 + i / 251); }

TEST(ResizeBlock, KeepsTheBytesThroughEveryKindOfResize) {
  // From nothing through small blocks, whole huge pages (moved when grown,
  // cut when shrunk) and back, each step checking what it must keep.
  const std::vector<std::size_t> sizes = {100,
                                          4096,
                                          kHugePage / 2 + 3,
                                          kHugePage,
                                          3 * kHugePage,
                                          8 * kHugePage,
                                          5 * kHugePage,
                                          kHugePage + 1,
                                          2 * kHugePage,
                                          300,
                                          0};
  void* block = nullptr;
  std::size_t size = 0;
  for (std::size_t next : sizes) {
    block = resizeBlock(block, size, next);
    auto* bytes = static_cast<unsigned char*>(block);
    // Only the smaller of the two sizes must survive; with 0 on either side nothing is read, so a
    // null block is fine.
    for (std::size_t i = 0; i < std::min(size, next); ++i) {
      ASSERT_EQ(bytes[i], patternAt(i)) << size << " -> " << next << " at " << i;
    }
    // Only the new tail is filled, so the older bytes are carried through several resizes.
    for (std::size_t i = std::min(size, next); i < next; ++i) bytes[i] = patternAt(i);
#if defined(__linux__)
    if (next % kHugePage == 0 && next != 0) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u) << next;
    }
#endif
    size = next;
  }
  EXPECT_EQ(block, nullptr);
}

TEST(ArrayBlockSize, RoundsLargeArraysToHugePages) {
  EXPECT_EQ(arrayBlockSize(0), 0u);
  EXPECT_EQ(arrayBlockSize(1000), 1000u);
  EXPECT_EQ(arrayBlockSize(kHugePage / 2 - 1), kHugePage / 2 - 1);
  // Half a huge page is where rounding starts; one byte less keeps its exact size.
  EXPECT_EQ(arrayBlockSize(kHugePage / 2), kHugePage);
  EXPECT_EQ(arrayBlockSize(kHugePage + 1), 2 * kHugePage);
  EXPECT_THROW(arrayBlockSize(static_cast<std::size_t>(-1)), std::bad_alloc);
}

TEST(BlockArray, MatchesAVectorThroughGrowthErasesAndShrinking) {
  // Enough values that the array crosses into whole huge pages and grows
  // there by moving its pages.
  BlockArray<std::uint32_t> array;
  std::vector<std::uint32_t> model;
  for (std::uint32_t i = 0; i < 1'500'000; ++i) {
    // The product wraps modulo 2^32, and the odd factor keeps all values distinct, so a misplaced
    // one is noticed.
    array.push_back(i * 2654435761u);
    model.push_back(i * 2654435761u);
  }
  for (int step = 0; step < 4; ++step) {
    // The front, the middle, the back, then just after the front.
    const std::size_t positions[] = {0, model.size() / 2, model.size() - 1, 1};
    const std::size_t at = positions[step];
    array.erase(at);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
  }
  ASSERT_EQ(array.size(), model.size());
  EXPECT_TRUE(std::equal(array.begin(), array.end(), model.begin()));
  while (model.size() > 1000) {
    array.erase(array.size() - 1);
    model.pop_back();
  }
  array.shrinkToFit();
  // 1,000 values take 4,000 bytes, too few to be rounded up, so the capacity is exact.
  EXPECT_EQ(array.capacity(), model.size());
  ASSERT_EQ(array.size(), model.size());
  EXPECT_TRUE(std::equal(array.begin(), array.end(), model.begin()));
  array.push_back(7);  // and it grows again
  EXPECT_EQ(array[array.size() - 1], 7u);
}

TEST(BlockArray, MovesHandOverTheValues) {
  BlockArray<std::uint64_t> a;
  for (std::uint64_t i = 0; i < 100; ++i) a.push_back(i);
  const std::uint64_t* values = a.data();
  BlockArray<std::uint64_t> b(std::move(a));
  EXPECT_EQ(b.data(), values);
  EXPECT_EQ(b.size(), 100u);
  BlockArray<std::uint64_t> c;
  c.push_back(42);
  // Assignment swaps, so b now owns the block holding 42 and frees it.
  c = std::move(b);
  EXPECT_EQ(c.size(), 100u);
  EXPECT_EQ(c[99], 99u);
  c.shrinkToFit();
  c.erase(0);
  EXPECT_EQ(c[0], 1u);
}

}  // namespace
}  // namespace mlib
