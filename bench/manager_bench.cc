// Micro-benchmarks of the library's operations and of splitting a line into
// tokens, at 1,000 to 1,000,000 entries.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "main/tokens.h"
#include "mlib/manager.h"

namespace {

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

void sizes(benchmark::internal::Benchmark* b) { b->RangeMultiplier(10)->Range(1000, 1000000); }

// Amortized cost of one Add to a library of N entries (built from empty).
void BM_Add(benchmark::State& state) {
  const std::vector<mlib::MusicEntry> entries = entriesOf(state.range(0));
  for (auto _ : state) {
    mlib::MusicManager lib = mlib::NewMusicManager();
    for (const mlib::MusicEntry& e : entries) lib.Add(e);
    benchmark::DoNotOptimize(lib.Len());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Add)->Apply(sizes)->Unit(benchmark::kMillisecond);

void BM_Get(benchmark::State& state) {
  const mlib::MusicManager lib = libraryOf(state.range(0));
  std::int64_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lib.Get(i)->Source.size());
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
  const mlib::MusicManager lib = libraryOf(state.range(0));
  const std::string last = "song" + std::to_string(state.range(0) - 1);
  for (auto _ : state) benchmark::DoNotOptimize(lib.Find(last));
}
BENCHMARK(BM_FindHitAtTheEnd)->Apply(sizes)->Unit(benchmark::kMicrosecond);

void BM_FindMiss(benchmark::State& state) {
  const mlib::MusicManager lib = libraryOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(lib.Find("no such song"));
}
BENCHMARK(BM_FindMiss)->Apply(sizes)->Unit(benchmark::kMicrosecond);

// The first Find after N adds, which also hashes the N names.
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

void BM_SplitTokens(benchmark::State& state) {
  const std::string line = "lib add song123456 singer98765 /music/song123456.mp3 MP3";
  jukebox::TokenSplitter splitter;
  for (auto _ : state) {
    jukebox::Tokens tokens = splitter.split(line);
    benchmark::DoNotOptimize(tokens.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}
BENCHMARK(BM_SplitTokens);

}  // namespace

BENCHMARK_MAIN();
