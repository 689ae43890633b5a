#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "console/fd_stream.h"

namespace console {

namespace {

std::ptrdiff_t systemWrite(int fd, const char* bytes, std::size_t size) {
  return _write(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}
std::ptrdiff_t systemRead(int fd, char* buffer, std::size_t capacity) {
  return _read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(capacity, INT_MAX)));
}

// A file never makes a read wait; a pipe does when it holds nothing and its
// writer is still there (once the writer is gone, PeekNamedPipe fails with
// ERROR_BROKEN_PIPE and the read returns at once, at the end); a console or
// another device may.
int systemReady(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      return 1;
    case FILE_TYPE_PIPE: {
      DWORD available = 0;
      if (PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr))
        return available > 0 ? 1 : 0;
      return GetLastError() == ERROR_BROKEN_PIPE ? 1 : -1;
    }
    default:
      return 0;
  }
}

// Only a disk file can be sought: on a pipe or a console, _lseeki64 gives
// no meaningful answer.
std::int64_t systemOffset(int fd) {
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) return -1;
  return _lseeki64(fd, 0, SEEK_CUR);
}

bool systemSeek(int fd, std::int64_t offset) { return _lseeki64(fd, offset, SEEK_SET) == offset; }

}  // namespace

const SystemCalls& platformCalls() {
  static constexpr SystemCalls calls{systemWrite, systemRead,   nullptr,
                                     systemReady, systemOffset, systemSeek};
  return calls;
}

bool isTerminal(int fd) { return _isatty(fd) != 0; }

void useBinaryStdio() {
  _setmode(0, _O_BINARY);
  _setmode(1, _O_BINARY);
}

}  // namespace console
