#include <unistd.h>

#include <algorithm>
#include <climits>

#include "console/fd_stream.h"

namespace console {

namespace {

std::ptrdiff_t systemWrite(int fd, const char* bytes, std::size_t size) {
  return ::write(fd, bytes, std::min<std::size_t>(size, SSIZE_MAX));
}
std::ptrdiff_t systemRead(int fd, char* buffer, std::size_t capacity) {
  return ::read(fd, buffer, std::min<std::size_t>(capacity, SSIZE_MAX));
}

}  // namespace

const SystemCalls& platformCalls() {
  static constexpr SystemCalls calls{systemWrite, systemRead};
  return calls;
}

bool isTerminal(int fd) { return isatty(fd) == 1; }

void useBinaryStdio() {}  // POSIX has no text mode

}  // namespace console
