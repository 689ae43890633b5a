#pragma once

#include <span>
#include <string_view>

#include "console/stream.h"
#include "mp/clock.h"

namespace mp {

// Plays `source` with a fresh player chosen by `mtype`: "MP3" or "WMA",
// byte for byte. Any other type is refused with the line
// "Unsupported music type" and the type. Returns when the play has ended or
// has been refused; all output goes to `out`, all waiting through `clock`.
void Play(std::string_view source, std::string_view mtype, console::Output& out, Clock& clock);

// The types that Play plays, in the order it tries them.
std::span<const std::string_view> PlayableTypes();

}  // namespace mp
