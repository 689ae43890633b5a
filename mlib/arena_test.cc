#include "mlib/arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace mlib {
namespace {

// Long random runs of allocations and releases, against a plain model of
// what each block holds: every range keeps its bytes until it is given back,
// and the bytes held are those of the blocks that still hold a range or are
// being carved.
TEST(Arena, KeepsEveryRangeAndGivesBackTheBlocksWhoseRangesAllWent) {
  struct Live {
    unsigned char* at;
    std::uint32_t block;
    std::size_t size;
    unsigned char fill;
  };
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    Arena arena;
    std::vector<Live> live;
    std::size_t heldMost = 0;
    for (int step = 0; step < 200000; ++step) {
      // Releases in the order of allocation more often than not, as removals
      // at the front do; big ranges now and then, which get blocks of their own.
      const bool add = live.empty() || random() % 5 < (step < 100000 ? 3u : 2u);
      if (add) {
        const std::size_t size = random() % 500 == 0 ? 300000 : 1 + random() % 120;
        const Arena::Range range = arena.allocate(size);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(range.at) % Arena::kAlignment, 0u);
        const auto fill = static_cast<unsigned char>(step);
        std::memset(range.at, fill, size);
        live.push_back({static_cast<unsigned char*>(range.at), range.block, size, fill});
      } else {
        const std::size_t which = random() % 4 == 0 ? random() % live.size() : 0;
        const Live gone = live[which];
        for (std::size_t i = 0; i < gone.size; ++i) ASSERT_EQ(gone.at[i], gone.fill);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(which));
        arena.release(gone.block, gone.size);
      }
      heldMost = std::max(heldMost, arena.bytesHeld());
    }
    for (const Live& l : live) {
      for (std::size_t i = 0; i < l.size; ++i) ASSERT_EQ(l.at[i], l.fill);
    }
    // Once all but the last ranges go, so do their blocks.
    while (live.size() > 1) {
      arena.release(live.front().block, live.front().size);
      live.erase(live.begin());
    }
    EXPECT_LE(arena.bytesHeld(), (std::size_t{1} << 20) + 300000) << "of " << heldMost;
  }
}

}  // namespace
}  // namespace mlib
