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

// Rounds of allocations and releases, each then a slide that keeps a random
// part of the ranges, against a plain list of the ranges in the order of
// allocation: the kept ones keep their bytes and that order, the arena holds
// little more than them, the numbers the slide gives serve to release them
// after, and the arena carves on after them without touching them.
TEST(Arena, SlidesTheKeptRangesDownInTheirOrder) {
  constexpr std::size_t kOwn = 300000;  // over a quarter of the largest block
  struct Live {
    Arena::Range range;
    std::size_t size;
    unsigned char fill;
  };
  auto holds = [](const Live& l) {
    const auto* bytes = static_cast<const unsigned char*>(l.range.at);
    for (std::size_t i = 0; i < l.size; ++i) {
      if (bytes[i] != l.fill) return false;
    }
    return true;
  };
  for (const std::uint32_t seed : {1u, 2u, 3u}) {
    std::mt19937 random(seed);
    Arena arena;
    std::vector<Live> live;  // in the order of allocation
    unsigned char fill = 0;
    for (int round = 0; round < 60; ++round) {
      // Allocations, and releases among them, as removals without an index
      // make: some fall in the block being carved.
      const int steps = 1 + static_cast<int>(random() % 20000);
      for (int i = 0; i < steps; ++i) {
        if (live.empty() || random() % 4 != 0) {
          // Now and then a range of a block of its own, which stays where it is.
          const std::size_t size = random() % 1000 == 0 ? kOwn : 1 + random() % 120;
          const Arena::Range range = arena.allocate(size);
          ASSERT_EQ(arena.at(range.block, range.offset), range.at);
          std::memset(range.at, ++fill, size);
          live.push_back({range, size, fill});
        } else {
          const std::size_t which = random() % live.size();
          ASSERT_TRUE(holds(live[which])) << "round " << round;
          arena.release(live[which].range.block, live[which].size);
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(which));
        }
      }
      // The slide keeps one range in 1 to 4, or none (and is left to finish
      // itself), or only those of blocks of their own.
      const auto mode = static_cast<unsigned>(random() % 6);
      std::vector<Live> kept;
      {
        Arena::Slide slide(arena);
        for (const Live& l : live) {
          const bool keep = mode == 0   ? false
                            : mode == 1 ? l.size == kOwn
                                        : random() % (mode - 1) == 0;
          if (!keep) continue;
          ASSERT_TRUE(holds(l));
          Live moved = l;
          moved.range = slide.move(l.range, l.size);
          // Never past where it was, in the order of the blocks.
          ASSERT_TRUE(moved.range.block < l.range.block ||
                      (moved.range.block == l.range.block && moved.range.at <= l.range.at));
          ASSERT_EQ(reinterpret_cast<std::uintptr_t>(moved.range.at) % Arena::kAlignment, 0u);
          kept.push_back(moved);
        }
        if (mode != 0) {
          slide.finish();
          for (Live& l : kept) l.range.block = slide.renumbered(l.range.block);
        }
      }
      std::size_t keptBytes = 0, largest = 0;
      for (const Live& l : kept) {
        ASSERT_TRUE(holds(l)) << "round " << round;
        // Its block, under the slide's number, and its offset there find it.
        ASSERT_EQ(arena.at(l.range.block, l.range.offset), l.range.at);
        keptBytes += l.size;
        largest = std::max(largest, l.size);
      }
      // The kept ranges, their alignment, and the room left at the ends of
      // the blocks they filled (of 1 MiB at the most, or one big range).
      EXPECT_LE(arena.bytesHeld(), 2 * keptBytes + (std::size_t{2} << 20) + largest)
          << "round " << round;
      live = kept;
    }
    // A last slide keeps every other range; then every range goes back,
    // through the numbers of that slide, and so does every block but the one
    // being carved.
    std::vector<Live> last;
    {
      Arena::Slide slide(arena);
      for (std::size_t i = 0; i < live.size(); i += 2) {
        last.push_back(live[i]);
        last.back().range = slide.move(live[i].range, live[i].size);
      }
      slide.finish();
      for (Live& l : last) l.range.block = slide.renumbered(l.range.block);
    }
    for (const Live& l : last) {
      ASSERT_TRUE(holds(l));
      arena.release(l.range.block, l.size);
    }
    EXPECT_LE(arena.blocksHeld(), 1u);
  }
}

