#include "windows/console_output.h"

#include <new>

#include "console/text.h"
#include "windows/utf16.h"

namespace windows {

void ConsoleOutput::deliver(std::string_view bytes) {
  // In pieces, each cut where a UTF-8 character starts, so that a long
  // output takes little memory to convert.
  constexpr std::size_t kPiece = 4096;
  while (!failed() && !bytes.empty()) {
    std::size_t cut = 0;
    while (cut < bytes.size() && cut < kPiece) cut = console::nextCharacter(bytes, cut);
    try {
      if (!io_.write(toUtf16(bytes.substr(0, cut)))) fail();
    } catch (const std::bad_alloc&) {
      fail();
    }
    bytes.remove_prefix(cut);
  }
}

}  // namespace windows
