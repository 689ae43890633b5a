#include "mlib/manager.h"

#include <new>

namespace mlib {

MusicManager NewMusicManager() { return MusicManager(); }

std::optional<MusicEntryView> MusicManager::Get(std::int64_t index) const {
  if (index < 0 || index >= Len()) return std::nullopt;
  return recordOf(musics.at(static_cast<std::size_t>(index)))->fields();
}

std::optional<MusicEntry> MusicManager::Find(std::string_view name) {
  const std::optional<MusicEntryView> found = FindStored(name);
  if (!found) return std::nullopt;
  return found->copy();
}

std::optional<MusicEntryView> MusicManager::FindStored(std::string_view name) {
  try {
    indexNewEntries();
  } catch (const std::bad_alloc&) {
    // No memory to index the newest entries: they are searched one by one.
  }
  const Record* found = names.first(name);
  if (found == nullptr && unindexed > 0) {
    // Every entry not indexed lies after every indexed one.
    musics.forEach(musics.size() - unindexed, [&](const Entry& entry) {
      if (found != nullptr) return;
      const Record* record = recordOf(entry);
      if (record->fields().Name == name) found = record;
    });
  }
  if (found == nullptr) return std::nullopt;
  return found->fields();
}

void MusicManager::Add(const MusicEntryView& music) {
  // Only compaction moves records, and an add does not compact, so `music`
  // stays readable while its copy is written, even when it views an entry of
  // this library.
  const std::size_t size = Record::sizeFor(music);
  const Arena::Range range = records.allocate(size);
  Record::write(range.at, music);
  // On failure the record's bytes are left unused.
  musics.push_back(entryOf(range, size));
  ++unindexed;
  liveBytes += size;
}

void MusicManager::Remove(std::int64_t index) {
  if (index < 0 || index >= Len()) return;
  const auto position = static_cast<std::size_t>(index);
  if (position >= musics.size() - unindexed) --unindexed;
  const Entry entry = musics.erase(position);
  const std::size_t size = sizeOf(entry);
  liveBytes -= size;
  if (names.names() == 0) {
    // With no name indexed, nothing else points at the record: its bytes may
    // go, and a block of removed records goes back without a compaction.
    records.release(entry.block, size);
  } else {
    recordOf(entry)->removed = true;  // for the index, which drops it when it meets it
  }
  if (sparse()) compact();
}

void MusicManager::indexNewEntries() {
  if (unindexed == 0) return;
  names.reserve(unindexed);
  musics.forEach(musics.size() - unindexed,
                 [this](const Entry& entry) { names.insert(recordOf(entry)); });
  unindexed = 0;
}

void MusicManager::compact() noexcept {
  if (musics.size() == 0) {
    // An empty library holds nothing, not even its last block of records.
    records = Arena();
    musics = PositionList<Entry>();
    names.clear();
    unindexed = 0;
    return;
  }
  // The records slide down in place, in the order of their positions, which
  // is the order they were carved in: no memory is needed, and none is touched
  // anew.
  {
    Arena::Slide slide(records);
    musics.forEach(0, [this, &slide](Entry& entry) {
      const std::size_t size = sizeOf(entry);
      const Arena::Range from{recordOf(entry), entry.block, offsetOf(entry)};
      const Arena::Range to = slide.move(from, size);
      static_cast<Record*>(to.at)->unlink();
      entry = entryOf(to, size);
    });
    slide.finish();
    musics.forEach(0, [&slide](Entry& entry) { entry.block = slide.renumbered(entry.block); });
  }
  // The index pointed at the records where they were: it is rebuilt by the next Find.
  names.clear();
  unindexed = musics.size();
}

}  // namespace mlib
