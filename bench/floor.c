/* The floor of a scripted session: what any console must at least do for it.
 * Reads all of standard input in 64 KiB blocks and makes exactly the writes
 * listed in UNITS (the console's output, one write per prompt and per line),
 * with no parsing and no library beyond the system calls.
 *
 * Usage: jukebox_floor UNITS < script > transcript
 * UNITS holds each write as a 4-byte little-endian length and its bytes.
 */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static char block[64 * 1024];

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int fd = open(argv[1], O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return 2;
  char* units = malloc((size_t)st.st_size + 1);
  size_t have = 0;
  while (have < (size_t)st.st_size) {
    ssize_t n = read(fd, units + have, (size_t)st.st_size - have);
    if (n <= 0) return 2;
    have += (size_t)n;
  }
  close(fd);

  /* The script is read as the console reads it: in blocks, to its end. */
  while (read(0, block, sizeof block) > 0) {
  }

  for (size_t at = 0; at + 4 <= have;) {
    const unsigned char* p = (const unsigned char*)units + at;
    uint32_t len =
        (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
    at += 4;
    const char* bytes = units + at;
    size_t left = len;
    while (left > 0) {
      ssize_t n = write(1, bytes, left);
      if (n <= 0) return 1;
      bytes += n;
      left -= (size_t)n;
    }
    at += len;
  }
  return 0;
}
