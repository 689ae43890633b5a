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
// distinct name. A cell holds the first and the last record of its name's
// chain, which the records' nextSameName links in order. A record that is
// marked removed is dropped from the front of its chain when first() meets
// it, so each removed record costs one step once.
//
// The index does not own the records. Their bytes must stay readable, even
// once removed, until the index is cleared: a cell's name is read from its
// last record.
//
// Costs: first() expected O(1 + length of the name) plus the removed records
// it drops; insert() O(1) expected; reserve() O(cells) when it grows.
template <class Hash = std::hash<std::string_view>>
class NameIndex {
 public:
  // The distinct names indexed, those whose records are all removed included.
  std::size_t names() const { return used_; }

  // The first record of `name`'s chain that is not removed, or nullptr.
  Record* first(std::string_view name) noexcept {
    if (cells_.empty()) return nullptr;
    Cell& cell = cells_[find(name, Hash{}(name))];
    while (cell.first != nullptr && cell.first->removed) cell.first = cell.first->nextSameName;
    return cell.first;
  }

  // Makes room for `count` more names, so that as many inserts allocate
  // nothing. Throws std::bad_alloc, the index unchanged.
  void reserve(std::size_t count) {
    const std::size_t wanted = used_ + count;
    if (wanted <= cells_.size() / 4 * 3) return;
    std::vector<Cell> bigger(std::bit_ceil(std::max<std::size_t>(wanted / 3 * 4 + 4, 16)));
    std::swap(cells_, bigger);
    for (const Cell& cell : bigger) {
      if (cell.last == nullptr) continue;
      std::size_t at = cell.hash & (cells_.size() - 1);
      while (cells_[at].last != nullptr) at = (at + 1) & (cells_.size() - 1);
      cells_[at] = cell;
    }
  }

  // Appends `record`, which is not removed, to the chain of its Name.
  // REQUIRES: room for one more name (reserve), and record->nextSameName is nullptr.
  void insert(Record* record) noexcept {
    const std::string_view name = record->fields().Name;
    const std::size_t hash = Hash{}(name);
    Cell& cell = cells_[find(name, hash)];
    if (cell.last == nullptr) {
      cell = {record, record, hash};
      ++used_;
      return;
    }
    cell.last->nextSameName = record;
    cell.last = record;
    if (cell.first == nullptr) cell.first = record;
  }

  // Forgets every record and gives the table's memory back.
  void clear() noexcept {
    std::vector<Cell>().swap(cells_);
    used_ = 0;
  }

 private:
  struct Cell {
    Record* first = nullptr;  // nullptr once every record of the name is removed
    Record* last = nullptr;   // nullptr in an empty cell
    std::size_t hash = 0;
  };

  // The cell of `name`, or the empty cell where it would go.
  // REQUIRES: cells_ is not empty.
  std::size_t find(std::string_view name, std::size_t hash) const noexcept {
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      const Cell& cell = cells_[at];
      if (cell.last == nullptr) return at;
      if (cell.hash == hash && cell.last->fields().Name == name) return at;
    }
  }

  std::vector<Cell> cells_;  // a power of two of them, at most three quarters used
  std::size_t used_ = 0;
};

}  // namespace mlib
