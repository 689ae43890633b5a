#pragma once

#include <algorithm>
#include <bit>
#include <climits>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace mlib {

// A list of values addressed by position (from 0), in which erasing at any
// position is cheap: the values lie in order in blocks of room for kBlock,
// each holding a run of them somewhere in its room, and a Fenwick tree over
// the blocks' counts finds the block of a position. Erasing moves the
// shorter side of the run, so that erasing at either end of a block moves
// nothing. A block's run (its begin and end, a byte each) lies apart from
// its room, in an array of its own that stays in cache: at random positions
// of 1,000,000 entries that made removals 5 to 7 % faster than with the run
// beside the room's address (jukebox_script_bench --against, "at random").
// Kept for memory: about 17 bytes an entry less than a Fenwick tree
// over a tombstoned array, within 3 % of its time on every script
// (jukebox_script_bench, "and with every name indexed").
//
// Costs, in the number n of values: size O(1); push_back amortized O(1);
// at O(log n), and O(1) in the first and the last block that hold values;
// erase the same, plus moving at most half a block's values; forEach
// O(log n) to its start, then O(1) a value.
//
// Invariants: only the last block takes new values, at the end of its run,
// and a new last block is opened when its room is used up to the end. The
// tree counts every block but the last and the first (`first_`), whose
// counts are their own sizes, so that a push_back touches no tree node, nor
// does an erase at the front, as a list drained like a queue has it (467
// instructions for `lib remove 0` at 200,000 entries instead of 611, and
// 1.125 times as fast: jukebox_script_bench --against, "lib remove 0", 21
// rounds). No block before `first_` holds a value; once the first block is
// emptied, the next one leaves the tree. After an erase there are never more
// than 2 * (n / kBlock) + 4 blocks: it repacks the values into full blocks
// when there would be more. A push_back may open one block past that (the
// last block's room can be used up to its end with few values left in it),
// and only one: the next block opens once kBlock more values came.
template <class T>
class PositionList {
  static_assert(std::is_nothrow_copy_constructible_v<T> && std::is_nothrow_move_assignable_v<T> &&
                std::is_trivially_copyable_v<T>);

 public:
  // 64: a removal at a random position of 1,000,000 entries moves a quarter
  // as much memory as with 512, 15 first-level cache misses instead of 35
  // (bench/instructions.sh, JUKEBOX_RANDOM=1).
  static constexpr std::size_t kBlock = 64;
  static_assert(kBlock <= UCHAR_MAX, "a run's bounds are bytes");

  std::size_t size() const { return size_; }

  // The value at `index`. REQUIRES: index < size().
  const T& at(std::size_t index) const {
    const auto [block, offset] = locate(index);
    return values_[block][runs_[block].begin + offset];
  }

  // Appends `value`. Throws std::bad_alloc, the list unchanged.
  void push_back(const T& value) {
    if (runs_.empty() || runs_.back().end == kBlock) openBlock();
    Run& last = runs_.back();
    values_.back()[last.end++] = value;
    ++size_;
  }

  // Removes the value at `index` and returns it; the later values move down
  // by one position, in the same order. Never allocates. REQUIRES: index < size().
  T erase(std::size_t index) noexcept {
    const auto [block, offset] = locate(index);
    Run& b = runs_[block];
    T* const run = values_[block].get() + b.begin;
    const T value = run[offset];
    const std::size_t after = b.size() - offset - 1;
    // The shorter side moves: a removal at the front moves nothing (611
    // instructions instead of 692, 1.05 to 1.10 of the time moving the tail
    // always, jukebox_script_bench --against, "lib remove 0").
    if (offset < after) {
      std::copy_backward(run, run + offset, run + offset + 1);
      ++b.begin;
    } else {
      std::copy(run + offset + 1, run + offset + 1 + after, run + offset);
      --b.end;
    }
    if (block + 1 < runs_.size()) {
      if (block != first_) addToCount(block, static_cast<std::size_t>(-1));
      --counted_;
    }
    --size_;
    // The first block emptied: the next one leaves the tree, counted apart
    // (the last one never joins it).
    while (runs_[first_].size() == 0 && first_ + 2 < runs_.size()) {
      ++first_;
      addToCount(first_, std::size_t{0} - runs_[first_].size());
    }
    if (runs_.size() > 2 * (size_ / kBlock) + 4) repack();
    return value;
  }

  // Calls visit(value) for each value from position `first` to the end, in
  // order; the non-const form lets `visit` change them.
  template <class Visit>
  void forEach(std::size_t first, Visit visit) const {
    forEachOf(*this, first, visit);
  }
  template <class Visit>
  void forEach(std::size_t first, Visit visit) {
    forEachOf(*this, first, visit);
  }

 private:
  // Of a block's room for kBlock values, those from `begin` to `end` are the
  // block's, in order.
  struct Run {
    unsigned char begin = 0;
    unsigned char end = 0;

    std::size_t size() const { return static_cast<std::size_t>(end - begin); }
  };

