#include "console/fd_stream.h"

#include <algorithm>
#include <cerrno>
#include <climits>

// Everything that differs between the platforms stays in this file.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace console {

namespace {

#ifdef _WIN32
using Count = int;
constexpr std::size_t kMaxTransfer = INT_MAX;
Count systemWrite(int fd, const char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(size));
}
Count systemRead(int fd, char* buffer, std::size_t capacity) {
  return _read(fd, buffer, static_cast<unsigned>(capacity));
}
#else
using Count = ssize_t;
constexpr std::size_t kMaxTransfer = SSIZE_MAX;
Count systemWrite(int fd, const char* bytes, std::size_t size) { return ::write(fd, bytes, size); }
Count systemRead(int fd, char* buffer, std::size_t capacity) {
  return ::read(fd, buffer, capacity);
}
#endif

}  // namespace

void useBinaryStdio() {
#ifdef _WIN32
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#endif
}

void FdOutput::put(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    Count written = systemWrite(fd_, bytes.data(), std::min(bytes.size(), kMaxTransfer));
    if (written > 0 && static_cast<std::size_t>(written) == bytes.size()) return;  // all at once
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failed_ = true;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::ptrdiff_t FdInput::read(char* buffer, std::size_t capacity) {
  for (;;) {
    Count got = systemRead(fd_, buffer, std::min(capacity, kMaxTransfer));
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? -1 : static_cast<std::ptrdiff_t>(got);
  }
}

}  // namespace console
