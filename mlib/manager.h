#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mlib/arena.h"
#include "mlib/block_array.h"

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
// own: those of a MusicEntry, or of an entry stored in a MusicManager.
struct MusicEntryView {
  std::string_view Id, Name, Artist, Source, Type;

  MusicEntryView() = default;
  MusicEntryView(std::string_view id, std::string_view name, std::string_view artist,
                 std::string_view source, std::string_view type)
      : Id(id), Name(name), Artist(artist), Source(source), Type(type) {}
  // NOLINTNEXTLINE(google-explicit-constructor): a MusicEntry is usable wherever a view is.
  MusicEntryView(const MusicEntry& e) : MusicEntryView(e.Id, e.Name, e.Artist, e.Source, e.Type) {}

  // An owning copy of the viewed fields.
  MusicEntry copy() const {
    return {std::string(Id), std::string(Name), std::string(Artist), std::string(Source),
            std::string(Type)};
  }
};

// The ordered list of music entries: the order of addition, less the removed
// entries. Positions count from 0. The manager owns copies of its entries;
// neither Name nor Id has to be unique.
//
// Not thread-safe: one thread uses it at a time (Find, though const, keeps
// the name hashes it computes).
class MusicManager {
 public:
  // The number of entries.
  std::int64_t Len() const { return static_cast<std::int64_t>(musics.size()); }

  // The stored entry at `index`, or no entry when `index` is negative or not
  // below Len(). The view stays valid only until the list is next changed.
  std::optional<MusicEntryView> Get(std::int64_t index) const;

  // The Name, Artist, Source and Type of the entry at `index`, in that order,
  // one space between neighbours, as one text; or no text when `index` is
  // outside the list, as for Get. The entry is stored this way, so the text
  // costs no copy. It stays valid only until the list is next changed.
  std::optional<std::string_view> Summary(std::int64_t index) const;

  // A copy of the entry at the lowest position whose Name equals `name` byte
  // for byte (no case folding, no trimming), or no entry. Changing the copy
  // changes nothing in the library. Takes time linear in Len(); the first
  // Find after some adds also hashes the names added since (a few ns each).
  std::optional<MusicEntry> Find(std::string_view name) const;

  // Appends a copy of `music` at the end; earlier entries keep their positions.
  void Add(const MusicEntryView& music);

  // Removes the entry at `index`; every later entry moves down by one, in the
  // same order. Does nothing when `index` is negative or not below Len().
  void Remove(std::int64_t index);

 private:
  // Each entry is packed into one range of the arena: the five field lengths
  // as variable-length integers, the Id, then the Name, Artist, Source and
  // Type with one space between neighbours (the Summary).
  using Record = const char*;

  // Where the fields of a record lie.
  struct Layout {
    std::size_t lengths[5];  // of Id, Name, Artist, Source and Type
    const char* id;          // the Id's bytes; the Summary follows them
  };
  static Layout layoutOf(Record record);
  static std::size_t summarySize(const Layout& layout);
  static std::size_t recordSize(Record record);
  static MusicEntryView unpack(Record record);
  // Moves the live records into a fresh arena once removed ones fill most of
  // it, so that memory stays proportional to what the library holds.
  void compactIfSparse();

  BlockArray<Record> musics;  // the entries, in order
  // The name hashes of the first entries of musics, as many as Find has
  // needed so far; they let it skip most entries unopened.
  mutable BlockArray<std::uint32_t> nameHashes_;
  Arena records_;
  std::size_t liveBytes_ = 0;  // bytes of the records still in the list
};

// A new, empty library.
MusicManager NewMusicManager();

}  // namespace mlib
