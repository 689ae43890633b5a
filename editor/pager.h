#pragma once

#include <cstddef>

#include "console/stream.h"
#include "editor/frontend.h"
#include "editor/hints.h"
#include "editor/keys.h"
#include "shell/completion.h"

namespace editor {

// The second Tab's list of candidates, below the line: from kAskFrom of
// them on it first asks "Display all N possibilities? (y or n)", as
// readline does, and reads the answer: y, Y or space for yes; n, N,
// Backspace or Ctrl-G for no; Ctrl-C drops the line; any other key rings
// the bell. A resize during the question is taken quietly, and the list is
// laid out again for the new width. With Hints that say what the words are
// (a name's artist and type), each word is followed, dimmed, by that, in
// columns, where the width allows; elsewhere only the words are listed.
// Not thread-safe.
class Pager {
 public:
  static constexpr std::size_t kAskFrom = 100;

  enum class Shown {
    Listed,       // the list is written, each row ending in a line end
    Declined,     // the question answered no (its row ended)
    Interrupted,  // Ctrl-C at the question ("^C" written below it)
  };

  // REQUIRES: `keys` reads from `frontend`'s input; all outlive this.
  Pager(Frontend& frontend, KeyDecoder& keys, console::Output& out, Hints* hints = nullptr)
      : frontend_(frontend), keys_(keys), out_(out), hints_(hints) {}

  // Writes `reply`'s list at the cursor (the start of the row below the
  // line), asking first when it has kAskFrom candidates or more; `typed`
  // and `complete` lay it out again after a resize. `width` is the
  // console's width, updated by a resize meanwhile.
  Shown show(const shell::TabReply& reply, const shell::Completer& complete, std::string_view typed,
             std::size_t& width);

 private:
  enum class Answer { Yes, No, Interrupted };
  Answer ask(std::size_t& width);
  // The words of `reply` with what they are, for `width` columns; empty
  // when they say nothing or do not fit. Throws std::bad_alloc.
  std::string detailed(const shell::TabReply& reply, std::string_view typed, std::size_t width);

  Frontend& frontend_;
  KeyDecoder& keys_;
  console::Output& out_;
  Hints* hints_;
};

}  // namespace editor
