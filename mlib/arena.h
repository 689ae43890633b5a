#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace mlib {

// Hands out byte ranges carved from blocks, so that many small records cost
// one allocation per block instead of one each, and no bytes of bookkeeping
// apiece. The blocks grow with the arena, from 4 KiB to 1 MiB (each as big
// as all before it), so that a small arena is small. A range stays where it
// is until it is given back (release), a slide moves it (Slide) or the arena
// is destroyed; a block's memory goes back to the system once it takes no
// new ranges and all its ranges have been given back.
//
// A new block of 1 MiB has its pages populated at once (populatePages),
// in one call instead of a page fault for each of its 256 pages. The last
// block of 1 MiB given back is kept, unless the arena then holds none, and
// serves as the next new one: its pages are there already.
//
// Moving an arena keeps its ranges where they are; it cannot be copied.
class Arena {
 public:
  // Every range is aligned to this many bytes.
  static constexpr std::size_t kAlignment = alignof(void*);

  // A range, the block it was carved from (for release()) and where in that
  // block it lies: at() of the two gives the range back.
  struct Range {
    void* at;
    std::uint32_t block;
    std::uint32_t offset;
  };
  // Every Range::offset is below this.
  static constexpr std::size_t kOffsetLimit = std::size_t{1} << 20;

  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  Arena(Arena&&) noexcept = default;
  Arena& operator=(Arena&&) noexcept = default;
  ~Arena() = default;

  // `size` bytes, aligned to kAlignment. A range above a quarter of the
  // largest block, or one for which no whole block can be had, gets a block
  // of its own.
  // Throws std::bad_alloc, the arena unchanged.
  Range allocate(std::size_t size) {
    size = aligned(size);
    if (size > left_ || size > kBlockSize / 4) return allocateInNewBlock(size);
    std::byte* range = next_;
    next_ += size;
    left_ -= size;
    return {range, current_, static_cast<std::uint32_t>(range - base_)};
  }

  // The range that `offset` bytes into `block` begins, as allocate() or
  // Slide::move() gave them. REQUIRES: the range is held.
  void* at(std::uint32_t block, std::uint32_t offset) const {
    return blocks_[block].bytes.get() + offset;
  }

  // Gives back the range of `size` bytes (as allocate() was asked) that
  // `block` holds. REQUIRES: the range is not read again, nor given back twice.
  void release(std::uint32_t block, std::size_t size) noexcept;

  // The bytes of all blocks held, used or not; the block kept for reuse is
  // not one of them.
  std::size_t bytesHeld() const { return held_; }
  // The blocks held, the one being carved included. O(blocks).
  std::size_t blocksHeld() const;

  // Compaction in place: the ranges kept slide towards the front of the
  // arena, in the order allocate() gave them out, and the blocks left with
  // none go back to the system. Needs no memory, so it cannot fail.
  //
  //   Arena::Slide slide(arena);
  //   for each range kept, in the order of allocation: range = slide.move(range, size);
  //   slide.finish();
  //   for each range kept: range.block = slide.renumbered(range.block);
  //
  // Ranges not passed to move() are dropped. While the slide lasts, the
  // arena is used through it alone; once it is destroyed (finished, if
  // finish() was not called), the arena carves on after the last range it
  // moved.
  class Slide {
   public:
    explicit Slide(Arena& arena) noexcept : arena_(arena) {}
    Slide(const Slide&) = delete;
    Slide& operator=(const Slide&) = delete;
    ~Slide();

    // Moves the kept range at `range`, of `size` bytes (as allocate() was
    // asked), to the lowest place free before it, its bytes as memmove moves
    // them, and returns where it is now. REQUIRES: each range kept, once, in
    // the order allocate() gave them out; finish() not yet called.
    Range move(Range range, std::size_t size) noexcept;
    // Gives back the blocks that hold no range kept.
    void finish() noexcept;
    // The number that a kept range's block has once the slide is over, for
    // the `block` that move() returned. REQUIRES: finish() was called.
    std::uint32_t renumbered(std::uint32_t block) const noexcept {
      return arena_.blocks_[block].number;
    }

   private:
    // The next block after `block_` that takes slid ranges (kNoBlock: the first).
    std::uint32_t nextShared(std::uint32_t block) const noexcept;

    static constexpr std::uint32_t kNoBlock = UINT32_MAX;
    Arena& arena_;
    std::uint32_t block_ = kNoBlock;  // the block being filled
    std::size_t filled_ = 0;          // its bytes filled
    bool finished_ = false;
  };

 private:
  static constexpr std::size_t kFirstBlockSize = std::size_t{4} << 10;
  static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
  static_assert(kBlockSize <= kOffsetLimit,
                "a range's offset lies within a block shared by ranges");
  static constexpr std::size_t kOpen = SIZE_MAX;  // Block::given of the block being carved

  struct Block {
    std::unique_ptr<std::byte[]> bytes;  // none once given back to the system
    std::size_t size;
    std::size_t given;         // the bytes handed out, once the block takes no more (else kOpen)
    std::size_t released;      // the bytes given back
    bool own = false;          // it was made for one range, which a slide leaves where it is
    bool kept = false;         // during a slide: it holds a range kept
    std::uint32_t number = 0;  // during a slide, once finished: its number after it
  };

  static std::size_t aligned(std::size_t size) {
    return (size + kAlignment - 1) / kAlignment * kAlignment;
  }

  // allocate() of `size` bytes (aligned) that the current block cannot hold,
  // or that get a block of their own.
  Range allocateInNewBlock(std::size_t size);
  // A new block of `size` bytes of which `given` are handed out (kOpen: it
  // is to be carved). Throws std::bad_alloc, the arena unchanged.
  std::byte* addBlock(std::size_t size, std::size_t given, bool own);
  // Gives a block's memory back once all it handed out is given back.
  void freeIfDone(Block& block) noexcept;
  // Gives the memory of `block` back: no longer held. A block of kBlockSize
  // is kept for reuse instead, unless one is kept already or no block would
  // be left held.
  void giveBack(Block& block) noexcept;

  std::vector<Block> blocks_;
  std::uint32_t current_ = 0;  // the block being carved, when left_ > 0
  std::byte* base_ = nullptr;  // the current block's first byte
  std::byte* next_ = nullptr;  // the free bytes of the current block
  std::size_t left_ = 0;
  std::size_t held_ = 0;
  std::unique_ptr<std::byte[]> spare_;  // a block of kBlockSize kept for reuse
};

}  // namespace mlib
