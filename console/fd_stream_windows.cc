#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>

#include "console/fd_stream.h"

namespace console {

namespace {

std::ptrdiff_t systemWrite(int fd, const char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}
std::ptrdiff_t systemRead(int fd, char* buffer, std::size_t capacity) {
  return _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(capacity, INT_MAX)));
}

}  // namespace

const SystemCalls& platformCalls() {
  static constexpr SystemCalls calls{systemWrite, systemRead};
  return calls;
}

bool isTerminal(int fd) { return _isatty(fd) != 0; }

void useBinaryStdio() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
}

}  // namespace console
