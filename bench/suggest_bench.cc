// What a key costs the line editor with suggestions and colours on, at a
// library of 10 entries and of 1,000,000, with 1,000 lines in the history:
// keys typed one at a time into the shared editor (each drawn before the
// next comes, as a person types), the processor time of the keys divided by
// their number. Each key draws the line: its colours (the words marked),
// the suggestion (the history's newest line with the line as its prefix,
// else the first name with the word's prefix, from the names kept in
// order), and the bytes of the difference.
//
// Usage: jukebox_suggest_bench [LINES]  (LINES typed per library size, 2,000
// by default). Prints a table and whether the target is met: at most 1 ms of
// processor time a key at 1,000,000 entries, and at most twice the time a
// key takes at 10.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <string>

#include "console/memory_stream.h"
#include "editor/frontend_fixture.h"
#include "editor/reader.h"
#include "editor/session_hints.h"
#include "mp/clock.h"
#include "shell/completion.h"
#include "shell/session.h"

namespace {

double processorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A clock that never waits: nothing is played here.
class NoClock final : public mp::Clock {
 public:
  time_point now() override { return {}; }
  bool sleepUntil(time_point) override { return true; }
};

std::string nameOf(std::size_t i) { return "song" + std::to_string(i * 7919 % 1000003); }

struct Figures {
  double perKey;  // seconds of processor time
  std::size_t keys;
};

Figures measure(std::size_t entries, std::size_t lines) {
  console::StringOutput out;
  NoClock clock;
  shell::Session session(out, clock);
  shell::NameOrder names;
  session.names = &names;
  for (std::size_t i = 0; i < entries; ++i) {
    const std::string name = nameOf(i);
    names.add(name);
    session.lib.Add(mlib::MusicEntry{std::to_string(i + 1), name, "artist", "/s", "MP3"});
  }
  editor::SessionHints hints(session);
  // 1,000 lines entered first, then the lines typed a key at a time.
  std::deque<editor::fixture::ScriptedFrontend::Item> script;
  for (std::size_t i = 0; i < 1000; ++i) {
    script.push_back(editor::fixture::ScriptedFrontend::bytes("play " + nameOf(i * 13) + "\r"));
  }
  std::mt19937 random(7);
  std::size_t keys = 0;
  for (std::size_t line = 0; line < lines; ++line) {
    const std::string typed = "play " + nameOf(random() % (entries + 1)).substr(0, 7);
    for (const char c : typed) {
      script.push_back(editor::fixture::ScriptedFrontend::bytes(std::string(1, c)));
      script.push_back(editor::fixture::ScriptedFrontend::pause());
      ++keys;
    }
    script.push_back(editor::fixture::ScriptedFrontend::bytes("\x15"));  // Ctrl-U
    script.push_back(editor::fixture::ScriptedFrontend::pause());
    ++keys;
  }
  editor::fixture::ScriptedFrontend frontend(std::move(script), 80);
  const shell::Completer complete = [&](std::string_view t) {
    return shell::complete(t, session.lib);
  };
  editor::Reader reader(frontend, out, complete, true, &hints);
  // The history's lines.
  for (std::size_t i = 0; i < 1000; ++i) reader.readLine("> ");
  const double start = processorSeconds();
  reader.readLine("> ");  // every typed key, to the end of the script
  return {(processorSeconds() - start) / static_cast<double>(keys), keys};
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t lines = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 2000;
  const Figures small = measure(10, lines), large = measure(1000000, lines);
  std::printf("A key typed with suggestions and colours, 1,000 lines in the history\n");
  std::printf("%12s %10s %16s\n", "entries", "keys", "per key (us CPU)");
  std::printf("%12s %10zu %16.1f\n", "10", small.keys, small.perKey * 1e6);
  std::printf("%12s %10zu %16.1f\n", "1,000,000", large.keys, large.perKey * 1e6);
  const bool met = large.perKey <= 1e-3 && large.perKey <= 2 * small.perKey;
  std::printf("ratio 1,000,000 / 10: %.2f (target <= 2), at 1,000,000: %.1f us (target <= 1,000)\n",
              large.perKey / small.perKey, large.perKey * 1e6);
  std::printf("%s\n", met ? "target met" : "target missed");
  return met ? 0 : 1;
}
