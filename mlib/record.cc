#include "mlib/record.h"

#include <array>
#include <cstring>
#include <new>

namespace mlib {

namespace {

std::size_t lengthSize(std::size_t n) {
  std::size_t bytes = 1;
  for (; n >= 0x80; n >>= 7) ++bytes;
  return bytes;
}

unsigned char* putLength(unsigned char* out, std::size_t n) {
  for (; n >= 0x80; n >>= 7) *out++ = static_cast<unsigned char>(n | 0x80);
  *out++ = static_cast<unsigned char>(n);
  return out;
}

unsigned char* putBytes(unsigned char* out, std::string_view field) {
  if (!field.empty()) std::memcpy(out, field.data(), field.size());
  return out + field.size();
}

constexpr std::size_t kFields = 5;

const unsigned char* getLength(const unsigned char* in, std::size_t& n) {
  n = *in++;
  if (n < 0x80) return in;  // a field under 128 bytes
  n &= 0x7F;
  for (unsigned shift = 7;; shift += 7) {
    const unsigned char byte = *in++;
    n |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return in;
  }
}

// The stored lengths of `record`'s fields; returns where their bytes begin.
const unsigned char* readLengths(const Record* record, std::array<std::size_t, kFields>& lengths) {
  const auto* in = reinterpret_cast<const unsigned char*>(record + 1);
  for (std::size_t& n : lengths) in = getLength(in, n);
  return in;
}

}  // namespace

std::size_t Record::sizeFor(const MusicEntryView& music) {
  return sizeof(Record) + lengthSize(music.Id.size()) + music.Id.size() +
         lengthSize(music.Name.size()) + music.Name.size() + lengthSize(music.Artist.size()) +
         music.Artist.size() + lengthSize(music.Source.size()) + music.Source.size() +
         lengthSize(music.Type.size()) + music.Type.size();
}

Record* Record::write(void* at, const MusicEntryView& music) {
  auto* record = new (at) Record;
  auto* out = reinterpret_cast<unsigned char*>(record + 1);
  out = putLength(out, music.Id.size());
  out = putLength(out, music.Name.size());
  out = putLength(out, music.Artist.size());
  out = putLength(out, music.Source.size());
  out = putLength(out, music.Type.size());
  out = putBytes(out, music.Id);
  out = putBytes(out, music.Name);
  out = putBytes(out, music.Artist);
  out = putBytes(out, music.Source);
  putBytes(out, music.Type);
  return record;
}

MusicEntryView Record::fields() const {
  std::array<std::size_t, kFields> lengths;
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
  std::array<std::size_t, kFields> lengths;
  const unsigned char* bytes = readLengths(this, lengths);
  std::size_t size = static_cast<std::size_t>(bytes - reinterpret_cast<const unsigned char*>(this));
  for (const std::size_t n : lengths) size += n;
  return size;
}

}  // namespace mlib
