#include "terminal/line_editor.h"

#include <algorithm>
#include <new>
#include <utility>

#include "console/text.h"

namespace terminal {

namespace {

// Whether the code point at `at` is of no width, and so part of the
// character before it.
bool isMark(std::string_view text, std::size_t at) {
  const console::Decoded d = console::decodeUtf8(text, at);
  return d.valid && console::columnsOf(d.c) == 0;
}

// The start of the character after the one at `at` (REQUIRES: at < size),
// and of the one before `at` (REQUIRES: 0 < at).
std::size_t next(std::string_view text, std::size_t at) {
  at = console::nextCharacter(text, at);
  while (at < text.size() && isMark(text, at)) at = console::nextCharacter(text, at);
  return at;
}

std::size_t previous(std::string_view text, std::size_t at) {
  at = console::previousCharacter(text, at);
  while (at > 0 && isMark(text, at)) at = console::previousCharacter(text, at);
  return at;
}

// The start of the character that holds byte `offset` (the end for the end).
std::size_t characterHolding(std::string_view text, std::size_t offset) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t after = next(text, at);
    if (after > offset) return at;
    at = after;
  }
  return at;
}

// Whether the character at `at` is part of a word: an ASCII letter or
// digit, or anything not ASCII (a byte that is no part of a character too).
bool isWordAt(std::string_view text, std::size_t at) {
  const char32_t c = console::decodeUtf8(text, at).c;
  return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSpaceAt(std::string_view text, std::size_t at) {
  return text[at] == ' ' || text[at] == '\t';
}

// The end of the word after `at` (or the end of the line).
std::size_t wordEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && !isWordAt(text, at)) at = next(text, at);
  while (at < text.size() && isWordAt(text, at)) at = next(text, at);
  return at;
}

// The start of the word before `at` (or the start of the line).
std::size_t wordStart(std::string_view text, std::size_t at) {
  while (at > 0 && !isWordAt(text, previous(text, at))) at = previous(text, at);
  while (at > 0 && isWordAt(text, previous(text, at))) at = previous(text, at);
  return at;
}

