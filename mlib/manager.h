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
    musics.forEach(0, [this, &visit](const Entry& entry) { visit(recordOf(entry)->fields()); });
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
  // An entry of the list: where its record lies, and what removing the
  // entry needs to know of the record, so that a removal reads nothing of it
  // while no name is indexed (at random positions of a large library, the
  // record is a cache miss: jukebox_script_bench, "lib remove at random").
  // Eight bytes, where a pointer to the record beside them took sixteen: 8
  // bytes an entry less, and the random removals 1.12 times as fast, the
  // adds 1.09 (jukebox_script_bench --against, 15 rounds).
  struct Entry {
    std::uint32_t block;  // the block of `records` that holds the record
    std::uint32_t place;  // its offset in the block (the low kOffsetBits), then its bytes
  };
  static constexpr unsigned kOffsetBits = 20;
  static_assert(Arena::kOffsetLimit <= std::size_t{1} << kOffsetBits);
  static constexpr std::uint32_t kOffsetMask = (std::uint32_t{1} << kOffsetBits) - 1;
  // The bytes of a record too large for the rest of `place`: then ask the record.
  static constexpr std::uint32_t kLarge = UINT32_MAX >> kOffsetBits;

  // The entry of a record of `size` bytes at `range`.
  static Entry entryOf(const Arena::Range& range, std::size_t size) {
    const std::uint32_t bytes = size < kLarge ? static_cast<std::uint32_t>(size) : kLarge;
    return {range.block, range.offset | bytes << kOffsetBits};
  }
  // The record's offset in its block.
  static std::uint32_t offsetOf(const Entry& entry) { return entry.place & kOffsetMask; }
  Record* recordOf(const Entry& entry) const {
    return static_cast<Record*>(records.at(entry.block, offsetOf(entry)));
  }
  std::size_t sizeOf(const Entry& entry) const {
    const std::uint32_t bytes = entry.place >> kOffsetBits;
    return bytes != kLarge ? bytes : recordOf(entry)->size();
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
