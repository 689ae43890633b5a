/*
 * Counts entries per name in a sorted map, so a prefix lookup is one search and entries sharing a
 * name share a node.
 */
#include "shell/name_order.h"

namespace shell {

void NameOrder::add(std::string_view name) {
  const auto at = counts_.lower_bound(name);
  if (at != counts_.end() && at->first == name) {
    ++at->second;
  } else {
    counts_.emplace_hint(at, std::string(name), 1);
  }
}

void NameOrder::remove(std::string_view name) noexcept {
  const auto at = counts_.find(name);
  if (at == counts_.end()) return;
  if (--at->second == 0) counts_.erase(at);
}

std::optional<std::string_view> NameOrder::first(std::string_view prefix) const {
  const auto at = counts_.lower_bound(prefix);
  // Names with the prefix sort together, starting no earlier than the prefix itself, so if this
  // one lacks it, none has it.
  if (at == counts_.end() || !std::string_view(at->first).starts_with(prefix)) return std::nullopt;
  return std::string_view(at->first);
}

}  // namespace shell
