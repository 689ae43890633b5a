// Micro-benchmarks of the library's operations and of splitting a line into
// tokens, at 1,000 to 1,000,000 entries.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mlib/manager.h"
#include "shell/tokens.h"

namespace {

// Each benchmark builds its library or input from numbered entries before its timed loop or with
// timing paused, except the one for adding, where filling the library is the work measured. An
// entry follows entirely from its number, so a benchmark can work out the name held at a position
// without looking it up. The loops that remove an entry add one back in the same pass, which keeps
// the library at the size being reported.
mlib::MusicEntry entryNumber(std::int64_t i) {
  const std::string n = std::to_string(i);
  return {n, "song" + n, "singer" + n, "/music/song" + n + ".mp3", i % 2 ? "MP3" : "WMA"};
}

std::vector<mlib::MusicEntry> entriesOf(std::int64_t count) {
  std::vector<mlib::MusicEntry> entries;
  for (std::int64_t i = 0; i < count; ++i) entries.push_back(entryNumber(i));
  return entries;
}

mlib::MusicManager libraryOf(std::int64_t count) {
  mlib::MusicManager lib = mlib::NewMusicManager();
  for (std::int64_t i = 0; i < count; ++i) lib.Add(entryNumber(i));
  return lib;
}

// Gives 1,000, 10,000, 100,000 and 1,000,000 entries.
void sizes(benchmark::internal::Benchmark* b) { b->RangeMultiplier(10)->Range(1000, 1000000); }

// Amortized cost of one Add to a library of N entries (built from empty).
void BM_Add(benchmark::State& state) {
  // Made outside the loop so that building the strings is not counted as part of adding.
  const std::vector<mlib::MusicEntry> entries = entriesOf(state.range(0));
  for (auto _ : state) {
    mlib::MusicManager lib = mlib::NewMusicManager();
    for (const mlib::MusicEntry& e : entries) lib.Add(e);
    benchmark::DoNotOptimize(lib.Len());
  }
  // One pass adds N entries, so 50 passes at N = 1,000 count as 50,000 items and the rate is per
  // Add.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Add)->Apply(sizes)->Unit(benchmark::kMillisecond);

void BM_Get(benchmark::State& state) {
  const mlib::MusicManager lib = libraryOf(state.range(0));
  std::int64_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lib.Get(i)->Source.size());
    // Wraps before the position reaches Len, since Get's result is dereferenced unchecked.
    if (++i == lib.Len()) i = 0;
  }
}
BENCHMARK(BM_Get)->Apply(sizes);

void BM_Len(benchmark::State& state) {
  const mlib::MusicManager lib = libraryOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(lib.Len());
}
BENCHMARK(BM_Len)->Apply(sizes);

void BM_FindHitAtTheEnd(benchmark::State& state) {
  mlib::MusicManager lib = libraryOf(state.range(0));
  // Numbering starts at 0, so 1,000 entries end with song999.
  const std::string last = "song" + std::to_string(state.range(0) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(lib.Find(last));
}
BENCHMARK(BM_FindHitAtTheEnd)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void BM_FindMiss(benchmark::State& state) {
  mlib::MusicManager lib = libraryOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(lib.Find("no such song"));
}
BENCHMARK(BM_FindMiss)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// The first Find after N adds, which also indexes the N names.
void BM_FirstFindMiss(benchmark::State& state) {
  const std::vector<mlib::MusicEntry> entries = entriesOf(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    mlib::MusicManager lib = mlib::NewMusicManager();
    for (const mlib::MusicEntry& e : entries) lib.Add(e);
    state.ResumeTiming();
    benchmark::DoNotOptimize(lib.Find("no such song"));
  }
}
// The count is fixed because paused time does not count towards the benchmark's minimum time, and
// a free choice could rebuild a million entries very many times.
BENCHMARK(BM_FirstFindMiss)->Apply(sizes)->Iterations(20)->Unit(benchmark::kMicrosecond);

// Remove then Add again, so that the library keeps its size.
void BM_RemoveAtTheFront(benchmark::State& state) {
  mlib::MusicManager lib = libraryOf(state.range(0));
  const mlib::MusicEntry e = entryNumber(0);
  for (auto _ : state) {
    lib.Remove(0);
    lib.Add(e);
  }
}
BENCHMARK(BM_RemoveAtTheFront)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void BM_RemoveAtTheBack(benchmark::State& state) {
  mlib::MusicManager lib = libraryOf(state.range(0));
  const mlib::MusicEntry e = entryNumber(0);
  for (auto _ : state) {
    lib.Remove(lib.Len() - 1);
    lib.Add(e);
  }
}
BENCHMARK(BM_RemoveAtTheBack)->Apply(sizes);

// Remove at a random position then Add again, Find of the name then removed:
// the removed entry's name is found missing, and its index entry dropped.
void BM_RemoveAnywhereThenFind(benchmark::State& state) {
  mlib::MusicManager lib = libraryOf(state.range(0));
  // A fixed seed repeats the same positions on every run; it must not be zero, because these
  // shifts and xors would then yield zero forever.
  std::uint64_t random = 88172645463325252ULL;
  // Numbers from N upwards are unused, so each added name is new and the Find after a Remove
  // cannot hit a duplicate.
  std::int64_t added = state.range(0);
  for (auto _ : state) {
    random ^= random << 13;
    random ^= random >> 7;
    random ^= random << 17;
    const std::int64_t at =
        static_cast<std::int64_t>(random % static_cast<std::uint64_t>(lib.Len()));
    // Copied before the Remove, because the name is still needed once its entry is gone.
    const std::string name(lib.Get(at)->Name);
    lib.Remove(at);
    benchmark::DoNotOptimize(lib.Find(name));
    lib.Add(entryNumber(added++));
  }
}
BENCHMARK(BM_RemoveAnywhereThenFind)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void BM_SplitTokens(benchmark::State& state) {
  const std::string line = "lib add song123456 singer98765 /music/song123456.mp3 MP3";
  for (auto _ : state) {
    shell::Tokens tokens = shell::splitTokens(line);
    // The line has six words, so index 5 is the last, MP3.
    benchmark::DoNotOptimize(tokens[5].data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_SplitTokens);

}  // namespace

BENCHMARK_MAIN();
