#include "console/output.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <new>

namespace console::detail {

namespace {

struct LineBuffer {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
};

// One for the program, which writes from one thread. Not thread_local: a
// thread's variable asks for memory at its first use, which may be the
// "Out of memory" written when there is none.
LineBuffer& buffer() {
  static LineBuffer line;
  return line;
}

}  // namespace

char* lineBuffer(std::size_t size) noexcept {
  LineBuffer& line = buffer();
  if (size > line.capacity) {
    const std::size_t capacity = std::max<std::size_t>(size, 256);
    char* bytes = new (std::nothrow) char[capacity];
    if (bytes == nullptr) return nullptr;
    line.bytes.reset(bytes);
    line.capacity = capacity;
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

void putPiece(Output& out, std::int64_t number) {
  char digits[kMaxDigits];
  out.put(std::string_view(digits, static_cast<std::size_t>(putNumber(digits, number) - digits)));
}

}  // namespace console::detail
