#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/text.h"

namespace editor {

// The bytes of the line being edited, kept with a gap where the last change
// was made, so that a change costs the bytes it puts in and takes out plus
// the distance from the change before: typing, deleting and cutting where
// the cursor stands move no other byte. Reads are by offset, as if the line
// were one string; before() and after() give it as two views, split at a
// code point's boundary (never inside a UTF-8 character), for whoever draws
// it.
//
// Costs, for a line of n bytes: size(), operator[], decode() O(1);
// replace() O(bytes put in + bytes taken out + the distance of the change
// from the last one), amortized over the growth of the buffer (doubling);
// str() and substr() O(the bytes copied). Not thread-safe.
class LineText {
 public:
  LineText() = default;
  // Throws std::bad_alloc.
  LineText(const LineText& other) { assign(other.str()); }
  LineText& operator=(const LineText& other) {
    LineText copy(other);
    swap(copy);
    return *this;
  }
  // The moved-from line is empty.
  LineText(LineText&& other) noexcept { swap(other); }
  LineText& operator=(LineText&& other) noexcept {
    LineText taken(std::move(other));
    swap(taken);
    return *this;
  }

  std::size_t size() const { return capacity_ - (gapEnd_ - gapStart_); }
  bool empty() const { return size() == 0; }

  // Byte `at`. REQUIRES: at < size().
  char operator[](std::size_t at) const {
    return at < gapStart_ ? bytes_[at] : bytes_[at + (gapEnd_ - gapStart_)];
  }

  // The character that begins at byte `at`, as console::decodeUtf8 reads it
  // from the whole line. REQUIRES: at < size().
  console::Decoded decode(std::size_t at) const;
  // The start of the code point before `at`, as console::previousCharacter
  // finds it in the whole line. REQUIRES: 0 < at <= size().
  std::size_t previousCodePoint(std::size_t at) const;

  // The line in two parts, the first before the second; neither splits a
  // code point. Valid until the next change.
  std::string_view before() const { return {bytes_.get(), gapStart_}; }
  std::string_view after() const { return {bytes_.get() + gapEnd_, capacity_ - gapEnd_}; }

  // Bytes [from, to). REQUIRES: from <= to <= size(). Throws std::bad_alloc.
  std::string substr(std::size_t from, std::size_t to) const;
  std::string str() const { return substr(0, size()); }
  // Whether bytes [from, to) are `text`. REQUIRES: from <= to <= size().
  bool holds(std::size_t from, std::size_t to, std::string_view text) const;

  // Replaces bytes [from, to) with `with` (REQUIRES: from <= to <= size();
  // `with` no view into this line). Throws std::bad_alloc, the line
  // unchanged.
  void replace(std::size_t from, std::size_t to, std::string_view with);
  void assign(std::string_view text) { replace(0, size(), text); }
  // An empty line that holds no memory.
  void clear();
  void swap(LineText& other) noexcept;

 private:
  // Moves the gap to begin at `at`. REQUIRES: at <= size().
  void moveGap(std::size_t at);
  // Moves the gap forward out of a code point that it splits.
  void alignGap();

  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  // The gap is bytes_[gapStart_, gapEnd_): the line is the bytes before it
  // and after it.
  std::size_t gapStart_ = 0, gapEnd_ = 0;
};

}  // namespace editor
