/*
 * Supplies the SystemCalls table for POSIX from write, read, poll and lseek, leaving errno for the
 * caller to judge. Nothing is retried here: interruptions and short counts go back to FdOutput and
 * FdInput.
 */
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "console/fd_stream.h"

namespace console {

namespace {

std::ptrdiff_t systemWrite(int fd, const char* bytes, std::size_t size) {
  return ::write(fd, bytes, std::min<std::size_t>(size, SSIZE_MAX));
}
std::ptrdiff_t systemRead(int fd, char* buffer, std::size_t capacity) {
  return ::read(fd, buffer, std::min<std::size_t>(capacity, SSIZE_MAX));
}
int systemWait(int fd, int wakeFd) {
  pollfd fds[] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
  if (::poll(fds, 2, -1) < 0) return -1;
  // `wakeFd` wins when both are ready, so a request to stop is not held up by waiting input.
  return fds[1].revents != 0 ? 0 : 1;
}

// The zero timeout makes poll answer at once; end of input and errors count as ready too.
int systemReady(int fd) {
  pollfd input{fd, POLLIN, 0};
  const int ready = ::poll(&input, 1, 0);
  return ready < 0 ? -1 : ready;
}

// A pipe, a socket or a terminal cannot be sought (ESPIPE).
std::int64_t systemOffset(int fd) { return ::lseek(fd, 0, SEEK_CUR); }

bool systemSeek(int fd, std::int64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == offset;
}

}  // namespace

const SystemCalls& platformCalls() {
  static constexpr SystemCalls calls{systemWrite, systemRead,   systemWait,
                                     systemReady, systemOffset, systemSeek};
  return calls;
}

bool isTerminal(int fd) { return isatty(fd) == 1; }

void useBinaryStdio() {}  // POSIX has no text mode

}  // namespace console
