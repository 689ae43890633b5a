#include "mlib/manager.h"

#include <array>
#include <cstring>
#include <functional>

namespace mlib {

namespace {

constexpr std::size_t kFields = 5;

std::array<std::string_view, kFields> fieldsOf(const MusicEntryView& m) {
  return {m.Id, m.Name, m.Artist, m.Source, m.Type};
}

// Lengths are stored 7 bits a byte, low bits first; the top bit of a byte
// says that another byte follows. Short fields thus cost one byte of length.
std::size_t lengthSize(std::size_t n) {
  std::size_t bytes = 1;
  while (n >= 0x80) {
    n >>= 7;
    ++bytes;
  }
  return bytes;
}

char* putLength(char* out, std::size_t n) {
  while (n >= 0x80) {
    *out++ = static_cast<char>((n & 0x7F) | 0x80);
    n >>= 7;
  }
  *out++ = static_cast<char>(n);
  return out;
}

const char* getLength(const char* in, std::size_t& n) {
  n = 0;
  for (int shift = 0;; shift += 7) {
    auto byte = static_cast<unsigned char>(*in++);
    n |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return in;
  }
}

}  // namespace

MusicManager NewMusicManager() { return MusicManager(); }

std::uint64_t MusicManager::hashName(std::string_view name) {
  return std::hash<std::string_view>{}(name);
}

MusicManager::Record MusicManager::pack(const MusicEntryView& music) {
  auto fields = fieldsOf(music);
  std::size_t size = 0;
  for (std::string_view f : fields) size += lengthSize(f.size()) + f.size();
  Record record(new char[size]);
  char* out = record.get();
  for (std::string_view f : fields) out = putLength(out, f.size());
  for (std::string_view f : fields) {
    if (!f.empty()) std::memcpy(out, f.data(), f.size());
    out += f.size();
  }
  return record;
}

MusicEntryView MusicManager::unpack(const Record& record) {
  std::array<std::size_t, kFields> lengths{};
  const char* in = record.get();
  for (std::size_t& n : lengths) in = getLength(in, n);
  std::array<std::string_view, kFields> f;
  for (std::size_t i = 0; i < kFields; ++i) {
    f[i] = std::string_view(in, lengths[i]);
    in += lengths[i];
  }
  return MusicEntryView(f[0], f[1], f[2], f[3], f[4]);
}

std::optional<MusicEntryView> MusicManager::Get(std::int64_t index) const {
  if (index < 0 || index >= Len()) return std::nullopt;
  return unpack(musics[static_cast<std::size_t>(index)].record);
}

std::optional<MusicEntry> MusicManager::Find(std::string_view name) const {
  const std::uint64_t hash = hashName(name);
  for (const Slot& slot : musics) {
    if (slot.nameHash != hash) continue;
    MusicEntryView entry = unpack(slot.record);
    if (entry.Name == name) return entry.copy();
  }
  return std::nullopt;
}

void MusicManager::Add(const MusicEntryView& music) {
  musics.push_back(Slot{hashName(music.Name), pack(music)});
}

void MusicManager::Remove(std::int64_t index) {
  if (index < 0 || index >= Len()) return;
  musics.erase(musics.begin() + index);
}

}  // namespace mlib
