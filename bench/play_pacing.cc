// Plays one entry several times through the built program, as a user at the
// other end of a pipe sees it, and prints for each play how far each dot came
// from its ideal time (k x 100 ms after the announcement arrived) and how
// long the play took from announcement to closing line.
//
// Usage: jukebox_play_bench [plays [program]]   (default 10 plays of the
// built program; the program may be a script that starts the Windows build
// under Wine)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/child_process.h"

namespace {

using harness::ChildProcess;
using std::chrono::milliseconds;

double msBetween(harness::Clock::time_point from, harness::Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int plays = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const std::string prompt = "Enter command-> ";
  const std::string announcement = "Playing MP3 music /music/song1.mp3\n";
  const std::string closing = "\nFinished playing /music/song1.mp3\n" + prompt;

  // Another program, such as a script that starts the Windows build under Wine.
  const char* program = argc > 2 ? argv[2] : JUKEBOX_PROGRAM;
  ChildProcess child(program);
  child.readUntil(prompt, milliseconds(10000));
  child.send("lib add song1 singer1 /music/song1.mp3 MP3\n");
  child.readUntil(prompt, milliseconds(10000));

  std::printf("play  dot offsets from ideal, ms (dots 1..10)%*s total, ms\n", 26, "");
  double worstOffset = 0, minTotal = 1e9, maxTotal = 0;
  std::vector<double> meanOffsets;
  for (int play = 1; play <= plays; ++play) {
    std::vector<ChildProcess::Chunk> chunks;
    child.send("play song1\n");
    std::string got = child.readUntil(closing, milliseconds(10000), &chunks);
    if (got != announcement + std::string(10, '.') + closing) {
      std::fprintf(stderr, "unexpected output of play %d: %s\n", play, got.c_str());
      return 1;
    }
    // Walk the reads: the announcement's arrival is time zero; a dot arrives
    // with the read that holds it.
    harness::Clock::time_point start{}, end{};
    std::vector<double> offsets;
    std::size_t seen = 0;
    for (const ChildProcess::Chunk& chunk : chunks) {
      for (std::size_t i = 0; i < chunk.bytes.size(); ++i) {
        ++seen;
        if (seen == announcement.size()) start = chunk.at;
        if (seen > announcement.size() && seen <= announcement.size() + 10) {
          offsets.push_back(msBetween(start, chunk.at) - 100.0 * double(offsets.size() + 1));
        }
      }
      end = chunk.at;
    }
    const double total = msBetween(start, end);
    double sum = 0;
    std::printf("%4d ", play);
    for (double offset : offsets) {
      std::printf(" %+6.3f", offset);
      worstOffset = std::max(worstOffset, std::fabs(offset));
      sum += offset;
    }
    std::printf("   %9.3f\n", total);
    meanOffsets.push_back(sum / double(offsets.size()));
    minTotal = std::min(minTotal, total);
    maxTotal = std::max(maxTotal, total);
  }
  child.send("q\n");
  const int status = child.wait();

  std::printf("\nworst dot offset: %.3f ms (target: within 1 ms)\n", worstOffset);
  std::printf("play totals: %.3f to %.3f ms (target: 1000 +- 1 ms)\n", minTotal, maxTotal);
  std::printf("mean dot offset, first play %+.3f ms, last play %+.3f ms (drift %+.3f ms)\n",
              meanOffsets.front(), meanOffsets.back(), meanOffsets.back() - meanOffsets.front());
  return status;
}