// Back over spaces, then to the space before the text there.
std::size_t spaceWordStart(std::string_view text, std::size_t at) {
  while (at > 0 && isSpaceAt(text, previous(text, at))) at = previous(text, at);
  while (at > 0 && !isSpaceAt(text, previous(text, at))) at = previous(text, at);
  return at;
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
  const std::size_t end = text_.size();
  switch (action) {
    case Action::Insert:
      return insert(text);
    case Action::Backward:
      return cursor_ == 0 ? Result::Bell : moveTo(previous(text_, cursor_));
    case Action::Forward:
      return cursor_ == end ? Result::Bell : moveTo(next(text_, cursor_));
    case Action::WordBackward:
      return cursor_ == 0 ? Result::Bell : moveTo(wordStart(text_, cursor_));
    case Action::WordForward:
      return cursor_ == end ? Result::Bell : moveTo(wordEnd(text_, cursor_));
    case Action::Home:
      return moveTo(0);
    case Action::End:
      return moveTo(end);
    case Action::DeleteBackward:
      if (cursor_ == 0) return Result::Bell;
      change(previous(text_, cursor_), cursor_, {}, previous(text_, cursor_));
      return Result::Done;
    case Action::DeleteForward:
      if (cursor_ == end) return Result::Bell;
      change(cursor_, next(text_, cursor_), {}, cursor_);
      return Result::Done;
    case Action::KillToEnd:
      return kill(cursor_, end);
    case Action::KillLine:
      return kill(0, end);
    case Action::KillSpaceWordBackward:
      return kill(spaceWordStart(text_, cursor_), cursor_);
    case Action::KillWordForward:
      return kill(cursor_, wordEnd(text_, cursor_));
    case Action::KillWordBackward:
      return kill(wordStart(text_, cursor_), cursor_);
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
      return history_.at() == history_.size() ? Result::Bell : recall(history_.at() + 1);
    case Action::Newer:
      return history_.at() == 0 ? Result::Bell : recall(history_.at() - 1);
    case Action::Search: {
      Search search{{}, 0, false, text_, cursor_};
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
      const std::size_t kept =
          search.pattern.empty() ? 0 : previous(search.pattern, search.pattern.size());
      if (kept > 0) return seek(search.pattern.substr(0, kept), 1);
      // Nothing sought: the line as it was.
      std::string original = search.original;
      text_.swap(original);
      cursor_ = search.originalCursor;
      search.pattern.clear();
      search.line = 0;
      search.failed = false;
      return Result::Done;
    }
    case Action::Abort:
      text_.swap(search.original);
      cursor_ = search.originalCursor;
      search_.reset();
      return Result::Done;
    default:
      endSearch();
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
  std::string found(history_.stored(match->line));
  cursor_ = characterHolding(found, match->offset);
  text_.swap(found);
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
  const bool typed = next(text, 0) == text.size();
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
  change(from, from, kills_.back(), from + kills_.back().size());
  yankedFrom_ = from;
  yanked_ = 0;
  now_ = Chain::Yank;
  return Result::Done;
}

LineEditor::Result LineEditor::yankPop() {
  if (last_ != Chain::Yank) return Result::Bell;
  const std::size_t older = (yanked_ + 1) % kills_.size();
  const std::string& cut = kills_[kills_.size() - 1 - older];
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
  if (cursor_ == text_.size()) {
    middle = previous(text_, cursor_);
    if (middle == 0) return Result::Bell;
  } else {
    end = next(text_, cursor_);
  }
  const std::size_t start = previous(text_, middle);
  const std::string swapped =
      text_.substr(middle, end - middle) + text_.substr(start, middle - start);
  change(start, end, swapped, end);
  return Result::Done;
}

LineEditor::Result LineEditor::changeCase(Action action) {
  if (cursor_ == text_.size()) return Result::Bell;
  const std::size_t end = wordEnd(text_, cursor_);
  std::size_t first = cursor_;  // the word's first character
  while (first < end && !isWordAt(text_, first)) first = next(text_, first);
  std::string changed = text_.substr(cursor_, end - cursor_);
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
  text_.swap(undo_.back().text);
  cursor_ = undo_.back().cursor;
  undo_.pop_back();
  return Result::Done;
}

LineEditor::Result LineEditor::recall(std::size_t line) {
  std::string shown(history_.text(line));
  const std::size_t from = history_.at();
  if (undoOf_.size() <= std::max(from, line)) undoOf_.resize(std::max(from, line) + 1);
  history_.moveTo(line, text_);
  // Nothing below allocates.
  text_.swap(shown);
  cursor_ = text_.size();
  undoOf_[from].swap(undo_);
  undo_.swap(undoOf_[line]);
  undoOf_[line].clear();
  return Result::Done;
}

void LineEditor::change(std::size_t from, std::size_t to, std::string_view with, std::size_t at,
                        bool joins, bool cut) {
  const std::string_view replaced = std::string_view(text_).substr(from, to - from);
  std::optional<Snapshot> before;
  if (replaced != with && !joins) {
    makeRoom(undo_);
    before.emplace(Snapshot{text_, cursor_});
  }
  // A kill right after a kill adds to its cut, in the order of the line.
  const bool joinsCut = cut && last_ == Chain::Kill && !kills_.empty();
  std::string cutText;
  if (joinsCut) {
    cutText.reserve(kills_.back().size() + replaced.size());
    cutText.append(text_, from, cursor_ - from);
    cutText.append(kills_.back());
    cutText.append(text_, cursor_, to - cursor_);
  } else if (cut) {
    kills_.reserve(kKills + 1);
    cutText.assign(replaced);
  }
  text_.replace(from, to - from, with);
  // Nothing below allocates. What is put in may join the marks after it
  // into one character (or bytes into one): the cursor goes after it.
  const std::size_t holding = characterHolding(text_, at);
  if (holding != at) at = next(text_, holding);
  if (before) undo_.push_back(std::move(*before));
  if (joinsCut) {
    kills_.back() = std::move(cutText);
  } else if (cut) {
    kills_.push_back(std::move(cutText));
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
    history_.enter(text_);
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
  text_.clear();
  cursor_ = 0;
  undo_.clear();
  undoOf_.clear();
  last_ = Chain::None;
}

}  // namespace terminal
