#include "mlib/manager.h"

#include <algorithm>
#include <array>
#include <cstring>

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

// Copies n bytes; short fields, the usual ones, take a few word moves instead
// of a call.
void copyBytes(char* out, const char* in, std::size_t n) {
  if (n > 16) {
    std::memcpy(out, in, n);
  } else if (n >= 8) {
    std::uint64_t head, tail;  // overlapping when n < 16
    std::memcpy(&head, in, 8);
    std::memcpy(&tail, in + n - 8, 8);
    std::memcpy(out, &head, 8);
    std::memcpy(out + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, in, 4);
    std::memcpy(&tail, in + n - 4, 4);
    std::memcpy(out, &head, 4);
    std::memcpy(out + n - 4, &tail, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
  }
}

// Up to 7 bytes folded into one word: not their exact image, but the same
// bytes always give the same word.
std::uint64_t foldTail(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, p, 4);
    std::memcpy(&tail, p + n - 4, 4);
    return head | std::uint64_t{tail} << 32;
  }
  if (n == 0) return 0;
  auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  return byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
}

}  // namespace

MusicManager NewMusicManager() { return MusicManager(); }

// Cheap and well mixed for short names: eight bytes per multiply.
std::uint64_t MusicManager::hashName(std::string_view name) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  std::uint64_t h = name.size() * kMul;
  const char* p = name.data();
  std::size_t n = name.size();
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    h = (h ^ word) * kMul;
    h ^= h >> 29;
  }
  h = (h ^ foldTail(p, n)) * kMul;
  return h ^ (h >> 32);
}

std::size_t MusicManager::packedSize(const MusicEntryView& music) {
  std::size_t size = 0;
  for (std::string_view f : fieldsOf(music)) size += lengthSize(f.size()) + f.size();
  return size;
}

void MusicManager::pack(const MusicEntryView& music, char* out) {
  const auto fields = fieldsOf(music);
  for (std::string_view f : fields) out = putLength(out, f.size());
  for (std::string_view f : fields) {
    copyBytes(out, f.data(), f.size());
    out += f.size();
  }
}

MusicEntryView MusicManager::unpack(const char* record, std::size_t* size) {
  std::array<std::size_t, kFields> lengths{};
  const char* in = record;
  unsigned char head[kFields];
  std::memcpy(head, record, kFields);  // a record has at least one byte per length
  if (((head[0] | head[1] | head[2] | head[3] | head[4]) & 0x80) == 0) {
    for (std::size_t i = 0; i < kFields; ++i) lengths[i] = head[i];  // the usual case
    in += kFields;
  } else {
    for (std::size_t& n : lengths) in = getLength(in, n);
  }
  std::array<std::string_view, kFields> f;
  for (std::size_t i = 0; i < kFields; ++i) {
    f[i] = std::string_view(in, lengths[i]);
    in += lengths[i];
  }
  if (size != nullptr) *size = static_cast<std::size_t>(in - record);
  return MusicEntryView(f[0], f[1], f[2], f[3], f[4]);
}

void MusicManager::compactIfSparse() {
  constexpr std::size_t kSlack = 1 << 20;
  if (records_.reserved() <= 2 * liveBytes_ + kSlack) return;
  Arena fresh;
  for (Record& record : musics) {
    std::size_t size = 0;
    unpack(record, &size);
    char* copy = fresh.allocate(size);
    std::memcpy(copy, record, size);
    record = copy;
  }
  records_.swap(fresh);
}

std::optional<MusicEntryView> MusicManager::Get(std::int64_t index) const {
  if (index < 0 || index >= Len()) return std::nullopt;
  return unpack(musics[static_cast<std::size_t>(index)]);
}

std::optional<MusicEntry> MusicManager::Find(std::string_view name) const {
  const std::uint64_t hash = hashName(name);
  const auto begin = nameHashes_.begin(), end = nameHashes_.end();
  for (auto at = std::find(begin, end, hash); at != end; at = std::find(at + 1, end, hash)) {
    MusicEntryView entry = unpack(musics[static_cast<std::size_t>(at - begin)]);
    if (entry.Name == name) return entry.copy();
  }
  return std::nullopt;
}

void MusicManager::Add(const MusicEntryView& music) {
  // Packed before the list grows: `music` may view an entry of this library.
  const std::size_t size = packedSize(music);
  char* record = records_.allocate(size);
  pack(music, record);
  nameHashes_.push_back(hashName(music.Name));
  musics.push_back(record);
  liveBytes_ += size;
}

void MusicManager::Remove(std::int64_t index) {
  if (index < 0 || index >= Len()) return;
  std::size_t size = 0;
  unpack(musics[static_cast<std::size_t>(index)], &size);
  liveBytes_ -= size;
  musics.erase(musics.begin() + index);
  nameHashes_.erase(nameHashes_.begin() + index);
  if (musics.capacity() > 4096 && musics.size() < musics.capacity() / 4) {
    musics.shrink_to_fit();  // most positions are gone: give their room back too
    nameHashes_.shrink_to_fit();
  }
  compactIfSparse();
}

}  // namespace mlib
