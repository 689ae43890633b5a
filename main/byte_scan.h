#pragma once

#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jukebox {

#if defined(__SSE2__)
// A bit per byte of the 16 at `p` that equals `c`; bit i stands for p[i].
// All 16 bytes must be readable.
inline std::uint64_t matchesIn16(const char* p, char c) {
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(c))));
}
#endif

// The first byte equal to `c` in [p, end), or nullptr. Inline, since a
// usual command line is a few 16-byte steps and a call would cost as much.
inline const char* findByte(const char* p, const char* end, char c) {
#if defined(__SSE2__)
  // 64 bytes a step while they last: a usual line is then one step.
  for (; end - p >= 64; p += 64) {
    const std::uint64_t found = matchesIn16(p, c) | matchesIn16(p + 16, c) << 16 |
                                matchesIn16(p + 32, c) << 32 | matchesIn16(p + 48, c) << 48;
    if (found != 0) return p + std::countr_zero(found);
  }
  for (; end - p >= 16; p += 16) {
    if (const std::uint64_t found = matchesIn16(p, c); found != 0)
      return p + std::countr_zero(found);
  }
#endif
  for (; p != end; ++p) {
    if (*p == c) return p;
  }
  return nullptr;
}

}  // namespace jukebox
