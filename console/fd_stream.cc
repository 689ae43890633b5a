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
constexpr std::size_t kMaxTransfer = INT_MAX;
std::ptrdiff_t systemWrite(int fd, const char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(std::min(size, kMaxTransfer)));
}
std::ptrdiff_t systemRead(int fd, char* buffer, std::size_t capacity) {
  return _read(fd, buffer, static_cast<unsigned>(std::min(capacity, kMaxTransfer)));
}
#else
constexpr std::size_t kMaxTransfer = SSIZE_MAX;
std::ptrdiff_t systemWrite(int fd, const char* bytes, std::size_t size) {
  return ::write(fd, bytes, std::min(size, kMaxTransfer));
}
std::ptrdiff_t systemRead(int fd, char* buffer, std::size_t capacity) {
  return ::read(fd, buffer, std::min(capacity, kMaxTransfer));
}
#endif

}  // namespace

const SystemCalls& platformCalls() {
  static constexpr SystemCalls calls{systemWrite, systemRead};
  return calls;
}

void useBinaryStdio() {
#ifdef _WIN32
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
#endif
}

void FdOutput::put(std::string_view bytes) {
  while (!failed_ && !bytes.empty()) {
    const std::ptrdiff_t written = calls_.write(fd_, bytes.data(), bytes.size());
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
    const std::ptrdiff_t got = calls_.read(fd_, buffer, capacity);
    if (got < 0 && errno == EINTR) continue;
    return got < 0 ? -1 : static_cast<std::ptrdiff_t>(got);
  }
}

}  // namespace console
