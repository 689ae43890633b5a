#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/stream.h"

namespace console {

namespace detail {

template <class T>
concept Text = std::convertible_to<const T&, std::string_view>;

template <class T>
concept Number = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

// The most bytes a signed 64-bit integer takes in decimal.
constexpr std::size_t kMaxDigits = 20;

// Room for a line of at least `size` bytes, reused from line to line, or
// nullptr when there is no memory for it.
char* lineBuffer(std::size_t size) noexcept;
// Gives back the room of a very long line once it has been written.
void releaseLineBuffer();

char* putNumber(char* at, std::int64_t number);

inline std::size_t sizeBound(std::string_view text) { return text.size(); }
inline std::size_t sizeBound(std::int64_t) { return kMaxDigits; }

inline char* put(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}
inline char* put(char* at, std::int64_t number) { return putNumber(at, number); }

// One operand in a put() of its own.
inline void putPiece(Output& out, std::string_view text) { out.put(text); }
void putPiece(Output& out, std::int64_t number);

// An operand as a text, or as the integer it is.
template <class T>
auto operand(const T& value) {
  if constexpr (Text<T>) {
    return std::string_view(value);
  } else {
    return static_cast<std::int64_t>(value);
  }
}

}  // namespace detail

// Writes the operands to `out` as one line in one put() (or straight into
// the output's room, when it has room for the line): a text unchanged, an
// integer in decimal ("-" first when negative), exactly one space between
// neighbouring operands (also around an empty text), then a single LF.
// With no operands it writes just the LF.
template <class... Operands>
requires((detail::Text<Operands> ||
          detail::Number<Operands>)&&...) void writeLine(Output& out, const Operands&... operands) {
  const std::size_t bound =
      (detail::sizeBound(detail::operand(operands)) + ... + 0) + sizeof...(Operands) + 1;
  char* const room = out.room(bound);
  char* const line = room != nullptr ? room : detail::lineBuffer(bound);
  bool first = true;
  if (line == nullptr) {
    // No memory for the whole line: the same bytes, in a write per piece.
    [[maybe_unused]] auto write = [&](const auto& value) {
      if (!first) out.put(" ");
      first = false;
      detail::putPiece(out, detail::operand(value));
    };
    (write(operands), ...);
    out.put("\n");
    return;
  }
  char* at = line;
  [[maybe_unused]] auto append = [&](const auto& value) {
    if (!first) *at++ = ' ';
    first = false;
    at = detail::put(at, detail::operand(value));
  };
  (append(operands), ...);
  *at++ = '\n';
  if (room != nullptr) {
    out.commit(static_cast<std::size_t>(at - line));
    return;
  }
  out.put(std::string_view(line, static_cast<std::size_t>(at - line)));
  if (bound > 64 * 1024) detail::releaseLineBuffer();
}

// Writes `text` to `out` unchanged, with no separator and no line end, in one
// put(), so that it is visible at once (a prompt, a playback dot).
inline void writeText(Output& out, std::string_view text) { out.put(text); }

}  // namespace console
