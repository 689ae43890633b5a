#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "mlib/arena.h"
#include "mlib/music_entry.h"
#include "mlib/name_index.h"
#include "mlib/position_list.h"
#include "mlib/record.h"

namespace mlib {

// The ordered list of music entries: the order of addition, less the removed
// entries. Positions count from 0. The manager owns copies of its entries;
// neither Name nor Id has to be unique.
//
// Costs, in the number n of entries: Len O(1); Add amortized O(1); Get
// O(log n); ForEach O(n); Remove O(log n) amortized, plus moving at most 64 positions;
// Find and FindStored O(1) expected and amortized, plus the length of the name. Memory is
// proportional to the entries held: the space of removed entries is taken
// back once they fill half of it.
//
// Every operation either completes or, when an allocation throws
// std::bad_alloc, leaves the list as it was.
//
// Not thread-safe: one thread uses it at a time.
class MusicManager {
 public:
  MusicManager() = default;
  MusicManager(const MusicManager&) = delete;
  MusicManager& operator=(const MusicManager&) = delete;
  MusicManager(MusicManager&&) noexcept = default;
  MusicManager& operator=(MusicManager&&) noexcept = default;

  // The number of entries.
  std::int64_t Len() const { return static_cast<std::int64_t>(musics.size()); }

  // The stored entry at `index`, or no entry when `index` is negative or not
  // below Len(). The view stays valid only until the list is next changed.
  std::optional<MusicEntryView> Get(std::int64_t index) const;

  // Calls visit(entry), with a view as Get gives it, for each entry in order
  // of position: O(n) in all. `visit` must not change the list.
  template <class Visit>
  void ForEach(Visit visit) const {
    musics.forEach(0, [&visit](const Entry& entry) { visit(entry.record->fields()); });
  }

  // A copy of the entry at the lowest position whose Name equals `name` byte
  // for byte (no case folding, no trimming), or no entry. Changing the copy
  // changes nothing in the library. Not const: it brings the index of names
  // up to date with the entries added since its last call (when memory for
  // that runs out, it looks through those entries one by one instead).
  std::optional<MusicEntry> Find(std::string_view name);

  // The stored entry that Find copies, as Get gives it: the view stays valid
  // only until the list is next changed. Never allocates but to index names
  // (and goes on without when it cannot).
  std::optional<MusicEntryView> FindStored(std::string_view name);

  // Appends a copy of `music` at the end; earlier entries keep their
  // positions. `music` may view an entry of this library.
  void Add(const MusicEntryView& music);

  // Removes the entry at `index`; every later entry moves down by one, in the
  // same order. Does nothing when `index` is negative or not below Len().
  void Remove(std::int64_t index);

 private:
  // An entry of the list: its record, and what removing the entry needs to
  // know of the record, so that a removal reads nothing of it while no name
  // is indexed (at random positions of a large library, the record is a
  // cache miss: jukebox_script_bench, "lib remove at random").
  struct Entry {
    Record* record;
    std::uint32_t block;  // the block of `records` that holds it
    std::uint32_t size;   // its bytes, or kLarge when they do not fit: then ask the record
  };
  static constexpr std::uint32_t kLarge = UINT32_MAX;

  // The entry of `record`, of `size` bytes, carved from `block`.
  static Entry entryOf(Record* record, std::uint32_t block, std::size_t size) {
    return {record, block, size < kLarge ? static_cast<std::uint32_t>(size) : kLarge};
  }
  static std::size_t sizeOf(const Entry& entry) {
    return entry.size != kLarge ? entry.size : entry.record->size();
  }

  // Whether removed entries hold most of the arena (beyond a slack of a
  // block), or there are no entries left: then compact(). Inline, since
  // every removal asks (19 instructions of each, bench/instructions.sh).
  bool sparse() const {
    constexpr std::size_t kSlack = std::size_t{1} << 20;
    return musics.size() == 0 || records.bytesHeld() > 2 * liveBytes + kSlack;
  }
  // Slides the entries' records down in their arena, giving back the blocks
  // left empty (everything, once there are no entries), and clears the index
  // of names. Needs no memory.
  void compact() noexcept;
  // Indexes the names of the entries added since the index was last brought
  // up to date. Throws std::bad_alloc, nothing indexed.
  void indexNewEntries();

  // Every entry's record; a removed one until compaction, or, while no name
  // is indexed, until its block has no record left.
  Arena records;
  PositionList<Entry> musics;  // the entries, in order
  NameIndex<> names;           // every entry's name but the last `unindexed` entries'
  std::size_t unindexed = 0;   // entries at the end of `musics` not yet in `names`
  std::size_t liveBytes = 0;   // the records' bytes of the entries in `musics`
};

// A new, empty library.
MusicManager NewMusicManager();

}  // namespace mlib
