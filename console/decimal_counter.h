#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace console {

// A count and its decimal text, kept side by side. Raising the count by one
// changes the last digits of the text in place (one digit, but at a carry),
// so that the text of a count that goes up by one at a time costs a few
// instructions instead of a conversion: 93 instructions of an added line's
// Id and 17 of a listed entry's position against std::to_chars
// (bench/instructions.sh).
class DecimalCounter {
 public:
  // REQUIRES: start >= 0.
  explicit DecimalCounter(std::int64_t start = 0) : value_(start) {
    digits_.fill('0');
    char text[kDigits];
    const char* end = std::to_chars(text, text + kDigits, start).ptr;
    const auto length = static_cast<std::size_t>(end - text);
    first_ = kDigits - length;
    for (std::size_t i = 0; i < length; ++i) digits_[first_ + i] = text[i];
  }

  std::int64_t value() const { return value_; }

  // The count in decimal, as std::to_chars writes it; valid until the
  // counter next changes.
  std::string_view text() const { return {digits_.data() + first_, kDigits - first_}; }

  // Raises the count by one. REQUIRES: value() < INT64_MAX.
  void increment() {
    ++value_;
    std::size_t at = kDigits - 1;
    for (; digits_[at] == '9'; --at) digits_[at] = '0';
    // Every digit before the text is a '0': a carry past the first digit
    // stops there and makes the text one digit longer.
    ++digits_[at];
    if (at < first_) first_ = at;
  }

 private:
  // INT64_MAX has 19 digits; one more keeps the carry loop within bounds.
  static constexpr std::size_t kDigits = 20;

  std::array<char, kDigits> digits_{};
  std::size_t first_ = 0;  // where the text begins in digits_
  std::int64_t value_;
};

}  // namespace console
