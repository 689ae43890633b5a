#include "editor/pager.h"

#include <optional>
#include <string>

#include "console/output.h"

namespace editor {

Pager::Shown Pager::show(const shell::TabReply& reply, const shell::Completer& complete,
                         std::string_view typed, std::size_t& width) {
  const std::size_t laidOutFor = width;
  if (reply.candidates >= kAskFrom) {
    console::writeText(
        out_, "Display all " + std::to_string(reply.candidates) + " possibilities? (y or n)");
    const Answer answer = ask(width);
    console::writeText(out_, "\n");
    if (answer == Answer::Interrupted) {
      console::writeLine(out_, "^C");
      return Shown::Interrupted;
    }
    if (answer == Answer::No) return Shown::Declined;
    if (width != laidOutFor) {
      // Resized during the question: laid out for the new width.
      const std::optional<shell::TabReply> again = shell::tabReply(complete, typed, width);
      if (again) {
        console::writeText(out_, again->listing);
        return Shown::Listed;
      }
    }
  }
  console::writeText(out_, reply.listing);
  return Shown::Listed;
}

Pager::Answer Pager::ask(std::size_t& width) {
  for (;;) {
    out_.flush();
    Key key;
    switch (keys_.next(key)) {
      case KeyDecoder::Status::Key:
        break;
      case KeyDecoder::Status::Signal:
        if (frontend_.takeInterrupt()) return Answer::Interrupted;
        if (frontend_.takeResize()) width = frontend_.size().width;
        if (frontend_.takeStop()) frontend_.suspend();
        continue;
      case KeyDecoder::Status::End:
      case KeyDecoder::Status::Error:
        return Answer::No;
    }
    if (key.action == Action::Interrupt) return Answer::Interrupted;
    if (key.text == "y" || key.text == "Y" || key.text == " ") return Answer::Yes;
    if (key.text == "n" || key.text == "N" || key.action == Action::DeleteBackward ||
        key.action == Action::Abort) {
      return Answer::No;
    }
    console::writeText(out_, "\a");
  }
}

}  // namespace editor
