#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "mlib/record.h"

namespace mlib {

// An index from a Name to the records that bear it, in the order they were
// added: a hash table with open addressing and linear probing, one cell per
// distinct name. A cell holds the last record of its name's chain, which the
// records' nextSameName link in order and in a ring: the last links to the
// first, so that one pointer a cell finds both ends. A record that is marked
// removed is dropped from the front of its chain when first() meets it, so
// each removed record costs one step once. Beside the cells, a byte a cell
// holds 7 bits of its name's hash (0: the cell is empty), so that probing
// for a name reads the cells of the few names whose byte matches: a name
// that is not there reads no cell at all (at 1,000,000 names the bytes fit
// in the last-level cache and the cells do not, bench/instructions.sh with
// JUKEBOX_RANDOM=1). A cell keeps no hash of its own: one that grows the
// table reads its record's name again. Cells of 8 bytes instead of 24 (the
// first record, the last and the hash) take 16 bytes a cell less, and made
// the plays of random names 1.07 times as fast, the missed plays 1.10 and
// the shared names 1.12 (jukebox_script_bench --against, 15 rounds).
//
// The index does not own the records. Their bytes must stay readable, even
// once removed, until the index is cleared: a cell's name is read from its
// last record.
//
// Costs: first() expected O(1 + length of the name) plus the removed records
// it drops; insert() O(1) expected; reserve() O(cells) when it grows, and a
// read of each name indexed. Memory: 9 bytes a cell, and at most three
// quarters of the cells are used.
template <class Hash = std::hash<std::string_view>>
class NameIndex {
 public:
  // The distinct names indexed, those whose records are all removed included.
  std::size_t names() const { return used_; }

  // The first record of `name`'s chain that is not removed, or nullptr.
  Record* first(std::string_view name) noexcept {
    if (cells_.empty()) return nullptr;
    const std::size_t at = find(name, Hash{}(name));
    if (tags_[at] == kEmpty) return nullptr;
    Record* const last = cells_[at];
    Record* first = last->nextSameName;
    while (first->removed) {
      if (first == last) return nullptr;  // all removed; the last stays, for its name
      first = last->nextSameName = first->nextSameName;
    }
    return first;
  }

  // Makes room for `count` more names, so that as many inserts allocate
  // nothing. Throws std::bad_alloc, the index unchanged.
  void reserve(std::size_t count) {
    const std::size_t wanted = used_ + count;
    if (wanted <= cells_.size() / 4 * 3) return;
    const std::size_t size = std::bit_ceil(std::max<std::size_t>(wanted / 3 * 4 + 4, 16));
    std::vector<Record*> cells(size);
    std::vector<unsigned char> tags(size, kEmpty);
    std::swap(cells_, cells);
    std::swap(tags_, tags);
    for (std::size_t old = 0; old < cells.size(); ++old) {
      if (tags[old] == kEmpty) continue;
      std::size_t at = Hash{}(cells[old]->fields().Name) & (size - 1);
      while (tags_[at] != kEmpty) at = (at + 1) & (size - 1);
      cells_[at] = cells[old];
      tags_[at] = tags[old];
    }
  }

  // Appends `record`, which is not removed, to the chain of its Name.
  // REQUIRES: room for one more name (reserve), and record->nextSameName is nullptr.
  void insert(Record* record) noexcept {
    const std::string_view name = record->fields().Name;
    const std::size_t hash = Hash{}(name);
    const std::size_t at = find(name, hash);
    if (tags_[at] == kEmpty) {
      record->nextSameName = record;
      cells_[at] = record;
      tags_[at] = tagOf(hash);
      ++used_;
      return;
    }
    Record* const last = cells_[at];
    record->nextSameName = last->nextSameName;
    last->nextSameName = record;
    cells_[at] = record;
  }

  // Forgets every record and gives the table's memory back.
  void clear() noexcept {
    std::vector<Record*>().swap(cells_);
    std::vector<unsigned char>().swap(tags_);
    used_ = 0;
  }

 private:
  static constexpr unsigned char kEmpty = 0;
  // The byte of a used cell: the top 7 bits of its name's hash, and a set bit.
  static unsigned char tagOf(std::size_t hash) noexcept {
    return static_cast<unsigned char>(hash >> (8 * sizeof(std::size_t) - 7)) | 0x80;
  }

  // The cell of `name`, or the empty cell where it would go.
  // REQUIRES: cells_ is not empty.
  std::size_t find(std::string_view name, std::size_t hash) const noexcept {
    const std::size_t mask = cells_.size() - 1;
    const unsigned char tag = tagOf(hash);
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      if (tags_[at] == kEmpty) return at;
      if (tags_[at] == tag && cells_[at]->fields().Name == name) return at;
    }
  }

  std::vector<Record*> cells_;       // a power of two of them, at most three quarters used
  std::vector<unsigned char> tags_;  // a byte per cell: kEmpty, or tagOf its hash
  std::size_t used_ = 0;
};

}  // namespace mlib
