// Scripted sessions through the built console, against the floor: a minimal
// C program that reads the same script in 64 KiB blocks and makes exactly
// the writes the console must make for it (one per prompt and per output
// line), with no parsing. Runs console and floor alternately, prints the
// median times, their ratio, how the cost per line grows with the library,
// and the console's resident memory; every figure beside its target.
//
// Usage: jukebox_script_bench [rounds [filter]]   (default 9: on a machine
// whose speed swings between runs, one round's ratio can lie 0.3 from the
// next; with a filter, only the growth scripts whose name holds it)
//        jukebox_script_bench --against OTHER_PROGRAM [rounds [filter]]   (default 15)
// Standard output of both programs goes to a regular file in the work folder
// (a transcript, as a user scripting the console would keep it).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "testing/expected_output.h"

namespace {

constexpr std::string_view kPrompt = expected::kPrompt;

// A script and the writes the console must make for it.
struct Script {
  std::string name;
  std::string input;
  std::vector<std::string> writes;
  std::size_t entries = 0;  // entries in the library at the end

  void line(std::string text) {
    input += text + "\n";
    writes.emplace_back(kPrompt);
  }
  void reply(std::string text) { writes.push_back(text + "\n"); }
};

Script startScript(std::string name) {
  Script s{std::move(name), {}, {std::string(expected::kBanner)}, 0};
  return s;
}

void quit(Script& s) { s.line("q"); }

class Words {
 public:
  // A word of 3 to 21 letters and digits.
  std::string next() {
    std::string w(std::uniform_int_distribution<int>(3, 21)(rng_), ' ');
    for (char& c : w) c = kAlphabet[std::uniform_int_distribution<int>(0, 35)(rng_)];
    return w;
  }

 private:
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::mt19937_64 rng_{20261222};
};

struct Entry {
  std::string name, artist, source, type;
};

void add(Script& s, std::vector<Entry>& lib, Words& words) {
  Entry e{words.next(), words.next(), words.next(), words.next()};
  s.line("lib add " + e.name + " " + e.artist + " " + e.source + " " + e.type);
  lib.push_back(std::move(e));
}

void list(Script& s, const std::vector<Entry>& lib) {
  s.line("lib list");
  for (std::size_t i = 0; i < lib.size(); ++i) {
    const Entry& e = lib[i];
    s.reply(std::to_string(i + 1) + " : " + e.name + " " + e.artist + " " + e.source + " " +
            e.type);
  }
}

void playMissing(Script& s, std::size_t n) {
  // Generated words hold only letters and digits, so no entry bears this name.
  const std::string name = "missing" + std::to_string(n) + "_";
  s.line("play " + name);
  s.reply("The music " + name + " does not exist");
}

// A script named `name` that begins with `n` adds of random words.
Script startWithAdds(std::string name, std::size_t n) {
  Script s = startScript(std::move(name));
  Words words;
  std::vector<Entry> lib;
  for (std::size_t i = 0; i < n; ++i) add(s, lib, words);
  s.entries = lib.size();
  return s;
}

Script addsScript(std::size_t count) {
  Script s = startWithAdds("1,000,000 adds", count);
  quit(s);
  return s;
}

// The adds, then as many commands again that change nothing.
Script addsThenIdleScript(std::size_t count) {
  Script s = startWithAdds("1,000,000 adds, then 1,000,000 lines that add nothing", count);
  for (std::size_t i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0:
        s.line("lib remove " + std::to_string(count + i));
        break;
      case 1:
        s.line("lib add too few words");
        s.reply("USAGE: lib add <name><artist><source><type>");
        break;
      case 2:
        s.line("lib remove x");
        s.reply("USAGE: lib remove <name>");
        break;
      case 3:
        s.line("hello");
        s.reply("Unrecognized command: hello");
        break;
    }
  }
  quit(s);
  return s;
}

Script listHeavyScript() {
  Script s = startScript("20,000 adds, 50 lists, 2,000 plays of missing names");
  Words words;
  std::vector<Entry> lib;
  for (int i = 0; i < 20000; ++i) add(s, lib, words);
  for (int round = 0; round < 50; ++round) {
    list(s, lib);
    for (int p = 0; p < 40; ++p) playMissing(s, static_cast<std::size_t>(round * 40 + p));
  }
  quit(s);
  s.entries = lib.size();
  return s;
}

