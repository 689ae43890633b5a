#pragma once

namespace editor {

// What a key asks of the line editor. The key table (keys.cc) binds each
// key to one of these; the editing core (line_editor.h) carries out those
// that change the line, the cursor or the history, and the front end
// (terminal_commands.cc) the rest.
enum class Action {
  // Carried out by the editing core.
  Insert,                 // the key's text at the cursor
  Backward,               // Left, Ctrl-B: a character back
  Forward,                // Right, Ctrl-F: a character forward
  WordBackward,           // Ctrl-Left, Alt-B: to the start of the word before
  WordForward,            // Ctrl-Right, Alt-F: to the end of the word after
  Home,                   // Home, Ctrl-A
  End,                    // End, Ctrl-E
  DeleteBackward,         // Backspace: the character before the cursor
  DeleteForward,          // Delete: the character under the cursor
  KillToEnd,              // Ctrl-K: cuts from the cursor to the end
  KillToStart,            // Ctrl-U: cuts back to the start of the line
  ClearLine,              // Esc at the Windows console: the line emptied, nothing cut
  KillSpaceWordBackward,  // Ctrl-W: cuts back to the space before the word
  KillWordForward,        // Alt-D: cuts to the end of the word after
  KillWordBackward,       // Alt-Backspace: cuts to the start of the word before
  Yank,                   // Ctrl-Y: the text cut last, at the cursor
  YankPop,                // Alt-Y, right after Ctrl-Y or Alt-Y: the cut before instead
  Transpose,              // Ctrl-T: swaps the characters around the cursor
  UpcaseWord,             // Alt-U
  DowncaseWord,           // Alt-L
  CapitalizeWord,         // Alt-C
  Undo,                   // Ctrl-_: the line as it was before the last change
  Older,                  // Up, Ctrl-P: the line entered before
  Newer,                  // Down, Ctrl-N: the line entered after
  Search,                 // Ctrl-R: searches back through the lines entered
  Abort,                  // Ctrl-G: ends a search with the line as it was
  // Carried out by the front end.
  Complete,            // Tab
  Enter,               // Enter (CR or LF)
  EndOrDeleteForward,  // Ctrl-D: the end of the input on an empty line, else Delete
  ClearScreen,         // Ctrl-L
  Interrupt,           // Ctrl-C (SIGINT, as the terminal sends it)
  QuotedInsert,        // Ctrl-V: the next byte inserted as it is
  Ignore,              // Ctrl-Space: nothing (bash sets a mark there)
  Bell,                // a key the editor does not know: rings the bell, changes nothing
  Paste,               // a bracketed paste: its text typed in, each line end an Enter
};

}  // namespace editor
