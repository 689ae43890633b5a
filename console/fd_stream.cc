#include "console/fd_stream.h"

#include <cerrno>

namespace console {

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