  // forEach, of a list or a const one.
  template <class List, class Visit>
  static void forEachOf(List& list, std::size_t first, Visit& visit) {
    using Value = std::conditional_t<std::is_const_v<List>, const T, T>;
    if (first >= list.size_) return;
    auto [block, offset] = list.locate(first);
    for (; block < list.runs_.size(); ++block, offset = 0) {
      Value* const room = list.values_[block].get();
      Value* const end = room + list.runs_[block].end;
      for (Value* value = room + list.runs_[block].begin + offset; value != end; ++value)
        visit(*value);
    }
  }

  // The block that holds position `index`, and the offset within it.
  std::pair<std::size_t, std::size_t> locate(std::size_t index) const {
    if (index >= counted_) return {runs_.size() - 1, index - counted_};
    const std::size_t first = runs_[first_].size();
    if (index < first) return {first_, index};
    index -= first;
    // Descends the tree: `node` ends as the number of blocks wholly before
    // the position.
    std::size_t node = 0;
    for (std::size_t step = std::bit_floor(tree_.size() - 1); step != 0; step >>= 1) {
      if (node + step < tree_.size() && tree_[node + step] <= index) {
        node += step;
        index -= tree_[node];
      }
    }
    return {node, index};
  }

  // The lowest set bit of `n`: the span of tree node n.
  static std::size_t lowBit(std::size_t n) { return n & (~n + 1); }

  // Adds `delta` (modulo 2^64) to the count of `block`, which the tree counts.
  void addToCount(std::size_t block, std::size_t delta) noexcept {
    for (std::size_t node = block + 1; node < tree_.size(); node += lowBit(node))
      tree_[node] += delta;
  }

  // The tree node of `block` (1-based node block + 1): the count of the
  // blocks it covers, from the node's own block back over its lowest set bit.
  std::size_t nodeValue(std::size_t block) const noexcept {
    const std::size_t node = block + 1;
    std::size_t value = block == first_ ? 0 : runs_[block].size();
    const std::size_t end = node - (lowBit(node));
    for (std::size_t child = node - 1; child > end; child -= lowBit(child)) value += tree_[child];
    return value;
  }

  // Starts a new last block; the old last block joins the tree.
  void openBlock() {
    std::unique_ptr<T[]> values(new T[kBlock]);
    if (values_.size() == values_.capacity())
      values_.reserve(std::max<std::size_t>(16, 2 * values_.size()));
    if (runs_.size() == runs_.capacity()) runs_.reserve(values_.capacity());
    // tree_[0] stands for no block; tree_ has a node per block but the last.
    tree_.push_back(runs_.empty() ? 0 : nodeValue(runs_.size() - 1));
    // With the room reserved, neither push can fail.
    values_.push_back(std::move(values));
    runs_.push_back(Run{});
    if (runs_.size() > 1) counted_ += runs_[runs_.size() - 2].size();
  }

  // Moves the values to the front of the blocks, in order, every block but
  // the last full; drops the blocks left empty, and rebuilds the tree. Values
  // only move towards the front, within the blocks' room.
  void repack() noexcept {
    std::size_t into = 0, at = 0;  // where the next value goes: block and offset
    for (std::size_t b = 0; b < runs_.size(); ++b) {
      // The blocks before `b` are read; `into` is not past it, nor `at` past
      // the read offset when it is `b` itself.
      const T* const from = values_[b].get();
      for (std::size_t i = runs_[b].begin, end = runs_[b].end; i < end;) {
        const std::size_t n = std::min(end - i, kBlock - at);
        T* const to = values_[into].get() + at;
        if (to != from + i) std::copy(from + i, from + i + n, to);  // towards the front
        i += n;
        at += n;
        if (at == kBlock) {
          runs_[into] = {0, static_cast<unsigned char>(kBlock)};
          ++into;
          at = 0;
        }
      }
    }
    if (at > 0) {
      runs_[into] = {0, static_cast<unsigned char>(at)};
      ++into;
    }
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(into), values_.end());
    runs_.resize(into);
    tree_.resize(runs_.size());  // smaller: no allocation
    counted_ = 0;
    first_ = 0;
    for (std::size_t node = 1; node < tree_.size(); ++node) tree_[node] = 0;
    for (std::size_t node = 1; node < tree_.size(); ++node) {
      if (node - 1 != first_) tree_[node] += runs_[node - 1].size();
      counted_ += runs_[node - 1].size();
      const std::size_t parent = node + (lowBit(node));
      if (parent < tree_.size()) tree_[parent] += tree_[node];
    }
  }

  std::vector<std::unique_ptr<T[]>> values_;  // each block's room
  std::vector<Run> runs_;                     // each block's run in its room
  std::vector<std::size_t> tree_;  // tree_[k]: counts of the blocks before k, back over k's low bit
  std::size_t counted_ = 0;        // the values in every block but the last
  std::size_t first_ = 0;          // no block before it holds a value; the tree counts it as empty
  std::size_t size_ = 0;
};

}  // namespace mlib
