#include "console/output.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace console::detail {

namespace {

struct LineBuffer {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
};

LineBuffer& buffer() {
  thread_local LineBuffer line;
  return line;
}

}  // namespace

char* lineBuffer(std::size_t size) {
  LineBuffer& line = buffer();
  if (size > line.capacity) {
    line.capacity = std::max<std::size_t>(size, 256);
    line.bytes.reset(new char[line.capacity]);
  }
  return line.bytes.get();
}

void releaseLineBuffer() {
  LineBuffer& line = buffer();
  line.bytes.reset();
  line.capacity = 0;
}

char* putNumber(char* at, std::int64_t number) {
  return std::to_chars(at, at + kMaxDigits, number).ptr;
}

}  // namespace console::detail