// 1000000 as "1,000,000".
std::string count(std::size_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// N adds, then N removals of the first entry.
Script removeFrontScript(std::size_t n) {
  Script s = startWithAdds(count(n) + " adds, then " + count(n) + " lib remove 0", n);
  for (std::size_t i = 0; i < n; ++i) s.line("lib remove 0");
  s.entries = 0;
  quit(s);
  return s;
}

// N adds, then N plays of names that no entry bears.
Script missingNamesScript(std::size_t n) {
  Script s = startWithAdds(count(n) + " adds, then " + count(n) + " plays of missing names", n);
  for (std::size_t i = 0; i < n; ++i) playMissing(s, i);
  quit(s);
  return s;
}

// N adds of a hundred names in turn, of types that are not playable, then
// a removal of the first entry and a play of its name, alternately: each
// play finds the next entry of that name, a hundred positions on, and is
// refused at once; the last hundred find none.
Script sharedNamesScript(std::size_t n) {
  Script s = startScript(count(n) + " adds of 100 names, then remove 0 and play, alternately");
  Words words;
  std::vector<std::string> types;
  for (std::size_t i = 0; i < n; ++i) {
    const std::string name = "song" + std::to_string(i % 100);
    types.push_back(words.next());  // lower case: never MP3 or WMA
    s.line("lib add " + name + " " + words.next() + " " + words.next() + " " + types.back());
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::string name = "song" + std::to_string(i % 100);
    s.line("lib remove 0");
    s.line("play " + name);
    if (i + 100 < n) {
      s.reply("Unsupported music type " + types[i + 100]);
    } else {
      s.reply("The music " + name + " does not exist");
    }
  }
  quit(s);
  return s;
}

// The live entries of a script's library, by the order of their adds: the
// k-th live one in O(log n) (a Fenwick tree of live flags), and the first
// live one of a name.
class LiveEntries {
 public:
  explicit LiveEntries(const std::vector<Entry>& lib) : lib_(lib), tree_(lib.size() + 1) {
    for (std::size_t i = 0; i < lib.size(); ++i) {
      for (std::size_t node = i + 1; node <= lib.size(); node += node & (~node + 1)) ++tree_[node];
      byName_[lib[i].name].insert(i);
    }
    live_ = lib.size();
  }

  std::size_t size() const { return live_; }

  // Removes the entry at `position` among the live ones.
  void remove(std::size_t position) {
    std::size_t node = 0, left = position;
    for (std::size_t step = std::bit_floor(tree_.size() - 1); step != 0; step >>= 1) {
      if (node + step < tree_.size() && tree_[node + step] <= left) {
        node += step;
        left -= tree_[node];
      }
    }
    for (std::size_t n = node + 1; n < tree_.size(); n += n & (~n + 1)) --tree_[n];
    byName_[lib_[node].name].erase(node);
    --live_;
  }

  // The first live entry named `name`, or nullptr.
  const Entry* first(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() || it->second.empty() ? nullptr : &lib_[*it->second.begin()];
  }

 private:
  const std::vector<Entry>& lib_;
  std::vector<std::size_t> tree_;
  std::unordered_map<std::string, std::set<std::size_t>> byName_;
  std::size_t live_ = 0;
};

// N adds, then N/2 removals at random live positions; with `plays`, then
// N/2 plays of the names of random entries once added (their types are not
// playable, so a play that finds its name is answered at once).
Script randomScript(std::size_t n, bool plays) {
  Script s = startScript(count(n) + " adds, then " + count(n / 2) + " lib remove at random" +
                         (plays ? ", then " + count(n / 2) + " plays of random names" : ""));
  Words words;
  std::vector<Entry> lib;
  for (std::size_t i = 0; i < n; ++i) add(s, lib, words);
  LiveEntries live(lib);
  std::mt19937_64 rng(n);
  for (std::size_t i = 0; i < n / 2; ++i) {
    const std::size_t position =
        std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
    s.line("lib remove " + std::to_string(position));
    live.remove(position);
  }
  for (std::size_t i = 0; plays && i < n / 2; ++i) {
    const std::string& name = lib[std::uniform_int_distribution<std::size_t>(0, n - 1)(rng)].name;
    s.line("play " + name);
    if (const Entry* found = live.first(name)) {
      s.reply("Unsupported music type " + found->type);
    } else {
      s.reply("The music " + name + " does not exist");
    }
  }
  s.entries = live.size();
  quit(s);
  return s;
}
Script randomRemovalsScript(std::size_t n) { return randomScript(n, false); }
Script randomPlaysScript(std::size_t n) { return randomScript(n, true); }

// Adds and removals that keep the library at a few entries, with plays of
// names present and missing: its memory must not grow with its length.
Script smallLibraryScript(std::size_t n) {
  Script s = startScript(count(n) + " lines that keep the library small");
  Words words;
  std::vector<Entry> lib;
  for (std::size_t i = 0; i < n / 4; ++i) {
    add(s, lib, words);
    s.line("play " + lib.back().name);
    s.reply("Unsupported music type " + lib.back().type);
    playMissing(s, i);
    s.line("lib remove 0");
  }
  quit(s);
  return s;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The floor's units: each write as a 4-byte little-endian length and its bytes.
std::string units(const Script& s) {
  std::string out;
  for (const std::string& w : s.writes) {
    auto n = static_cast<std::uint32_t>(w.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(n >> (8 * i)));
    out += w;
  }
  return out;
}

struct Timing {
  double seconds;
  int status;
};

// Runs the program with `in` as its standard input and `out` as its standard
// output. posix_spawn, not fork: a fork of this large process would cost
// page tables and count this process's memory in the child's peak.
Timing run(const std::vector<std::string>& argv, const std::string& in, const std::string& out) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::perror(args[0]);
    std::exit(1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return {seconds, WIFEXITED(status) ? WEXITSTATUS(status) : 128};
}

// The peak resident memory of the program over one run, in KiB. It is taken
// through a fresh, small copy of this benchmark (the --peak mode below) that
// forks and waits for the program: a child's peak counts what its parent
// held, so the program must not start as a child of this large process.
long peakKb(const std::string& program, const std::string& in, const std::string& out) {
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = 0;
  const std::string report = out + ".peak";
  Timing t = run({self, "--peak", program}, in, report);
  if (t.status != 0) return -1;
  return std::atol(readFile(report).c_str());
}

// --peak PROGRAM: runs PROGRAM with this process's standard input, its output
// thrown away, and prints its peak resident memory in KiB.
int peakMode(const char* program) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl(program, program, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// What the program holds when it has carried out every line of `s` but
// the quit word and waits for the next line: its resident memory then, and
// its peak, both in KiB, read from /proc while it waits.
struct Resident {
  long nowKb, peakKb;
};

long statusKb(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  }
  return -1;
}

Resident residentWhileWaiting(const Script& s, const std::string& dir) {
  std::string input = s.input;
  input.resize(input.size() - 2);  // without the quit word
  std::size_t expectedBytes = 0;
  for (const std::string& w : s.writes) expectedBytes += w.size();
  const std::string out = dir + "/waiting.out";
  int pipeFds[2];
  if (pipe(pipeFds) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* args[] = {const_cast<char*>(JUKEBOX_PROGRAM), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args, environ) != 0) std::exit(1);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[0]);
  for (std::size_t at = 0; at < input.size();) {
    const ssize_t n = write(pipeFds[1], input.data() + at, input.size() - at);
    if (n <= 0) std::exit(1);
    at += static_cast<std::size_t>(n);
  }
  // Every reply is in once the output holds all but the quit word's effects.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  struct stat st {};
  while (stat(out.c_str(), &st) != 0 || static_cast<std::size_t>(st.st_size) < expectedBytes) {
    if (std::chrono::steady_clock::now() > deadline) std::exit(1);
    usleep(1000);
  }
  const Resident r{statusKb(pid, "VmRSS:"), statusKb(pid, "VmHWM:")};
  close(pipeFds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  std::remove(out.c_str());
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Result {
  double console, floor;  // median times
  double ratio;           // the median of the rounds' ratios
  long peakKb;            // the console's
};

// Runs console and floor alternately `rounds` times; checks that both wrote
// exactly the expected transcript.
Result compare(const Script& s, const std::string& dir, int rounds) {
  const std::string in = dir + "/script.in", unitsPath = dir + "/script.units";
  const std::string outConsole = dir + "/console.out", outFloor = dir + "/floor.out";
  writeFile(in, s.input);
  writeFile(unitsPath, units(s));
  std::string expected;
  for (const std::string& w : s.writes) expected += w;
  std::vector<double> console, floor, ratios;
  for (int r = 0; r < rounds; ++r) {
    // Each run writes a new file: truncating the last run's transcript, whose
    // pages may still be on their way to the disk, is no part of either time.
    std::remove(outConsole.c_str());
    std::remove(outFloor.c_str());
    Timing c = run({JUKEBOX_PROGRAM}, in, outConsole);
    Timing f = run({JUKEBOX_FLOOR, unitsPath}, in, outFloor);
    if (c.status != 0 || f.status != 0 ||
        (r == 0 && (readFile(outConsole) != expected || readFile(outFloor) != expected))) {
      std::fprintf(stderr, "%s: a transcript differs from the expected one (see %s)\n",
                   s.name.c_str(), dir.c_str());
      std::exit(1);
    }
    console.push_back(c.seconds);
    floor.push_back(f.seconds);
    ratios.push_back(c.seconds / f.seconds);
  }
  return {median(console), median(floor), median(ratios), peakKb(JUKEBOX_PROGRAM, in, outConsole)};
}

// --against OTHER [rounds]: runs this build's console and OTHER, another
// build, alternately over the same scripts, and prints the median of the
// rounds' ratios of OTHER's time to this one's: how much a variant costs.
int againstMode(const char* other, int rounds, std::string_view filter) {
  char dirTemplate[] = "/tmp/jukebox-bench-XXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  const std::string in = dir + "/script.in", outThis = dir + "/this.out",
                    outOther = dir + "/other.out";
  std::printf(
      "%d rounds of this console then %s; the median of the rounds' ratios other / this\n\n",
      rounds, other);
  using Make = Script (*)();
  for (Make make : std::initializer_list<Make>{
           [] { return addsScript(1000000); }, listHeavyScript,
           [] { return missingNamesScript(100000); }, [] { return removeFrontScript(100000); },
           [] { return sharedNamesScript(100000); }, [] { return randomRemovalsScript(1000000); },
           [] { return randomPlaysScript(1000000); }}) {
    const Script s = make();
    if (!filter.empty() && s.name.find(filter) == std::string::npos) continue;
    writeFile(in, s.input);
    std::string expected;
    for (const std::string& w : s.writes) expected += w;
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
      std::remove(outThis.c_str());
      std::remove(outOther.c_str());
      const Timing a = run({JUKEBOX_PROGRAM}, in, outThis);
      const Timing b = run({other}, in, outOther);
      if (a.status != 0 || b.status != 0 ||
          (r == 0 && (readFile(outThis) != expected || readFile(outOther) != expected))) {
        std::fprintf(stderr, "%s: a transcript differs from the expected one (see %s)\n",
                     s.name.c_str(), dir.c_str());
        return 1;
      }
      ratios.push_back(b.seconds / a.seconds);
    }
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%-62s other / this %.3f (lowest %.3f, highest %.3f)\n", s.name.c_str(),
                median(ratios), sorted.front(), sorted.back());
  }
  for (const std::string& f : {in, outThis, outOther}) std::remove(f.c_str());
  rmdir(dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--peak") return peakMode(argv[2]);
  if (argc >= 3 && std::string_view(argv[1]) == "--against")
    return againstMode(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 15,
                       argc > 4 ? argv[4] : "");
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  // With a filter, only the growth scripts whose name holds it, and no memory rows.
  const std::string_view filter = argc > 2 ? argv[2] : "";
  auto selected = [filter](const Script& s) {
    return filter.empty() || s.name.find(filter) != std::string::npos;
  };
  char dirTemplate[] = "/tmp/jukebox-bench-XXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  std::printf(
      "%d rounds of a console run then a floor run; times are medians, the ratio is the median of\n"
      "the rounds' ratios; transcripts written to a file in %s\n\n",
      rounds, dir.c_str());
  bool allMet = true;
  auto verdict = [&allMet](bool met) {
    allMet = allMet && met;
    return met ? "ok" : "MISSED";
  };
  auto finish = [&] {
    for (const char* f :
         {"/script.in", "/script.units", "/console.out", "/floor.out", "/console.out.peak"}) {
      std::remove((dir + f).c_str());
    }
    rmdir(dir.c_str());
    std::printf("\n%s\n", allMet ? "every target met" : "some target MISSED");
    return 0;
  };
  auto measure = [&](const Script& s, double target) {
    const Result r = compare(s, dir, rounds);
    std::printf(
        "%-62s console %8.3f ms  floor %8.3f ms  ratio %.3f (of medians %.3f)  target <= %.2f %s\n",
        s.name.c_str(), r.console * 1e3, r.floor * 1e3, r.ratio, r.console / r.floor, target,
        verdict(r.ratio <= target));
    return r;
  };

  const Script adds = addsScript(filter.empty() ? 1000000 : 0);
  Result addsResult{};
  if (filter.empty()) {
    addsResult = measure(adds, 1.30);
    measure(listHeavyScript(), 1.05);
    Script startUp = startScript("start-up: q alone");
    quit(startUp);
    measure(startUp, 1.5);
  }

  // Scripts whose cost per line must not grow with the library.
  std::printf("\n");
  struct Growth {
    std::string name;
    double perLineSmall, perLineLarge;
  };
  std::vector<Growth> growths;
  for (Script (*make)(std::size_t) : {removeFrontScript, missingNamesScript, sharedNamesScript,
                                      randomRemovalsScript, randomPlaysScript}) {
    if (!selected(make(0))) continue;
    double perLine[2];
    std::string name;
    for (int large = 0; large < 2; ++large) {
      const Script s = make(large ? 1000000 : 100000);
      const Result r = measure(s, 1.5);
      perLine[large] = r.console / double(s.writes.size());
      name = s.name;
    }
    for (std::size_t at; (at = name.find("1,000,000")) != std::string::npos;)
      name.replace(at, 9, "N");
    for (std::size_t at; (at = name.find("500,000")) != std::string::npos;)
      name.replace(at, 7, "N/2");
    growths.push_back({name, perLine[0], perLine[1]});
  }
  std::printf(
      "\nconsole's cost per line at N = 100,000 and N = 1,000,000 (target: ratio <= 1.25):\n");
  for (const Growth& g : growths) {
    const double ratio = g.perLineLarge / g.perLineSmall;
    std::printf("  %-58s %7.1f ns  %7.1f ns  ratio %.3f %s\n", g.name.c_str(), g.perLineSmall * 1e9,
                g.perLineLarge * 1e9, ratio, verdict(ratio <= 1.25));
  }

  if (!filter.empty()) return finish();

  // Memory.
  const double perEntry = double(addsResult.peakKb) * 1024 / double(adds.entries);
  std::printf(
      "\npeak resident memory at %s entries: %ld KiB, %.1f bytes per entry (target <= 150) %s\n",
      count(adds.entries).c_str(), addsResult.peakKb, perEntry, verdict(perEntry <= 150));
  const Script found = missingNamesScript(1000000);
  const Resident withIndex = residentWhileWaiting(found, dir);
  const double perIndexed = double(withIndex.peakKb) * 1024 / double(found.entries);
  std::printf(
      "  and with every name indexed (%s): %ld KiB, %.1f bytes per entry (target <= 150) %s\n",
      found.name.c_str(), withIndex.peakKb, perIndexed, verdict(perIndexed <= 150));
  const Resident emptied = residentWhileWaiting(removeFrontScript(1000000), dir);
  std::printf(
      "resident once those 1,000,000 entries are removed again: %ld KiB of a peak of %ld KiB "
      "(target: most given back) %s\n",
      emptied.nowKb, emptied.peakKb, verdict(emptied.nowKb * 4 <= emptied.peakKb));
  const Script shortRun = smallLibraryScript(200000), longRun = smallLibraryScript(2000000);
  const Resident small = residentWhileWaiting(shortRun, dir);
  const Resident smallLong = residentWhileWaiting(longRun, dir);
  std::printf("peak over %s: %ld KiB; over 2,000,000: %ld KiB (%+ld KiB) %s\n",
              shortRun.name.c_str(), small.peakKb, smallLong.peakKb,
              smallLong.peakKb - small.peakKb, verdict(smallLong.peakKb - small.peakKb <= 1024));
  const Resident idle = residentWhileWaiting(addsThenIdleScript(1000000), dir);
  std::printf("after 1,000,000 more lines that add nothing: %ld KiB (%+ld KiB) %s\n", idle.peakKb,
              idle.peakKb - addsResult.peakKb, verdict(idle.peakKb - addsResult.peakKb <= 1024));

  return finish();
}
