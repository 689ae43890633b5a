/* What fresh memory costs on this machine. The console's library takes fresh
 * memory for every entry it keeps (about 70 MiB at 1,000,000 entries); the
 * floor keeps nothing. On a virtual machine that hands freed memory back to
 * its host, the first touch of a page can cost many times what it costs
 * elsewhere, and jukebox_script_bench's ratio for many adds moves with it.
 *
 * Each round maps SIZE MiB, writes one byte in every 4 KiB (so that every
 * page is faulted in and zeroed by the system) and unmaps it again: once in
 * huge pages (MADV_HUGEPAGE, as the library asks for them) and once in small
 * pages, each 0.4 s after the last: about the pace at which the script
 * benchmark starts console runs.
 *
 * Usage: jukebox_fresh_memory [SIZE [ROUNDS]]   (default 70 MiB, 9 rounds)
 */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#define HUGE_PAGE ((size_t)2 << 20)

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

/* Milliseconds to map, first touch and unmap `size` bytes, aligned to a huge
 * page; -1 when the system has no memory to map. */
static double firstTouchMs(size_t size, int huge) {
  const double start = nowMs();
  char* raw =
      mmap(NULL, size + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return -1;
  volatile char* block = (char*)(((uintptr_t)raw + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE);
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
  madvise((void*)block, size, huge ? MADV_HUGEPAGE : MADV_NOHUGEPAGE);
#else
  (void)huge;
#endif
  for (size_t at = 0; at < size; at += 4096) block[at] = 1;
  munmap(raw, size + HUGE_PAGE);
  return nowMs() - start;
}

static int byValue(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static void summary(const char* what, double* ms, int rounds) {
  qsort(ms, (size_t)rounds, sizeof ms[0], byValue);
  printf("%-12s median %6.1f ms, from %6.1f to %6.1f ms\n", what, ms[rounds / 2], ms[0],
         ms[rounds - 1]);
}

int main(int argc, char** argv) {
  const long mib = argc > 1 ? atol(argv[1]) : 70;
  const int rounds = argc > 2 ? atoi(argv[2]) : 9;
  if (mib <= 0 || rounds <= 0 || rounds > 1000) {
    fprintf(stderr, "usage: %s [SIZE_MIB [ROUNDS]]\n", argv[0]);
    return 2;
  }
  const size_t size = (size_t)mib << 20;
  double hugeMs[1000], smallMs[1000];
  printf("first touch of %ld MiB of fresh memory, %d rounds, 0.4 s between touches:\n", mib,
         rounds);
  for (int r = 0; r < rounds; ++r) {
    usleep(400 * 1000);
    hugeMs[r] = firstTouchMs(size, 1);
    usleep(400 * 1000);
    smallMs[r] = firstTouchMs(size, 0);
    if (hugeMs[r] < 0 || smallMs[r] < 0) {
      fprintf(stderr, "no memory for %ld MiB\n", mib);
      return 1;
    }
    printf("  round %d: huge pages %6.1f ms, small pages %6.1f ms\n", r + 1, hugeMs[r], smallMs[r]);
  }
  summary("huge pages", hugeMs, rounds);
  summary("small pages", smallMs, rounds);
  return 0;
}
