#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "editor/actions.h"

namespace editor {

// Bytes typed at a terminal, turned into keys: a printable character is
// Insert with its UTF-8 bytes; a control byte, an escape sequence or an Alt
// key (ESC and a key) is the Action one table binds it to, in whichever of
// the encodings terminals send (xterm's and tmux's in either cursor mode,
// the VT220 forms, rxvt's, the linux console's). A sequence the table does
// not hold is Bell, and nothing of it is inserted.

// How long the next byte of a key that has begun may take to come: a
// terminal sends a key's bytes at once, a slow link a little apart.
inline constexpr int kKeyBytesMs = 500;

// Where the decoder reads bytes from.
class ByteSource {
 public:
  enum class Got {
    Byte,     // `byte` holds the next byte
    Timeout,  // no byte came within the time given
    Signal,   // a signal cut the wait short
    End,      // the end of the input
    Error,    // the input cannot be read
  };

  virtual ~ByteSource() = default;

  // Waits for the next byte, for at most `timeoutMs` milliseconds, or for as
  // long as it takes when `timeoutMs` is negative.
  virtual Got next(unsigned char& byte, int timeoutMs) = 0;
};

// A key, as KeyDecoder reads it.
struct Key {
  Action action = Action::Bell;
  // Insert: the bytes of one character, or a single byte that is no part of
  // a UTF-8 character. Paste: every byte pasted. Enter: its byte, CR or LF.
  // Empty for the rest.
  std::string text;
};

// The action that the table binds to `bytes`, a control byte or a whole
// escape sequence; Insert for one printable ASCII byte; Bell for any other
// bytes.
Action actionOf(std::string_view bytes);

// Reads keys from a ByteSource. An escape sequence is read whole by its
// grammar: ESC [ then bytes 0x20 to 0x3F and one final byte 0x40 to 0x7E;
// ESC O then one byte; ESC and any other key is that key with Alt. Each
// byte of a sequence, or of a UTF-8 character, that has begun may take up
// to kKeyBytesMs to come; once that passes, or a byte that cannot go on
// with it comes, what was read is Bell (ESC alone too), or for a character
// cut short, each of its bytes is Insert on its own, and the byte that cut
// it begins the next key. A paste (ESC [ 200 ~ ... ESC [ 201 ~, as a
// terminal sends it with bracketed paste on) is one key, Paste, whose text
// is every byte between; without the memory for it, the whole paste is
// Bell. Not thread-safe.
class KeyDecoder {
 public:
  enum class Status {
    Key,     // `key` holds the next key
    Signal,  // a signal cut the wait short; the bytes read so far are kept
    End,     // the end of the input, after the last whole key
    Error,   // the input cannot be read
  };

  // Throws std::bad_alloc.
  explicit KeyDecoder(ByteSource& source);
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Reads the next key. After a Signal, the next call goes on with the key
  // that had begun. Throws nothing: a key for which no memory can be had is
  // Bell.
  Status next(Key& key) noexcept;

  // Ctrl-V: the next byte read, whatever it is (ESC, a control byte, a part
  // of a character), is Insert of that byte alone; the bytes after it are
  // read afresh.
  void quoteNext() { quoted_ = true; }

  // Forgets the bytes of a key that has begun and a pending quoteNext()
  // (Ctrl-C drops them with the line).
  void drop();

 private:
  // What the bytes held in `pending_` are so far.
  enum class Shape { Whole, Partial, Cut };
  Shape shape() const;
  // The key that `pending_` holds whole; the key cut short in it, by its
  // last byte (kept, to begin the next key) or by a wait or the end.
  Status takeWhole(Key& key);
  Status takeCut(Key& key, bool byByte);
  // Reads on in a paste; ends it, `ended` by ESC [ 201 ~ (else by a wait).
  Status readPaste(Key& key);
  Status takePaste(Key& key, bool ended);

  ByteSource& source_;
  std::string pending_;   // bytes of a key that has begun (kLongest at most)
  bool tooLong_ = false;  // the sequence in `pending_` ran past kLongest
  bool quoted_ = false;
  bool pasting_ = false;    // within a paste, its bytes so far in `paste_`
  bool pasteLost_ = false;  // no memory for the paste: only its last bytes kept
  std::string paste_;
};

}  // namespace editor
