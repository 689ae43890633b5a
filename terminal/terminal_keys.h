#pragma once

#include <string_view>

namespace terminal {

// Terminals send the same key in different ways (Home as ESC [ H, ESC O H,
// ESC [ 1 ~ or ESC [ 7 ~, whatever TERM says), so the line editor is given
// one encoding of each key that it binds, and no bytes of any other escape
// sequence: a key it does not know does nothing rather than type the
// sequence's letters into the line.

// Whether `bytes`, which begin with ESC [ or ESC O, are a whole key: after
// ESC [ its parameters and one final byte, after ESC O one byte. A byte that
// cannot be part of a key ends it as well.
bool keyComplete(std::string_view bytes);

// The encoding that the editor binds for the whole key `bytes` (as
// keyComplete saw it), or empty for a key the editor does not bind.
std::string_view editorKey(std::string_view bytes);

// The encodings that editorKey gives for the cursor and editing keys.
namespace keys {
inline constexpr std::string_view kUp = "\x1b[A", kDown = "\x1b[B", kRight = "\x1b[C",
                                  kLeft = "\x1b[D", kHome = "\x1b[H", kEnd = "\x1b[F",
                                  kDelete = "\x1b[3~", kWordLeft = "\x1b[1;5D",
                                  kWordRight = "\x1b[1;5C";
}  // namespace keys

}  // namespace terminal
