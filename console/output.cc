#include "console/output.h"

#include <charconv>

namespace console::detail {

namespace {
// A line longer than this is not kept in the reused buffer once written, so
// that one huge listing line does not pin its memory for the rest of the run.
constexpr std::size_t kKeptCapacity = 64 * 1024;
}  // namespace

std::string& lineBuffer() {
  thread_local std::string line;
  return line;
}

void releaseLineBuffer(std::string& line) {
  if (line.capacity() > kKeptCapacity) std::string().swap(line);
}

void appendOperand(std::string& line, std::int64_t number) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  line.append(digits, end);
}

}  // namespace console::detail
