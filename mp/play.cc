/*
 * Finds a music type in one constant table and runs a fresh player for it, or writes a refusal
 * line. The list of playable types is built from that same table, so a new row reaches both.
 */
#include "mp/play.h"

#include <array>
#include <memory>

#include "console/output.h"
#include "mp/mp3_player.h"
#include "mp/wma_player.h"

namespace mp {

namespace {

template <class P>
std::unique_ptr<Player> make(console::Output& out, Clock& clock) {
  return std::make_unique<P>(out, clock);
}

// Each playable type and its player.
struct Kind {
  std::string_view type;
  std::unique_ptr<Player> (*make)(console::Output&, Clock&);
};
constexpr Kind kKinds[] = {{"MP3", make<MP3Player>}, {"WMA", make<WMAPlayer>}};

// Static, so the span handed out by PlayableTypes stays valid after the call.
constexpr auto kTypes = [] {
  std::array<std::string_view, std::size(kKinds)> types;
  for (std::size_t i = 0; i < types.size(); ++i) types[i] = kKinds[i].type;
  return types;
}();

}  // namespace

void Play(std::string_view source, std::string_view mtype, console::Output& out, Clock& clock) {
  for (const Kind& kind : kKinds) {
    if (mtype == kind.type) {
      kind.make(out, clock)->Play(source);
      return;
    }
  }
  console::writeLine(out, "Unsupported music type", mtype);
}

std::span<const std::string_view> PlayableTypes() { return kTypes; }

}  // namespace mp
