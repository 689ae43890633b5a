#include "editor/line_editor.h"

#include <algorithm>
#include <new>
#include <utility>

#include "console/text.h"

namespace editor {

namespace {

// Whether the code point at `at` is of no width, and so part of the
// character before it.
bool isMark(const LineText& text, std::size_t at) {
  const console::Decoded d = text.decode(at);
  return d.valid && console::columnsOf(d.c) == 0;
}

// The start of the character after the one at `at` (REQUIRES: at < size),
// and of the one before `at` (REQUIRES: 0 < at).
std::size_t next(const LineText& text, std::size_t at) {
  at += text.decode(at).length;
  while (at < text.size() && isMark(text, at)) at += text.decode(at).length;
  return at;
}

std::size_t previous(const LineText& text, std::size_t at) {
  at = text.previousCodePoint(at);
  while (at > 0 && isMark(text, at)) at = text.previousCodePoint(at);
  return at;
}

// The start of the code point that holds byte `offset`: a valid one of
// the three bytes before that goes on past it, else the byte itself.
std::size_t codePointHolding(const LineText& text, std::size_t offset) {
  for (std::size_t back = std::min<std::size_t>(offset, 3); back > 0; --back) {
    const console::Decoded d = text.decode(offset - back);
    if (d.valid && d.length > back) return offset - back;
  }
  return offset;
}

// The start of the character that holds byte `offset` (the end for the
// end): its code point's, then back over the marks before it.
std::size_t characterHolding(const LineText& text, std::size_t offset) {
  if (offset >= text.size()) return text.size();
  std::size_t at = codePointHolding(text, offset);
  while (at > 0 && isMark(text, at)) at = text.previousCodePoint(at);
  return at;
}

// The start of the last character of `pattern`, the text sought.
std::size_t lastCharacter(std::string_view pattern) {
  std::size_t at = console::previousCharacter(pattern, pattern.size());
  while (at > 0) {
    const console::Decoded d = console::decodeUtf8(pattern, at);
    if (!d.valid || console::columnsOf(d.c) != 0) break;
    at = console::previousCharacter(pattern, at);
  }
  return at;
}

// Whether the character at `at` is part of a word: an ASCII letter or
// digit, or anything not ASCII (a byte that is no part of a character too).
bool isWordAt(const LineText& text, std::size_t at) {
  const char32_t c = text.decode(at).c;
  return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpaceAt(const LineText& text, std::size_t at) { return text[at] == ' ' || text[at] == '\t'; }

// The end of the word after `at` (or the end of the line).
std::size_t wordEnd(const LineText& text, std::size_t at) {
  while (at < text.size() && !isWordAt(text, at)) at = next(text, at);
  while (at < text.size() && isWordAt(text, at)) at = next(text, at);
  return at;
}

// The start of the word before `at` (or the start of the line).
std::size_t wordStart(const LineText& text, std::size_t at) {
  while (at > 0 && !isWordAt(text, previous(text, at))) at = previous(text, at);
  while (at > 0 && isWordAt(text, previous(text, at))) at = previous(text, at);
  return at;
}

// Back over spaces, then to the space before the text there.
std::size_t spaceWordStart(const LineText& text, std::size_t at) {
  while (at > 0 && isSpaceAt(text, previous(text, at))) at = previous(text, at);
  while (at > 0 && !isSpaceAt(text, previous(text, at))) at = previous(text, at);
  return at;
}

// Whether `text` is one character: a code point (or a byte of none) and
// the marks after it.
bool isOneCharacter(std::string_view text) {
  std::size_t at = console::nextCharacter(text, 0);
  while (at < text.size()) {
    const console::Decoded d = console::decodeUtf8(text, at);
    if (!d.valid || console::columnsOf(d.c) != 0) return false;
    at += d.length;
  }
  return true;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Room for one more element, growing the capacity by doubling. Throws
// std::bad_alloc, `v` unchanged.
template <typename T>
void makeRoom(std::vector<T>& v) {
  if (v.size() == v.capacity()) v.reserve(v.size() * 2 + 1);
}

}  // namespace

std::string LineEditor::Cut::text() const {
  std::string out;
  out.reserve(front.size() + back.size());
  out.append(front.rbegin(), front.rend());
  out += back;
  return out;
}

LineEditor::Result LineEditor::apply(Action action, std::string_view text) {
  now_ = Chain::None;
  try {
    const Result result = search_ ? searchStep(action, text) : carryOut(action, text);
    last_ = now_;
    return result;
  } catch (const std::bad_alloc&) {
    return Result::Bell;
  }
}

LineEditor::Result LineEditor::carryOut(Action action, std::string_view text) {
  const std::size_t end = line_.size();
  switch (action) {
    case Action::Insert:
      return insert(text);
    case Action::Backward:
      return cursor_ == 0 ? Result::Bell : moveTo(previous(line_, cursor_));
    case Action::Forward:
      return cursor_ == end ? Result::Bell : moveTo(next(line_, cursor_));
    case Action::WordBackward:
      return cursor_ == 0 ? Result::Bell : moveTo(wordStart(line_, cursor_));
    case Action::WordForward:
      return cursor_ == end ? Result::Bell : moveTo(wordEnd(line_, cursor_));
    case Action::Home:
      return moveTo(0);
    case Action::End:
      return moveTo(end);
    case Action::DeleteBackward: {
      if (cursor_ == 0) return Result::Bell;
      const std::size_t from = previous(line_, cursor_);
      change(from, cursor_, {}, from);
      return Result::Done;
    }
    case Action::DeleteForward:
      if (cursor_ == end) return Result::Bell;
      change(cursor_, next(line_, cursor_), {}, cursor_);
      return Result::Done;
    case Action::KillToEnd:
      return kill(cursor_, end);
    case Action::KillToStart:
      return kill(0, cursor_);
    case Action::ClearLine:
      if (end == 0) return Result::Bell;
      change(0, end, {}, 0);
      return Result::Done;
    case Action::KillSpaceWordBackward:
      return kill(spaceWordStart(line_, cursor_), cursor_);
    case Action::KillWordForward:
      return kill(cursor_, wordEnd(line_, cursor_));
    case Action::KillWordBackward:
      return kill(wordStart(line_, cursor_), cursor_);
    case Action::Yank:
      return yank();
    case Action::YankPop:
      return yankPop();
    case Action::Transpose:
      return transpose();
    case Action::UpcaseWord:
    case Action::DowncaseWord:
    case Action::CapitalizeWord:
      return changeCase(action);
    case Action::Undo:
      return undo();
    case Action::Older:
    case Action::Newer:
      return recallStartingWith(action == Action::Older);
    case Action::Search: {
      Search search{{}, 0, false, line_.str(), cursor_};
      search_.emplace(std::move(search));
      return Result::Done;
    }
    case Action::Abort:
    default:  // the front end's
      return Result::Bell;
  }
}

LineEditor::Result LineEditor::searchStep(Action action, std::string_view text) {
  Search& search = *search_;
  switch (action) {
    case Action::Insert:
      return seek(search.pattern + std::string(text), search.line == 0 ? 1 : search.line);
    case Action::Search:
      return seek(search.pattern, search.line + 1);
    case Action::DeleteBackward: {
      const std::size_t kept = search.pattern.empty() ? 0 : lastCharacter(search.pattern);
      if (kept > 0) return seek(search.pattern.substr(0, kept), 1);
      // Nothing sought: the line as it was.
      line_.assign(search.original);
      cursor_ = search.originalCursor;
      search.pattern.clear();
      search.line = 0;
      search.failed = false;
      return Result::Done;
    }
    case Action::Abort:
      line_.assign(search.original);
      cursor_ = search.originalCursor;
      search_.reset();
      return Result::Done;
    default:
      endSearch();
      if (action == Action::Older || action == Action::Newer) {
        // From the line found, through every line.
        recallPrefix_.clear();
        last_ = Chain::Recall;
      }
      return carryOut(action, text);
  }
}

LineEditor::Result LineEditor::seek(std::string pattern, std::size_t from) {
  const std::optional<LineHistory::Match> match = history_.find(pattern, from);
  if (!match) {
    search_->pattern = std::move(pattern);
    search_->failed = true;
    return Result::Bell;
  }
  line_.assign(history_.stored(match->line));
  cursor_ = characterHolding(line_, match->offset);
  search_->pattern = std::move(pattern);
  search_->line = match->line;
  search_->failed = false;
  return Result::Done;
}

void LineEditor::endSearch() {
  const std::size_t from = history_.at(), to = search_->line;
  if (to != 0) {
    if (undoOf_.size() <= std::max(from, to)) undoOf_.resize(std::max(from, to) + 1);
    history_.moveTo(to, search_->original);
    // The line found is edited from the line as stored, with an undo list of its own.
    undoOf_[from].swap(undo_);
    undo_.clear();
    undoOf_[to].clear();
  }
  search_.reset();
}

LineEditor::Result LineEditor::insert(std::string_view text) {
  if (text.empty()) return Result::Bell;
  const bool typed = isOneCharacter(text);
  change(cursor_, cursor_, text, cursor_ + text.size(), typed && last_ == Chain::Typed);
  if (typed) now_ = Chain::Typed;
  return Result::Done;
}

LineEditor::Result LineEditor::moveTo(std::size_t at) {
  cursor_ = at;
  return Result::Done;
}

LineEditor::Result LineEditor::kill(std::size_t from, std::size_t to) {
  if (from == to) return Result::Bell;
  change(from, to, {}, from, false, true);
  now_ = Chain::Kill;
  return Result::Done;
}

LineEditor::Result LineEditor::yank() {
  if (kills_.empty()) return Result::Bell;
  const std::size_t from = cursor_;
  const std::string cut = kills_.back().text();
  change(from, from, cut, from + cut.size());
  yankedFrom_ = from;
  yanked_ = 0;
  now_ = Chain::Yank;
  return Result::Done;
}

LineEditor::Result LineEditor::yankPop() {
  if (last_ != Chain::Yank) return Result::Bell;
  const std::size_t older = (yanked_ + 1) % kills_.size();
  const std::string cut = kills_[kills_.size() - 1 - older].text();
  change(yankedFrom_, cursor_, cut, yankedFrom_ + cut.size());
  yanked_ = older;
  now_ = Chain::Yank;
  return Result::Done;
}

LineEditor::Result LineEditor::transpose() {
  if (cursor_ == 0) return Result::Bell;
  // At the end, the two characters before the cursor; else the one before
  // and the one under it, the cursor after both.
  std::size_t middle = cursor_, end = cursor_;
  if (cursor_ == line_.size()) {
    middle = previous(line_, cursor_);
    if (middle == 0) return Result::Bell;
  } else {
    end = next(line_, cursor_);
  }
  const std::size_t start = previous(line_, middle);
  const std::string swapped = line_.substr(middle, end) + line_.substr(start, middle);
  change(start, end, swapped, end);
  return Result::Done;
}

LineEditor::Result LineEditor::changeCase(Action action) {
  if (cursor_ == line_.size()) return Result::Bell;
  const std::size_t end = wordEnd(line_, cursor_);
  std::size_t first = cursor_;  // the word's first character
  while (first < end && !isWordAt(line_, first)) first = next(line_, first);
  std::string changed = line_.substr(cursor_, end);
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const bool up =
        action == Action::UpcaseWord || (action == Action::CapitalizeWord && cursor_ + i == first);
    changed[i] = up ? upper(changed[i]) : lower(changed[i]);
  }
  change(cursor_, end, changed, end);
  return Result::Done;
}

LineEditor::Result LineEditor::undo() {
  if (undo_.empty()) return Result::Bell;
  const Edit& edit = undo_.back();
  line_.replace(edit.at, edit.at + edit.length, edit.removed);
  cursor_ = edit.cursor;
  undo_.pop_back();
  return Result::Done;
}

LineEditor::Result LineEditor::recallStartingWith(bool older) {
  if (last_ != Chain::Recall) recallPrefix_ = line_.substr(0, cursor_);
  now_ = Chain::Recall;
  const std::size_t at = history_.at();
  if (older) {
    for (std::size_t line = at + 1; line <= history_.size(); ++line) {
      if (history_.text(line).starts_with(recallPrefix_)) return recall(line);
    }
    return Result::Bell;
  }
  for (std::size_t line = at; line-- > 1;) {
    if (history_.text(line).starts_with(recallPrefix_)) return recall(line);
  }
  return at == 0 ? Result::Bell : recall(0);
}

LineEditor::Result LineEditor::recall(std::size_t line) {
  const std::string_view shown = history_.text(line);
  const std::size_t from = history_.at();
  if (undoOf_.size() <= std::max(from, line)) undoOf_.resize(std::max(from, line) + 1);
  LineText recalled;
  recalled.assign(shown);
  history_.moveTo(line, line_.str());
  // Nothing below allocates.
  line_.swap(recalled);
  cursor_ = line_.size();
  undoOf_[from].swap(undo_);
  undo_.swap(undoOf_[line]);
  undoOf_[line].clear();
  return Result::Done;
}

void LineEditor::change(std::size_t from, std::size_t to, std::string_view with, std::size_t at,
                        bool joins, bool cut) {
  const bool changes = !line_.holds(from, to, with);
  // Typed characters join the step of those typed before when they follow
  // it: the step then covers the bytes between as well (marks the cursor
  // went over).
  Edit* const joined = joins && !undo_.empty() && from >= undo_.back().at + undo_.back().length
                           ? &undo_.back()
                           : nullptr;
  std::optional<Edit> step;
  std::string between;
  if (joined != nullptr) {
    between = line_.substr(joined->at + joined->length, to);
    joined->removed.reserve(joined->removed.size() + between.size());
  } else if (changes) {
    makeRoom(undo_);
    step.emplace(Edit{from, with.size(), line_.substr(from, to), cursor_});
  }
  // A kill right after a kill adds to its cut, in the order of the line.
  const bool joinsCut = cut && last_ == Chain::Kill && !kills_.empty();
  std::string before, after;
  if (cut) {
    before = line_.substr(from, std::max(from, std::min(cursor_, to)));
    after = line_.substr(std::max(from, std::min(cursor_, to)), to);
    if (joinsCut) {
      kills_.back().front.reserve(kills_.back().front.size() + before.size());
      kills_.back().back.reserve(kills_.back().back.size() + after.size());
    } else {
      kills_.reserve(kKills + 1);
      std::reverse(before.begin(), before.end());
    }
  }
  line_.replace(from, to, with);
  // Nothing below allocates. What is put in may join the marks after it
  // into one character (or bytes into one): the cursor goes after it.
  const std::size_t holding = characterHolding(line_, at);
  if (holding != at) at = next(line_, holding);
  if (joined != nullptr) {
    joined->removed += between;
    joined->length = from + with.size() - joined->at;
  } else if (step) {
    undo_.push_back(std::move(*step));
  }
  if (joinsCut) {
    Cut& last = kills_.back();
    last.front.append(before.rbegin(), before.rend());
    last.back += after;
  } else if (cut) {
    kills_.push_back(Cut{std::move(before), std::move(after)});
    if (kills_.size() > kKills) kills_.erase(kills_.begin());
  }
  cursor_ = at;
}

std::string LineEditor::prompt(std::string_view prompt) const {
  if (!search_) return std::string(prompt);
  return std::string(search_->failed ? "(failed reverse-i-search)`" : "(reverse-i-search)`") +
         search_->pattern + "': ";
}

void LineEditor::enter() {
  search_.reset();
  try {
    history_.enter(line_.str());
  } catch (const std::bad_alloc&) {
    history_.enter({});  // drops the edits: allocates nothing
  }
  beginAgain();
}

void LineEditor::drop() {
  search_.reset();
  history_.enter({});
  beginAgain();
}

void LineEditor::beginAgain() {
  line_.clear();
  recallPrefix_.clear();
  cursor_ = 0;
  undo_.clear();
  undoOf_.clear();
  last_ = Chain::None;
}

}  // namespace editor