// A slide that ends in a block it had closed before carves on there, and
// that block goes back only once every range in it, old or new, has.
TEST(Arena, CarvesOnInTheBlockWhereASlideEnded) {
  Arena arena;
  std::vector<Arena::Range> ranges;
  for (int i = 0; i < 40; ++i) ranges.push_back(arena.allocate(96));  // 3,840 of the first 4 KiB
  const Arena::Range apart = arena.allocate(300);  // does not fit: a second block
  ASSERT_NE(apart.block, ranges.front().block);
  std::vector<Arena::Range> kept;
  {
    Arena::Slide slide(arena);
    for (int i = 0; i < 10; ++i)
      kept.push_back(slide.move(ranges[static_cast<std::size_t>(i)], 96));
    slide.finish();
    for (Arena::Range& r : kept) r.block = slide.renumbered(r.block);
  }
  EXPECT_EQ(arena.blocksHeld(), 1u);  // the second block went
  for (int i = 0; i < 31; ++i) {
    kept.push_back(arena.allocate(96));
    ASSERT_EQ(kept.back().block, kept.front().block) << i;
  }
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) arena.release(kept[i].block, 96);
  EXPECT_EQ(arena.blocksHeld(), 1u) << "a range is still in it";
  arena.release(kept.back().block, 96);
  EXPECT_EQ(arena.blocksHeld(), 1u) << "it is still being carved";
}

// Past 1 MiB the arena's blocks are of 1 MiB, their pages populated as they
// are made: ranges carved from them keep their bytes, through moves of the
// arena too, and an arena moved, emptied or destroyed leaves nothing behind
// (the sanitizer build sees a write after the free).
TEST(Arena, RangesOfFullBlocksKeepTheirBytesThroughMovesOfTheArena) {
  struct Live {
    unsigned char* at;
    unsigned char fill;
  };
  constexpr std::size_t kSize = 200;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Arena arena;
    std::vector<Live> live;
    auto carve = [&](Arena& into, std::size_t bytes) {
      for (std::size_t n = 0; n < bytes; n += kSize) {
        auto* at = static_cast<unsigned char*>(into.allocate(kSize).at);
        const auto fill = static_cast<unsigned char>(live.size() * 7 + 1);
        std::memset(at, fill, kSize);
        live.push_back({at, fill});
      }
    };
    carve(arena, (std::size_t{3} << 20) + round * 4096);
    Arena moved(std::move(arena));
    arena = Arena();
    carve(moved, std::size_t{2} << 20);
    for (const Live& l : live) {
      for (std::size_t i = 0; i < kSize; ++i) ASSERT_EQ(l.at[i], l.fill);
    }
    if (round % 2 == 0) moved = Arena();  // else destroyed at the end of the round
  }
}

// A block of 1 MiB whose ranges all went back serves as the next block of
// 1 MiB, its bytes where they were. (That an arena left with no block keeps
// none is counted in shell/memory_claims_test.cc.)
TEST(Arena, KeepsTheLastEmptiedBlockOfAMebibyteForTheNextOne) {
  constexpr std::size_t kSize = 64 << 10, kMiB = std::size_t{1} << 20;
  Arena arena;
  std::vector<Arena::Range> ranges;
  // Blocks of 64 KiB to 512 KiB, then three of 1 MiB, the last being carved.
  while (arena.bytesHeld() < 3 * kMiB + kMiB / 2) ranges.push_back(arena.allocate(kSize));
  const std::uint32_t full = ranges.back().block - 1;  // a block of 1 MiB, taking no more
  std::byte* const bytes = static_cast<std::byte*>(arena.at(full, 0));
  const std::size_t held = arena.bytesHeld();
  std::size_t given = 0;
  for (const Arena::Range& r : ranges) {
    if (r.block != full) continue;
    arena.release(r.block, kSize);
    given += kSize;
  }
  ASSERT_EQ(given, kMiB);
  EXPECT_EQ(arena.bytesHeld(), held - kMiB) << "an emptied block is not held";
  // Carving goes on to the end of the current block, then opens the next.
  Arena::Range next = arena.allocate(kSize);
  while (next.block == ranges.back().block) next = arena.allocate(kSize);
  EXPECT_EQ(next.at, bytes) << "the block kept is the next one";
  EXPECT_EQ(arena.bytesHeld(), held) << "and held again once opened";
}

}  // namespace
}  // namespace mlib
