#include "terminal/terminal_keys.h"

#include <array>
#include <utility>

namespace terminal {

namespace {

// Longer than any sequence of a key (the longest, ESC [ 1 ; 5 D, has 6).
constexpr std::size_t kLongest = 16;

// The encodings terminals send for the keys the editor binds: xterm's and
// tmux's in either cursor mode, the VT220 and rxvt forms, and the linux
// console's.
constexpr std::array<std::pair<std::string_view, std::string_view>, 25> kKeys{{
    {"\x1b[A", keys::kUp},           {"\x1bOA", keys::kUp},        {"\x1b[B", keys::kDown},
    {"\x1bOB", keys::kDown},         {"\x1b[C", keys::kRight},     {"\x1bOC", keys::kRight},
    {"\x1b[D", keys::kLeft},         {"\x1bOD", keys::kLeft},      {"\x1b[H", keys::kHome},
    {"\x1bOH", keys::kHome},         {"\x1b[1~", keys::kHome},     {"\x1b[7~", keys::kHome},
    {"\x1b[F", keys::kEnd},          {"\x1bOF", keys::kEnd},       {"\x1b[4~", keys::kEnd},
    {"\x1b[8~", keys::kEnd},         {"\x1b[3~", keys::kDelete},   {"\x1b[1;5D", keys::kWordLeft},
    {"\x1b[5D", keys::kWordLeft},    {"\x1bOd", keys::kWordLeft},  {"\x1b[1;5C", keys::kWordRight},
    {"\x1b[5C", keys::kWordRight},   {"\x1bOc", keys::kWordRight}, {"\x1b[1;3D", keys::kWordLeft},
    {"\x1b[1;3C", keys::kWordRight},
}};

}  // namespace

bool keyComplete(std::string_view bytes) {
  if (bytes.size() < 3) return false;
  const auto last = static_cast<unsigned char>(bytes.back());
  // A byte that no sequence holds ends it too, as does a length no key has:
  // the editor is then given nothing of it.
  if (last < 0x20 || last > 0x7E || bytes.size() >= kLongest) return true;
  if (bytes[1] == 'O') return true;
  // ESC [, parameter and intermediate bytes (0x20 to 0x3F), one final byte.
  return last >= 0x40;
}

std::string_view editorKey(std::string_view bytes) {
  for (const auto& [sent, bound] : kKeys) {
    if (sent == bytes) return bound;
  }
  return {};
}

}  // namespace terminal
