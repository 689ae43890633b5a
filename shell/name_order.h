#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The names of the library's entries in the order Tab lists them (by their
// bytes), each with the number of entries that bear it: what a suggestion
// needs to find the first name that begins with a prefix without a walk of
// the library. Kept only where something asks for it (a terminal's line
// editor), beside the library, by the commands that add and remove.
//
// Costs, in the number d of distinct names: add, remove and first O(log d)
// plus the length of the name. Memory: a node of the map per distinct
// name. Not thread-safe.
class NameOrder {
 public:
  // One more entry named `name`. Throws std::bad_alloc, unchanged.
  void add(std::string_view name);
  // One entry named `name` fewer. REQUIRES: one was added and not removed.
  void remove(std::string_view name) noexcept;
  // The first name in byte order that begins with `prefix`, if any; the
  // view stays valid until that name's last entry is removed.
  std::optional<std::string_view> first(std::string_view prefix) const;

 private:
  std::map<std::string, std::size_t, std::less<>> counts_;
};

}  // namespace shell
