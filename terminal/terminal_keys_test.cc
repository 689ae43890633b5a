/*
 * Checks the two steps of reading an escape sequence against tables of literal bytes: keyComplete
 * decides where a sequence stops, then editorKey translates the whole sequence or gives an empty
 * view.
 */
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

// An unbound key must still count as complete, or its remaining bytes could not be told from typed
// text; hence both functions are checked on every row.
TEST(TerminalKeys, EachEncodingOfAKeyGivesTheOneTheEditorBinds) {
  struct Case {
    std::string_view sent, bound;
  } cases[] = {
      {"\x1b[A", keys::kUp},
      {"\x1bOA", keys::kUp},
      {"\x1b[B", keys::kDown},
      {"\x1bOB", keys::kDown},
      {"\x1b[C", keys::kRight},
      {"\x1bOC", keys::kRight},
      {"\x1b[D", keys::kLeft},
      {"\x1bOD", keys::kLeft},
      {"\x1b[H", keys::kHome},
      {"\x1bOH", keys::kHome},
      {"\x1b[1~", keys::kHome},
      {"\x1b[7~", keys::kHome},
      {"\x1b[F", keys::kEnd},
      {"\x1bOF", keys::kEnd},
      {"\x1b[4~", keys::kEnd},
      {"\x1b[8~", keys::kEnd},
      {"\x1b[3~", keys::kDelete},
      {"\x1b[1;5D", keys::kWordLeft},
      {"\x1b[5D", keys::kWordLeft},
      {"\x1bOd", keys::kWordLeft},
      {"\x1b[1;5C", keys::kWordRight},
      {"\x1b[5C", keys::kWordRight},
      {"\x1bOc", keys::kWordRight},
      // Keys the editor does not bind: nothing of them reaches it.
      {"\x1b[15~", ""},   // F5
      {"\x1bOP", ""},     // F1
      {"\x1b[2~", ""},    // Insert
      {"\x1b[5~", ""},    // Page Up
      {"\x1b[1;2C", ""},  // Shift-Right
      {"\x1b[#s", ""},    // not a key
      {"\x1b[200~", ""},  // the start of a paste
  };
  for (const Case& c : cases) {
    // substr(1) leaves ESC out of the failure message, so that printing it does not send the
    // terminal a live sequence.
    EXPECT_TRUE(keyComplete(c.sent)) << c.sent.substr(1);
    EXPECT_EQ(editorKey(c.sent), c.bound) << c.sent.substr(1);
  }
}

// The overlong row has 18 bytes and ends in ';' (0x3B), below the final bytes that start at 0x40,
// so only the limit of 16 completes it.
TEST(TerminalKeys, AKeyIsWholeAtItsFinalByteOrAByteNoKeyHolds) {
  struct Case {
    std::string_view bytes;
    bool complete;
  } cases[] = {
      {"\x1b[", false},    {"\x1b[1", false},
      {"\x1b[1;", false},  {"\x1b[1;5", false},
      {"\x1bO", false},    {"\x1b[1;5D", true},
      {"\x1bOx", true},    {"\x1b[1\r", true},
      {"\x1b[\x7f", true}, {"\x1b[1;1;1;1;1;1;1;1;", true},  // longer than any key
  };
  for (const Case& c : cases) EXPECT_EQ(keyComplete(c.bytes), c.complete) << c.bytes.substr(1);
}

}  // namespace
}  // namespace terminal
