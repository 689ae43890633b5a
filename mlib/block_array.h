#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "mlib/system_memory.h"

namespace mlib {

// A growable array of plain values (copied as bytes), for the library's
// large position and hash arrays. Its room comes from resizeBlock, so that a
// large array grows by moving its pages instead of copying its values, and
// only the new room is fresh memory.
template <class T>
class BlockArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  BlockArray() = default;
  BlockArray(BlockArray&& other) noexcept { swap(other); }
  BlockArray& operator=(BlockArray&& other) noexcept {
    swap(other);
    return *this;
  }
  ~BlockArray() { freeBlock(data_, blockBytes_); }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }

  void push_back(const T& value) {
    if (size_ == capacity_) grow(size_ + 1);
    data_[size_++] = value;
  }

  // Removes the value at `index` (below size()); later values move down.
  void erase(std::size_t index) {
    std::memmove(data_ + index, data_ + index + 1, (size_ - index - 1) * sizeof(T));
    --size_;
  }

  // Makes room for at least `count` values.
  void reserve(std::size_t count) {
    if (count > capacity_) setCapacity(count);
  }

  // Gives back the room beyond size(), down to what the block size allows.
  void shrinkToFit() { setCapacity(size_); }

  void swap(BlockArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(blockBytes_, other.blockBytes_);
  }

 private:
  void grow(std::size_t needed) { setCapacity(std::max({needed, 2 * capacity_, std::size_t{16}})); }

  void setCapacity(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    const std::size_t bytes = arrayBlockSize(count * sizeof(T));
    data_ = static_cast<T*>(resizeBlock(data_, blockBytes_, bytes));
    blockBytes_ = bytes;
    capacity_ = bytes / sizeof(T);
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;    // values that fit the block
  std::size_t blockBytes_ = 0;  // the size the block was asked for
};

}  // namespace mlib
