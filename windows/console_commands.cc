#include "windows/console_commands.h"

#include <algorithm>
#include <new>

#include "console/output.h"
#include "windows/utf16.h"

namespace windows {

shell::CommandSource::Status ConsoleCommands::next(std::string_view prompt,
                                                   std::string_view& line) {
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
  const std::optional<shell::TabReply> reply =
      shell::tabReply(complete_, toUtf8(text), std::max<std::size_t>(io_.width(), 1));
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

}  // namespace windows
