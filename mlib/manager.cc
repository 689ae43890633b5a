#include "mlib/manager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Copies `text` to `out` and returns the end of the copy.
char* putText(char* out, std::string_view text) {
  copyBytes(out, text.data(), text.size());
  return out + text.size();
}

// The first position from `at` on whose hash is `hash`, or `count`.
std::size_t findHash(const std::uint32_t* hashes, std::size_t at, std::size_t count,
                     std::uint32_t hash) {
#if defined(__SSE2__)
  // Sixteen hashes at a time, until a block holds the one sought.
  const __m128i wanted = _mm_set1_epi32(static_cast<int>(hash));
  auto equalIn4 = [&](std::size_t from) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hashes + from));
    return _mm_cmpeq_epi32(four, wanted);
  };
  for (; at + 16 <= count; at += 16) {
    const __m128i any = _mm_or_si128(_mm_or_si128(equalIn4(at), equalIn4(at + 4)),
                                     _mm_or_si128(equalIn4(at + 8), equalIn4(at + 12)));
    if (_mm_movemask_epi8(any) != 0) break;
  }
#endif
  for (; at < count; ++at) {
    if (hashes[at] == hash) return at;
  }
  return count;
}

// Whether the Name, Artist, Source and Type of `m` lie in memory one after
// another, one byte apart, as a record holds them: the fields of a split
// command line, or of a stored entry.
bool liesAsSummary(const MusicEntryView& m) {
  auto follows = [](std::string_view before, std::string_view after) {
    return reinterpret_cast<std::uintptr_t>(after.data()) -
               reinterpret_cast<std::uintptr_t>(before.data()) ==
           before.size() + 1;
  };
  return follows(m.Name, m.Artist) && follows(m.Artist, m.Source) && follows(m.Source, m.Type);
}

constexpr std::size_t kSummarySpaces = 3;

}  // namespace

MusicManager NewMusicManager() { return MusicManager(); }

// Cheap and well mixed for short names: eight bytes per multiply.
std::uint32_t MusicManager::hashName(std::string_view name) {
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
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

MusicManager::Layout MusicManager::layoutOf(Record record) {
  Layout layout{};
  unsigned char head[kFields];
  std::memcpy(head, record, kFields);  // a record has at least one byte per length
  if (((head[0] | head[1] | head[2] | head[3] | head[4]) & 0x80) == 0) {
    for (std::size_t i = 0; i < kFields; ++i) layout.lengths[i] = head[i];  // the usual case
    layout.id = record + kFields;
  } else {
    const char* in = record;
    for (std::size_t& n : layout.lengths) in = getLength(in, n);
    layout.id = in;
  }
  return layout;
}

std::size_t MusicManager::summarySize(const Layout& layout) {
  return layout.lengths[1] + layout.lengths[2] + layout.lengths[3] + layout.lengths[4] +
         kSummarySpaces;
}

std::size_t MusicManager::recordSize(Record record) {
  const Layout layout = layoutOf(record);
  return static_cast<std::size_t>(layout.id - record) + layout.lengths[0] + summarySize(layout);
}

MusicEntryView MusicManager::unpack(Record record) {
  const Layout layout = layoutOf(record);
  const char* in = layout.id;
  std::array<std::string_view, kFields> f;
  for (std::size_t i = 0; i < kFields; ++i) {
    f[i] = std::string_view(in, layout.lengths[i]);
    in += layout.lengths[i] + (i > 0 ? 1 : 0);  // the Summary's fields are a space apart
  }
  return MusicEntryView(f[0], f[1], f[2], f[3], f[4]);
}

void MusicManager::compactIfSparse() {
  constexpr std::size_t kSlack = 1 << 20;
  if (records_.reserved() <= 2 * liveBytes_ + kSlack) return;
  Arena fresh;
  for (Record& record : musics) {
    const std::size_t size = recordSize(record);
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

std::optional<std::string_view> MusicManager::Summary(std::int64_t index) const {
  if (index < 0 || index >= Len()) return std::nullopt;
  const Record record = musics[static_cast<std::size_t>(index)];
  const Layout layout = layoutOf(record);
  return std::string_view(layout.id + layout.lengths[0], summarySize(layout));
}

std::optional<MusicEntry> MusicManager::Find(std::string_view name) const {
  const std::uint32_t hash = hashName(name);
  const std::uint32_t* hashes = nameHashes_.data();
  const std::size_t count = nameHashes_.size();
  for (std::size_t at = findHash(hashes, 0, count, hash); at < count;
       at = findHash(hashes, at + 1, count, hash)) {
    MusicEntryView entry = unpack(musics[at]);
    if (entry.Name == name) return entry.copy();
  }
  return std::nullopt;
}

void MusicManager::Add(const MusicEntryView& music) {
  const auto fields = fieldsOf(music);
  std::size_t bytes = 0, anyLength = 0;
  for (std::string_view f : fields) {
    bytes += f.size();
    anyLength |= f.size();
  }
  const bool shortFields = anyLength < 0x80;  // one byte of length each
  std::size_t lengthBytes = kFields;
  if (!shortFields) {
    lengthBytes = 0;
    for (std::string_view f : fields) lengthBytes += lengthSize(f.size());
  }
  const std::size_t size = lengthBytes + bytes + kSummarySpaces;
  // Packed before the list grows: `music` may view an entry of this library,
  // whose record stays where it is meanwhile.
  char* out = records_.allocate(size);
  const Record record = out;
  if (shortFields) {
    for (std::size_t i = 0; i < kFields; ++i) out[i] = static_cast<char>(fields[i].size());
    out += kFields;
  } else {
    for (std::string_view f : fields) out = putLength(out, f.size());
  }
  out = putText(out, music.Id);
  if (liesAsSummary(music)) {
    // One copy for the four fields; the bytes between them become spaces.
    const std::size_t summary = bytes - music.Id.size() + kSummarySpaces;
    std::memcpy(out, music.Name.data(), summary);
    out += music.Name.size();
    *out = ' ';
    out += 1 + music.Artist.size();
    *out = ' ';
    out += 1 + music.Source.size();
    *out = ' ';
  } else {
    out = putText(out, music.Name);
    *out++ = ' ';
    out = putText(out, music.Artist);
    *out++ = ' ';
    out = putText(out, music.Source);
    *out++ = ' ';
    putText(out, music.Type);
  }
  nameHashes_.push_back(hashName(music.Name));
  musics.push_back(record);
  liveBytes_ += size;
}

void MusicManager::Remove(std::int64_t index) {
  if (index < 0 || index >= Len()) return;
  liveBytes_ -= recordSize(musics[static_cast<std::size_t>(index)]);
  musics.erase(musics.begin() + index);
  nameHashes_.erase(nameHashes_.begin() + index);
  if (musics.capacity() > 4096 && musics.size() < musics.capacity() / 4) {
    musics.shrink_to_fit();  // most positions are gone: give their room back too
    nameHashes_.shrink_to_fit();
  }
  compactIfSparse();
}

}  // namespace mlib
