#pragma once

// The plainest library there is: the entries in a vector, searched from the
// front. Tests and the fuzz target run it beside the real one.

#include <cstdint>
#include <string_view>
#include <vector>

#include "mlib/music_entry.h"

namespace reference {

class Library {
 public:
  std::int64_t Len() const { return static_cast<std::int64_t>(musics.size()); }
  const mlib::MusicEntry* Get(std::int64_t index) const {
    return index >= 0 && index < Len() ? &musics[static_cast<std::size_t>(index)] : nullptr;
  }
  const mlib::MusicEntry* Find(std::string_view name) const {
    for (const mlib::MusicEntry& m : musics) {
      if (m.Name == name) return &m;
    }
    return nullptr;
  }
  void Add(const mlib::MusicEntry& music) { musics.push_back(music); }
  void Remove(std::int64_t index) {
    if (index >= 0 && index < Len()) musics.erase(musics.begin() + index);
  }

 private:
  std::vector<mlib::MusicEntry> musics;
};

}  // namespace reference
