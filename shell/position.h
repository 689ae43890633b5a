#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace shell {

// Reads a position typed by the user: at most one leading "+" or "-", then
// one or more decimal digits, and nothing else. A number beyond the signed
// 64-bit range reads as the nearest bound. Any other text is no position.
std::optional<std::int64_t> parsePosition(std::string_view text);

}  // namespace shell
