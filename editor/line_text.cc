/*
 * Implements a gap buffer: one allocation holds the line's bytes with an unused stretch between
 * them. replace() either slides that gap to the change and works at its edge, or builds a larger
 * buffer with the change in place. Both ways end in alignGap(), which keeps before() and after()
 * from splitting a character. Reads that need several neighbouring bytes copy a few of them side
 * by side when the gap may lie between them.
 */
#include "editor/line_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace editor {

namespace {
constexpr std::size_t kLongestCodePoint = 4;  // bytes
}  // namespace

console::Decoded LineText::decode(std::size_t at) const {
  // Direct reading works when the four bytes from `at` can't cross the gap. With the gap at 10,
  // offset 6 reads bytes 6 to 9 in place, while offset 7 takes the copying path below.
  if (at >= gapStart_ || at + kLongestCodePoint <= gapStart_) {
    const std::size_t in = at < gapStart_ ? at : at + (gapEnd_ - gapStart_);
    const std::size_t end = at < gapStart_ ? gapStart_ : capacity_;
    return console::decodeUtf8(std::string_view(bytes_.get() + in, end - in), 0);
  }
  // The character may go on past the gap: its bytes side by side.
  char near[kLongestCodePoint];
  const std::size_t count = std::min(kLongestCodePoint, size() - at);
  for (std::size_t i = 0; i < count; ++i) near[i] = (*this)[at + i];
  return console::decodeUtf8(std::string_view(near, count), 0);
}

std::size_t LineText::previousCodePoint(std::size_t at) const {
  // A code point has at most four bytes, so the one before `at` begins within this window. The
  // result is relative to the window and is shifted back by `from`.
  const std::size_t from = at > kLongestCodePoint ? at - kLongestCodePoint : 0;
  char near[kLongestCodePoint];
  for (std::size_t i = from; i < at; ++i) near[i - from] = (*this)[i];
  return from + console::previousCharacter(std::string_view(near, at - from), at - from);
}

std::string LineText::substr(std::size_t from, std::size_t to) const {
  std::string out;
  out.reserve(to - from);
  if (from < gapStart_) out.append(bytes_.get() + from, std::min(to, gapStart_) - from);
  if (to > gapStart_) {
    const std::size_t start = std::max(from, gapStart_);
    out.append(bytes_.get() + start + (gapEnd_ - gapStart_), to - start);
  }
  return out;
}

bool LineText::holds(std::size_t from, std::size_t to, std::string_view text) const {
  if (to - from != text.size()) return false;
  for (std::size_t i = from; i < to; ++i) {
    if ((*this)[i] != text[i - from]) return false;
  }
  return true;
}

void LineText::replace(std::size_t from, std::size_t to, std::string_view with) {
  const std::size_t size = this->size(), kept = size - (to - from);
  if (kept + with.size() > capacity_) {
    // A buffer twice as large, the new text in place and the gap after it.
    const std::size_t capacity = std::max({kept + with.size(), 2 * capacity_, std::size_t{64}});
    std::unique_ptr<char[]> bytes(new char[capacity]);
    const std::size_t tail = size - to;
    for (std::size_t i = 0; i < from; ++i) bytes[i] = (*this)[i];
    if (!with.empty()) std::memcpy(bytes.get() + from, with.data(), with.size());
    for (std::size_t i = 0; i < tail; ++i) bytes[capacity - tail + i] = (*this)[to + i];
    // The copies above read through operator[], which uses the old buffer and gap, so the members
    // may change only now. An allocation that throws has touched nothing.
    bytes_ = std::move(bytes);
    capacity_ = capacity;
    gapStart_ = from + with.size();
    gapEnd_ = capacity - tail;
  } else {
    moveGap(from);
    // With the gap now starting at `from`, the bytes to remove lie right behind it, and widening
    // the gap drops them without a copy.
    gapEnd_ += to - from;
    if (!with.empty()) std::memcpy(bytes_.get() + gapStart_, with.data(), with.size());
    gapStart_ += with.size();
  }
  alignGap();
}

void LineText::clear() {
  bytes_.reset();
  capacity_ = gapStart_ = gapEnd_ = 0;
}

void LineText::swap(LineText& other) noexcept {
  bytes_.swap(other.bytes_);
  std::swap(capacity_, other.capacity_);
  std::swap(gapStart_, other.gapStart_);
  std::swap(gapEnd_, other.gapEnd_);
}

void LineText::moveGap(std::size_t at) {
  char* const bytes = bytes_.get();
  if (at < gapStart_) {
    const std::size_t count = gapStart_ - at;
    std::memmove(bytes + gapEnd_ - count, bytes + at, count);
    gapStart_ -= count;
    gapEnd_ -= count;
  } else if (at > gapStart_) {
    const std::size_t count = at - gapStart_;
    std::memmove(bytes + gapStart_, bytes + gapEnd_, count);
    gapStart_ += count;
    gapEnd_ += count;
  }
}

void LineText::alignGap() {
  if (gapStart_ == 0 || gapStart_ == size()) return;
  // The code point that holds the byte before the gap ends after it: the
  // gap goes after that code point.
  std::size_t start = gapStart_ > kLongestCodePoint ? gapStart_ - kLongestCodePoint : 0;
  // For the bytes E6 97 A5 with the gap after the second, decoding at 0 gives length 3, which
  // passes 2, so the gap moves to 3.
  for (; start < gapStart_; ++start) {
    const console::Decoded d = decode(start);
    if (d.valid && start + d.length > gapStart_) {
      moveGap(start + d.length);
      return;
    }
  }
}

}  // namespace editor
