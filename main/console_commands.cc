#include "main/console_commands.h"

#include <algorithm>
#include <new>

#include "console/output.h"
#include "main/utf16.h"

namespace jukebox {

void ConsoleOutput::put(std::string_view bytes) {
  // In pieces, each cut where a UTF-8 character starts, so that a long
  // output takes little memory to convert.
  constexpr std::size_t kPiece = 4096;
  while (!failed_ && !bytes.empty()) {
    std::size_t cut = std::min(bytes.size(), kPiece);
    for (std::size_t back = 0; back < 3 && cut < bytes.size() && cut > 1 &&
                               (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80;
         ++back)
      --cut;
    try {
      failed_ = !io_.write(toUtf16(bytes.substr(0, cut)));
    } catch (const std::bad_alloc&) {
      failed_ = true;
    }
    bytes.remove_prefix(cut);
  }
}

CommandSource::Status ConsoleCommands::next(std::string_view prompt, std::string_view& line) {
  console::writeText(out_, prompt);
  if (out_.failed()) return Status::Error;
  io_.interrupted();  // a Ctrl-C before the prompt is no part of this line
  try {
    std::u16string text;
    for (;;) {
      const ConsoleIo::Read read = io_.read(text);
      if (read == ConsoleIo::Read::Error) return Status::Error;
      if (read == ConsoleIo::Read::End) return Status::End;
      if (read == ConsoleIo::Read::Interrupted || io_.interrupted()) {
        // Dropped, and a fresh prompt on a new line; Enter, when it ended
        // the read, began that line already.
        if (read != ConsoleIo::Read::Line) console::writeText(out_, "\n");
        console::writeText(out_, prompt);
        if (out_.failed()) return Status::Error;
        text.clear();
        continue;
      }
      if (read == ConsoleIo::Read::Tab) {
        if (!completeAt(text, prompt)) return Status::Error;
        continue;
      }
      while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
      // Ctrl-Z first on a line is the console's end of input, as for cmd.exe.
      if (!text.empty() && text.front() == u'\x1a') return Status::End;
      line_ = toUtf8(text);
      line = line_;
      return Status::Line;
    }
  } catch (const std::bad_alloc&) {
    return Status::TooLong;
  }
}

bool ConsoleCommands::completeAt(std::u16string& text, std::string_view prompt) {
  const std::size_t tab = std::min(text.find(u'\t'), text.size());
  const std::u16string after = tab < text.size() ? text.substr(tab + 1) : std::u16string();
  text.resize(tab);
  const std::optional<TabReply> reply =
      tabReply(complete_, toUtf8(text), std::max<std::size_t>(io_.width(), 1));
  const std::string insert = reply ? reply->insert : std::string();
  const bool listed = reply && !reply->listing.empty();
  text += toUtf16(insert) + after;
  // Written where the console's cursor stands, at the Tab: the insertion and
  // the rest of the line again (the bell when nothing fits); several
  // candidates are listed below, then the prompt and the line once more.
  std::string shown = (!listed && insert.empty() ? "\a" : "") + insert + toUtf8(after);
  if (listed) shown += "\n" + reply->listing + std::string(prompt) + toUtf8(text);
  console::writeText(out_, shown);
  return !out_.failed();
}

}  // namespace jukebox
