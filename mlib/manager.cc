#include "mlib/manager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mlib {

namespace {

constexpr std::size_t kFields = 5;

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

// Reads the five lengths at the start of a record; returns the end of them.
const char* getLengths(const char* in, std::size_t (&lengths)[kFields]) {
  for (std::size_t& n : lengths) in = getLength(in, n);
  return in;
}

// Copies the n bytes (W <= n <= 2W) as a W-byte head and a W-byte tail,
// which overlap unless n is 2W.
template <std::size_t W>
void copyEnds(char* out, const char* in, std::size_t n) {
  struct Bytes {
    char bytes[W];
  } head, tail;
  std::memcpy(&head, in, W);
  std::memcpy(&tail, in + n - W, W);
  std::memcpy(out, &head, W);
  std::memcpy(out + n - W, &tail, W);
}

// Copies n bytes; up to 64 of them, the usual fields and summaries, take a
// few moves instead of a call. `in` and `out` must not overlap.
inline void copyBytes(char* out, const char* in, std::size_t n) {
  if (n > 64) {
    std::memcpy(out, in, n);
  } else if (n >= 32) {
    copyEnds<32>(out, in, n);
  } else if (n >= 16) {
    copyEnds<16>(out, in, n);
  } else if (n >= 8) {
    copyEnds<8>(out, in, n);
  } else if (n >= 4) {
    copyEnds<4>(out, in, n);
  } else {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
  }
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
  // Thirty-two hashes at a time, until a block holds the one sought.
  const __m128i wanted = _mm_set1_epi32(static_cast<int>(hash));
  auto equalIn8 = [&](std::size_t from) {
    auto four = [&](std::size_t i) {
      return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hashes + i)), wanted);
    };
    return _mm_or_si128(four(from), four(from + 4));
  };
  for (; at + 32 <= count; at += 32) {
    const __m128i any = _mm_or_si128(_mm_or_si128(equalIn8(at), equalIn8(at + 8)),
                                     _mm_or_si128(equalIn8(at + 16), equalIn8(at + 24)));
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

std::uint64_t word64(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

std::uint64_t word32(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Cheap and well mixed for short names. The last 8 to 32 bytes of a name
// are read as four words that overlap as the length requires, so that names
// of mixed lengths take the same path and no branch on their length.
inline std::uint32_t hashName(std::string_view name) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  const char* p = name.data();
  std::size_t n = name.size();
  std::uint64_t h = n * kMul;
  auto mix = [&h](std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d) {
    // Two independent products of two words each, then one fold.
    h ^= (a + 0xA0761D6478BD642FULL) * (std::rotl(b, 32) + 0xE7037ED1A0B428DBULL) ^
         (c + 0x8EBC6AF09C88C6E3ULL) * (std::rotl(d, 32) + 0x589965CC75374CC3ULL);
    h = (h ^ (h >> 29)) * kMul;
  };
  if (n >= 8) {
    for (; n > 32; p += 32, n -= 32) mix(word64(p), word64(p + 8), word64(p + 16), word64(p + 24));
    const std::size_t r = std::max<std::size_t>(n, 8);  // bytes before p are the name's too
    const char* last = p + n - r;
    const std::size_t second = std::min<std::size_t>(8, r - 8), third = r - 8 - second;
    mix(word64(last), word64(last + second), word64(last + third), word64(last + r - 8));
  } else if (n >= 4) {
    mix(word32(p), word32(p + n - 4), 0, 0);
  } else if (n > 0) {
    auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
    mix(byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16, 0, 0, 0);
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

MusicManager NewMusicManager() { return MusicManager(); }

// Every record is opened here, so the usual case (no field of 128 bytes or
// more) is inline and the rest is left to getLengths.
inline MusicManager::Layout MusicManager::layoutOf(Record record) {
  Layout layout;
  unsigned char head[kFields];
  std::memcpy(head, record, kFields);  // a record has at least one byte per length
  if (((head[0] | head[1] | head[2] | head[3] | head[4]) & 0x80) == 0) {
    for (std::size_t i = 0; i < kFields; ++i) layout.lengths[i] = head[i];
    layout.id = record + kFields;
  } else {
    layout.id = getLengths(record, layout.lengths);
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
  // Names are hashed here, once each, rather than when added: a script of
  // adds alone then pays nothing for them.
  if (nameHashes_.size() < musics.size()) {
    nameHashes_.reserve(musics.capacity());
    for (std::size_t i = nameHashes_.size(); i < musics.size(); ++i) {
      const Layout layout = layoutOf(musics[i]);
      nameHashes_.push_back(hashName({layout.id + layout.lengths[0], layout.lengths[1]}));
    }
  }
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
  const std::size_t id = music.Id.size(), name = music.Name.size(), artist = music.Artist.size(),
                    source = music.Source.size(), type = music.Type.size();
  const bool shortFields = (id | name | artist | source | type) < 0x80;  // a byte of length each
  const std::size_t lengthBytes = shortFields
                                      ? kFields
                                      : lengthSize(id) + lengthSize(name) + lengthSize(artist) +
                                            lengthSize(source) + lengthSize(type);
  const std::size_t summary = name + artist + source + type + kSummarySpaces;
  const std::size_t size = lengthBytes + id + summary;
  // Packed before the list grows: `music` may view an entry of this library,
  // whose record stays where it is meanwhile.
  char* out = records_.allocate(size);
  const Record record = out;
  if (shortFields) {
    out[0] = static_cast<char>(id);
    out[1] = static_cast<char>(name);
    out[2] = static_cast<char>(artist);
    out[3] = static_cast<char>(source);
    out[4] = static_cast<char>(type);
    out += kFields;
  } else {
    for (std::size_t n : {id, name, artist, source, type}) out = putLength(out, n);
  }
  out = putText(out, music.Id);
  if (liesAsSummary(music)) {
    // One copy for the four fields; the bytes between them become spaces.
    copyBytes(out, music.Name.data(), summary);
    out[name] = ' ';
    out[name + 1 + artist] = ' ';
    out[name + 1 + artist + 1 + source] = ' ';
  } else {
    out = putText(out, music.Name);
    *out++ = ' ';
    out = putText(out, music.Artist);
    *out++ = ' ';
    out = putText(out, music.Source);
    *out++ = ' ';
    putText(out, music.Type);
  }
  musics.push_back(record);
  liveBytes_ += size;
}

void MusicManager::Remove(std::int64_t index) {
  if (index < 0 || index >= Len()) return;
  liveBytes_ -= recordSize(musics[static_cast<std::size_t>(index)]);
  musics.erase(static_cast<std::size_t>(index));
  if (static_cast<std::size_t>(index) < nameHashes_.size())
    nameHashes_.erase(static_cast<std::size_t>(index));
  if (musics.capacity() > 4096 && musics.size() < musics.capacity() / 4) {
    musics.shrinkToFit();  // most positions are gone: give their room back too
    nameHashes_.shrinkToFit();
  }
  compactIfSparse();
}

}  // namespace mlib
