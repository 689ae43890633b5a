#include "mlib/record.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace mlib {

namespace {

static_assert(std::is_standard_layout_v<Record> && std::is_trivially_copyable_v<Record>);
// The header's bytes before the lengths.
constexpr std::size_t kHeader = offsetof(Record, stored);

unsigned char* lengthsOf(Record* record) {
  return reinterpret_cast<unsigned char*>(record) + kHeader;
}
const unsigned char* lengthsOf(const Record* record) {
  return reinterpret_cast<const unsigned char*>(record) + kHeader;
}

constexpr std::size_t kFields = 5;
using Lengths = std::array<std::size_t, kFields>;

// Calls visit(field) for each field of `music`, in the order they are stored.
template <class Visit>
void forEachField(const MusicEntryView& music, Visit visit) {
  visit(music.Id);
  visit(music.Name);
  visit(music.Artist);
  visit(music.Source);
  visit(music.Type);
}

// Whether the fields of `music` need lengths of eight bytes each.
bool needsWide(const MusicEntryView& music) {
  std::size_t all = 0;
  forEachField(music, [&all](std::string_view field) { all |= field.size(); });
  return all > 0xFF;
}

// The bytes of a record whose fields take `fieldBytes` together: the header,
// the lengths, the fields, and never less than the struct.
std::size_t recordSize(bool wide, std::size_t fieldBytes) {
  const std::size_t lengths = kFields * (wide ? sizeof(std::uint64_t) : 1);
  return std::max(kHeader + lengths + fieldBytes, sizeof(Record));
}

template <class Length>
unsigned char* putLengths(unsigned char* out, const MusicEntryView& music) {
  forEachField(music, [&out](std::string_view field) {
    const auto length = static_cast<Length>(field.size());
    std::memcpy(out, &length, sizeof length);
    out += sizeof length;
  });
  return out;
}

template <class Length>
const unsigned char* getLengths(const unsigned char* in, Lengths& lengths) {
  for (std::size_t& n : lengths) {
    Length length;
    std::memcpy(&length, in, sizeof length);
    n = length;
    in += sizeof length;
  }
  return in;
}

// The stored lengths of `record`'s fields; returns where their bytes begin.
const unsigned char* readLengths(const Record* record, Lengths& lengths) {
  const unsigned char* in = lengthsOf(record);
  return record->wide ? getLengths<std::uint64_t>(in, lengths)
                      : getLengths<std::uint8_t>(in, lengths);
}

}  // namespace

std::size_t Record::sizeFor(const MusicEntryView& music) {
  std::size_t fieldBytes = 0;
  forEachField(music, [&fieldBytes](std::string_view field) { fieldBytes += field.size(); });
  return recordSize(needsWide(music), fieldBytes);
}

Record* Record::write(void* at, const MusicEntryView& music) {
  auto* record = new (at) Record;
  record->wide = needsWide(music);
  unsigned char* out = lengthsOf(record);
  out = record->wide ? putLengths<std::uint64_t>(out, music) : putLengths<std::uint8_t>(out, music);
  forEachField(music, [&out](std::string_view field) {
    if (!field.empty()) std::memcpy(out, field.data(), field.size());
    out += field.size();
  });
  return record;
}

MusicEntryView Record::fields() const {
  Lengths lengths;
  const char* at = reinterpret_cast<const char*>(readLengths(this, lengths));
  auto field = [&at](std::size_t length) {
    const std::string_view bytes(at, length);
    at += length;
    return bytes;
  };
  // A braced list is evaluated in order: the fields in the order they are stored.
  return MusicEntryView{field(lengths[0]), field(lengths[1]), field(lengths[2]), field(lengths[3]),
                        field(lengths[4])};
}

std::size_t Record::size() const {
  // The lengths alone, as sizeFor counts them: no field is looked at.
  Lengths lengths;
  readLengths(this, lengths);
  std::size_t fieldBytes = 0;
  for (const std::size_t n : lengths) fieldBytes += n;
  return recordSize(wide, fieldBytes);
}

}  // namespace mlib
