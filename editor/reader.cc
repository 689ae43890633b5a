/*
 * Turns keys, pastes and console signals into finished lines. readLine() loops: it types what is
 * left of a paste first, else draws the line if it changed and no input waits, then reads one key;
 * act(), typePasted() and enter() answer with a Step that either goes on or ends the call. A key
 * marks the line dirty_ and the drawing waits, so a burst of keys costs one drawing. Whatever is
 * written below the line goes through moveBelow() first, which leaves the cursor on a fresh row
 * and has the line drawn again later.
 */
#include "editor/reader.h"

#include <new>
#include <optional>
#include <utility>

#include "console/output.h"
#include "console/text.h"

namespace editor {

namespace {

const std::string_view kNotUtf8Line = "The line holds bytes that are not UTF-8: it was not run";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";

}  // namespace

Reader::Reader(Frontend& frontend, console::Output& out, shell::Completer complete,
               bool canMoveCursor, Hints* hints)
    : frontend_(frontend),
      out_(out),
      complete_(std::move(complete)),
      keys_(frontend.input()),
      renderer_(canMoveCursor),
      pager_(frontend, keys_, out, hints),
      canMove_(canMoveCursor),
      hints_(hints) {}

void Reader::write(std::string_view bytes) { console::writeText(out_, bytes); }

Extras Reader::extras(bool below, bool entering) {
  Extras extras;
  // Cleared first, so that each early return below leaves no suggestion to take.
  suggesting_ = false;
  if (hints_ == nullptr) return extras;
  try {
    const std::string line = editor_.text();
    for (const Paint& paint : hints_->paints(line, entering)) extras.paints.push_back(paint);
    if (below || line.empty() || editor_.searching() || editor_.recalling() ||
        editor_.cursor() != line.size()) {
      return extras;
    }
    // The suggestion found before is kept while the line still begins it: with "play" suggested
    // for "pl", typing "a" needs no new search. Otherwise the lines entered come first, and the
    // hints are asked only when none fits.
    if (!(suggested_.size() > line.size() && suggested_.starts_with(line))) {
      suggested_ = editor_.enteredStartingWith(line);
      if (suggested_.empty()) {
        const std::string rest = hints_->completion(line);
        if (!rest.empty()) suggested_ = line + rest;
      }
    }
    suggesting_ = suggested_.size() > line.size() && suggested_.starts_with(line);
  } catch (const std::bad_alloc&) {
    extras.paints.clear();
    suggesting_ = false;
  }
  return extras;
}

std::string_view Reader::suggestion() const {
  if (!suggesting_) return {};
  return std::string_view(suggested_).substr(editor_.line().size());
}

void Reader::draw(bool atEnd, bool entering) {
  dirty_ = false;
  const LineText& text = editor_.line();
  Extras extra = extras(atEnd, entering);
  extra.suggestion = suggestion();
  try {
    write(renderer_.draw(editor_.prompt(prompt_), text.before(), text.after(),
                         atEnd ? text.size() : editor_.cursor(), size_.width, size_.height, extra));
  } catch (const std::bad_alloc&) {
    bell();
  }
}

void Reader::moveBelow(bool entering) {
  draw(true, entering);
  dirty_ = true;
  try {
    write(renderer_.moveBelow());
  } catch (const std::bad_alloc&) {
    renderer_.forget();
    write("\n");
  }
}

void Reader::takeSize() { size_ = frontend_.size(); }

void Reader::takeResize() {
  dirty_ = true;
  takeSize();
  try {
    write(renderer_.resized(size_.width));
  } catch (const std::bad_alloc&) {
    renderer_.forget();
    write("\n");
  }
}

void Reader::takeEvents() {
  if (frontend_.takeInterrupt()) dropLine();
  if (frontend_.takeResize()) takeResize();
  if (frontend_.takeStop()) {
    moveBelow();
    // All output goes out before the process stops, and the size is asked again afterwards, as the
    // console may have changed meanwhile.
    out_.flush();
    frontend_.suspend();
    takeSize();
    dirty_ = true;
  }
}

void Reader::dropLine() {
  frontend_.takeInterrupt();  // the key and the console's event are one Ctrl-C
  moveBelow();
  console::writeLine(out_, "^C");
  beginLine(false);
}

void Reader::beginLine(bool keepPaste) {
  editor_.drop();
  keys_.drop();
  // After Enter the rest of a paste is kept, since it holds the next lines; after Ctrl-C it goes
  // with the line dropped.
  if (!keepPaste) clearPasted();
  lineCut_ = false;
  lastTab_ = false;
}

void Reader::clearPasted() {
  pasted_.clear();
  pasted_.shrink_to_fit();
  pastedAt_ = 0;
}

void Reader::edit(Action action, std::string_view text) {
  // Read before apply(), since the key itself may end the search.
  const bool searching = editor_.searching();
  if (editor_.apply(action, text) == LineEditor::Result::Done) return;
  // Text that could not be added outside a search: no memory for it.
  if (action == Action::Insert && !searching && !editor_.searching()) lineCut_ = true;
  bell();
}

Reader::Outcome Reader::readLine(std::string_view prompt) {
  prompt_ = prompt;
  takeSize();
  dirty_ = true;
  for (;;) {
    if (out_.failed()) return Outcome::Error;
    Step step = Step::Editing;
    // A paste is typed out before another key is read, so keys typed after it stay after it.
    if (pastedAt_ < pasted_.size()) {
      step = typePasted();
    } else {
      if (dirty_ && !frontend_.ready()) {
        draw();
        afterCR_ = false;  // a LF that comes after the drawing is an Enter of its own
      }
      out_.flush();  // all that shows, before the wait for a key
      Key key;
      switch (keys_.next(key)) {
        case KeyDecoder::Status::Key:
          step = act(key);
          break;
        case KeyDecoder::Status::Signal:
          takeEvents();
          continue;
        case KeyDecoder::Status::End:
          return Outcome::End;
        case KeyDecoder::Status::Error:
          return Outcome::Error;
      }
    }
    switch (step) {
      case Step::Editing:
        continue;
      case Step::Line:
        return Outcome::Line;
      case Step::TooLong:
        return Outcome::TooLong;
      case Step::End:
        return Outcome::End;
      case Step::Error:
        return Outcome::Error;
    }
  }
}

Reader::Step Reader::typePasted() {
  // The part of a paste up to its next line end is typed, and that line end
  // is Enter.
  const std::string_view rest = std::string_view(pasted_).substr(pastedAt_);
  const std::size_t end = rest.find_first_of("\r\n");
  const std::string_view text = rest.substr(0, end);
  if (!text.empty()) edit(Action::Insert, text);
  if (end == std::string_view::npos) {
    clearPasted();
    return Step::Editing;
  }
  // In "a\r\nb" the line end is at 1 and two characters long, so the next part starts at 3. What
  // follows the last line end is left in the editor, to be edited on.
  pastedAt_ += end + (rest.substr(end).starts_with("\r\n") ? 2 : 1);
  return enter();
}

Reader::Step Reader::act(Key& key) {
  dirty_ = true;
  const bool crBefore = std::exchange(afterCR_, false);
  const bool wasTab = lastTab_;
  lastTab_ = key.action == Action::Complete;
  switch (key.action) {
    case Action::Complete:
      completeWord(wasTab);
      return Step::Editing;
    case Action::Enter: {
      // A CR LF that comes at once (pasted where the terminal marks no
      // paste, or typed by the Windows console's paste) is one line end.
      if (key.text == "\n" && crBefore) return Step::Editing;
      const Step step = enter();
      // Set after enter() and kept across the return from readLine(): the LF of the pair is met by
      // the next call, and is dropped there if nothing was drawn in between.
      afterCR_ = key.text == "\r";
      return step;
    }
    case Action::EndOrDeleteForward:
      if (editor_.line().empty() && !editor_.searching()) {
        // The line end follows, from the console's loop.
        return Step::End;
      }
      edit(Action::DeleteForward);
      return Step::Editing;
    case Action::ClearScreen:
      // What the renderer remembers of the screen no longer holds after the clearing; dirty_, set
      // above, brings the line back at the top.
      if (canMove_) {
        write(kClearScreen);
        renderer_.forget();
      } else {
        moveBelow();
      }
      return Step::Editing;
    case Action::Interrupt:
      dropLine();
      return Step::Editing;
    case Action::QuotedInsert:
      keys_.quoteNext();
      return Step::Editing;
    case Action::Ignore:
      return Step::Editing;
    case Action::Bell:
      bell();
      return Step::Editing;
    case Action::Paste:
      pasted_.swap(key.text);
      // A paste ending in a line end, such as "a\n", leaves its text and pastedAt_ at 2, so the
      // position has to go back for the new one.
      pastedAt_ = 0;
      return Step::Editing;
    case Action::Forward:
    case Action::End:
    case Action::WordForward:
      if (!suggestion().empty() && editor_.cursor() == editor_.line().size()) {
        takeSuggestion(key.action == Action::WordForward);
        return Step::Editing;
      }
      edit(key.action, key.text);
      return Step::Editing;
    default:
      edit(key.action, key.text);
      return Step::Editing;
  }
}

Reader::Step Reader::enter() {
  if (editor_.searching()) {
    // The line found, drawn with the prompt of the line.
    editor_.apply(Action::End);
    draw();
  }
  moveBelow(true);
  // A line that lacks a key is not handed out: beginLine() drops it without editor_.enter(), the
  // call that puts a line in the history.
  if (lineCut_) {
    beginLine(true);
    return Step::TooLong;
  }
  try {
    line_ = editor_.text();
  } catch (const std::bad_alloc&) {
    beginLine(true);
    return Step::TooLong;
  }
  if (!console::isUtf8(line_)) {
    editor_.enter();
    console::writeLine(out_, kNotUtf8Line);
    beginLine(true);
    return Step::Editing;
  }
  editor_.enter();
  beginLine(true);
  return Step::Line;
}

void Reader::takeSuggestion(bool word) {
  std::string rest(suggestion());
  if (word) {
    // Up to the end of its next word: past what is no word, then the word.
    const auto isWord = [](char c) {
      const auto u = static_cast<unsigned char>(c);
      // Bytes from 0x80 on count as part of a word, so a UTF-8 character is not cut in two.
      return u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
             (c >= 'A' && c <= 'Z');
    };
    // From "lay song1 x" this takes "lay", and from what is then left, " song1" with its space.
    std::size_t end = 0;
    while (end < rest.size() && !isWord(rest[end])) ++end;
    while (end < rest.size() && isWord(rest[end])) ++end;
    rest.resize(end);
  }
  edit(Action::Insert, rest);
}

void Reader::completeWord(bool secondTab) {
  if (editor_.searching()) editor_.apply(Action::End);
  std::string typed;
  try {
    typed = editor_.line().substr(0, editor_.cursor());
  } catch (const std::bad_alloc&) {
    bell();
    return;
  }
  std::optional<shell::TabReply> reply = shell::tabReply(complete_, typed, size_.width);
  if (!reply) {
    bell();
    return;
  }
  // No second space where one follows the cursor.
  const LineText& text = editor_.line();
  if (reply->insert.ends_with(' ') && editor_.cursor() < text.size() &&
      text[editor_.cursor()] == ' ') {
    reply->insert.pop_back();
  }
  // With the words song1, song2 and solo, Tab after "play s" inserts "o" and rings; the next Tab
  // has nothing to insert, so it lists them.
  if (!reply->insert.empty()) {
    edit(Action::Insert, reply->insert);
    if (reply->candidates > 1) bell();
    return;
  }
  if (reply->candidates <= 1 || !secondTab) {
    bell();
    return;
  }
  moveBelow();
  // size_.width goes by reference, so a resize during the question reaches the next drawing. On
  // Interrupted the pager has written "^C" itself, so the line is dropped here without dropLine(),
  // which would write it again.
  if (pager_.show(*reply, complete_, typed, size_.width) == Pager::Shown::Interrupted) {
    beginLine(false);
  }
}

}  // namespace editor
