/*
 * Shows the possible completions, asking first when there are many. show() passes its width by
 * reference to ask(), which updates it if the terminal is resized during the question, and the
 * list is then laid out again. detailed() builds a table of words with their hints, and returns an
 * empty string whenever the plain listing should be written instead.
 */
#include "editor/pager.h"

#include <optional>
#include <string>

#include "console/output.h"
#include "console/text.h"

namespace editor {

Pager::Shown Pager::show(const shell::TabReply& reply, const shell::Completer& complete,
                         std::string_view typed, std::size_t& width) {
  const std::size_t laidOutFor = width;
  const auto list = [&](const shell::TabReply& shown) {
    std::string details;
    try {
      // Details are optional: running out of memory while building them falls back to the listing
      // the reply already carries.
      details = detailed(shown, typed, width);
    } catch (const std::bad_alloc&) {
      details.clear();
    }
    console::writeText(out_, details.empty() ? shown.listing : details);
  };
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
        list(*again);
        return Shown::Listed;
      }
    }
  }
  list(reply);
  return Shown::Listed;
}

std::string Pager::detailed(const shell::TabReply& reply, std::string_view typed,
                            std::size_t width) {
  if (hints_ == nullptr || reply.words.empty()) return {};
  std::vector<std::string> words, details;
  std::size_t wordColumns = 0, detailColumns = 0;
  bool any = false;
  for (const std::string& word : reply.words) {
    words.push_back(console::visible(word));
    // Widths are measured on the text as made visible, which is what gets written, so the padding
    // matches the screen.
    details.push_back(console::visible(hints_->detail(typed, word)));
    any = any || !details.back().empty();
    wordColumns = std::max(wordColumns, console::columnsOf(words.back()));
    detailColumns = std::max(detailColumns, console::columnsOf(details.back()));
  }
  // Two spaces between a word and its detail and between columns, and the
  // terminal's last column left free, as the plain list leaves it.
  constexpr std::size_t kGap = 2;
  const std::size_t cell = wordColumns + kGap + detailColumns;
  if (!any || cell + 1 > width) return {};
  // The last cell needs no gap after it, hence the added kGap; the 1 taken off is the free column.
  // At width 80 a cell of 20 gives 81 / 22 = 3 across, using 64 columns.
  const std::size_t across = std::max<std::size_t>(1, (width + kGap - 1) / (cell + kGap));
  // Rounded up, so ten words at three across take four rows. Words run down each column, which is
  // why the inner loop steps by `rows`.
  const std::size_t rows = (words.size() + across - 1) / across;
  std::string listing;
  for (std::size_t row = 0; row < rows; ++row) {
    std::size_t pad = 0;  // owed before the next cell, written only if one follows
    for (std::size_t at = row; at < words.size(); at += rows) {
      listing.append(pad, ' ');
      listing += words[at];
      std::size_t used = console::columnsOf(words[at]);
      if (!details[at].empty()) {
        listing.append(wordColumns - used + kGap, ' ');
        listing += "\x1b[2m";
        listing += details[at];
        listing += "\x1b[0m";
        // The escape sequences around the detail take no columns, so they are left out of the
        // count.
        used = wordColumns + kGap + console::columnsOf(details[at]);
      }
      pad = cell - used + kGap;
    }
    listing.push_back('\n');
  }
  return listing;
}

Pager::Answer Pager::ask(std::size_t& width) {
  for (;;) {
    // The question ends without a newline, so it is flushed before waiting for a key.
    out_.flush();
    Key key;
    switch (keys_.next(key)) {
      case KeyDecoder::Status::Key:
        break;
      case KeyDecoder::Status::Signal:
        // An interrupt ends the question at once. A resize or a stop is handled and the wait goes
        // on, with the new width left for show().
        if (frontend_.takeInterrupt()) return Answer::Interrupted;
        if (frontend_.takeResize()) width = frontend_.size().width;
        if (frontend_.takeStop()) frontend_.suspend();
        continue;
      case KeyDecoder::Status::End:
      case KeyDecoder::Status::Error:
        // With no more input an answer can't come, so this counts as a refusal instead of looping.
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
