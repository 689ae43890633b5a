/* The physical floor of a scripted session: the least that any console must
 * do for it. Reads all of standard input in blocks of 64 KiB and writes the
 * expected transcript in blocks of 64 KiB (as the console gathers its
 * output), with no parsing and no library beyond the system calls. The
 * transcript is mapped from a file, so that having it costs no copy.
 *
 * Usage: jukebox_floor TRANSCRIPT < script > transcript
 */
#include <fcntl.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBlock = 64 * 1024 };

static char block[kBlock];

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  int fd = open(argv[1], O_RDONLY);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return 2;
  const size_t size = (size_t)st.st_size;
  const char* transcript = "";
  if (size > 0) {
    void* mapped = mmap(NULL, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return 2;
    transcript = mapped;
  }
  close(fd);

  /* The script is read as the console reads it: in blocks, to its end. */
  while (read(0, block, sizeof block) > 0) {
  }

  for (size_t at = 0; at < size;) {
    size_t left = size - at < kBlock ? size - at : kBlock;
    const ssize_t n = write(1, transcript + at, left);
    if (n <= 0) return 1;
    at += (size_t)n;
  }
  return 0;
}
