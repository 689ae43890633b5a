#pragma once

#include <string>
#include <string_view>

namespace mlib {

// One piece of music. No field is validated; each may be any bytes, empty
// ones included.
struct MusicEntry {
  std::string Id;      // decimal sequence number given when the entry was added
  std::string Name;    // the title, by which Find looks an entry up
  std::string Artist;  // the performer
  std::string Source;  // where the music comes from; nothing opens it
  std::string Type;    // the music type that chooses the player ("MP3", "WMA")

  friend bool operator==(const MusicEntry&, const MusicEntry&) = default;
};

// A read-only view of an entry's five fields. It refers to bytes it does not
// own: those of a MusicEntry, of a command line, or of an entry stored in a
// MusicManager.
struct MusicEntryView {
  std::string_view Id, Name, Artist, Source, Type;

  MusicEntryView() = default;
  MusicEntryView(std::string_view id, std::string_view name, std::string_view artist,
                 std::string_view source, std::string_view type)
      : Id(id), Name(name), Artist(artist), Source(source), Type(type) {}
  // NOLINTNEXTLINE(google-explicit-constructor): a MusicEntry is usable wherever a view is.
  MusicEntryView(const MusicEntry& e) : MusicEntryView(e.Id, e.Name, e.Artist, e.Source, e.Type) {}

  // An owning copy of the viewed fields. Throws std::bad_alloc.
  MusicEntry copy() const {
    return {std::string(Id), std::string(Name), std::string(Artist), std::string(Source),
            std::string(Type)};
  }
};

}  // namespace mlib
