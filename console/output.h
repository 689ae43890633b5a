#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/stream.h"

namespace console {

namespace detail {

// The buffer in which writeLine assembles a line, reused from line to line.
std::string& lineBuffer();
void releaseLineBuffer(std::string& line);

inline void appendOperand(std::string& line, std::string_view text) { line.append(text); }
void appendOperand(std::string& line, std::int64_t number);

template <class T>
concept Text = std::convertible_to<const T&, std::string_view>;

template <class T>
concept Number = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;

}  // namespace detail

// Writes the operands to `out` as one line in one put(): a text unchanged, an
// integer in decimal ("-" first when negative), exactly one space between
// neighbouring operands (also around an empty text), then a single LF.
// With no operands it writes just the LF.
template <class... Operands>
requires((detail::Text<Operands> ||
          detail::Number<Operands>)&&...) void writeLine(Output& out, const Operands&... operands) {
  std::string& line = detail::lineBuffer();
  line.clear();
  bool first = true;
  [[maybe_unused]] auto append = [&](const auto& operand) {
    if (!first) line.push_back(' ');
    first = false;
    if constexpr (detail::Text<decltype(operand)>) {
      detail::appendOperand(line, std::string_view(operand));
    } else {
      detail::appendOperand(line, static_cast<std::int64_t>(operand));
    }
  };
  (append(operands), ...);
  line.push_back('\n');
  out.put(line);
  detail::releaseLineBuffer(line);
}

// Writes `text` to `out` unchanged, with no separator and no line end, in one
// put(), so that it is visible at once (a prompt, a playback dot).
inline void writeText(Output& out, std::string_view text) { out.put(text); }

}  // namespace console
