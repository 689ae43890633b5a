// Scripted sessions through the built console, against the physical floor:
// a minimal C program that reads the same script in 64 KiB blocks and writes
// the expected transcript in 64 KiB blocks (floor.c), with no parsing. Both
// run through pipes, as `cat script | program | cat >/dev/null`. Runs console
// and floor alternately, prints the median times, their ratio, how the cost
// per line grows with the library, and the console's resident memory; every
// figure beside its target.
//
// Usage: jukebox_script_bench [rounds [filter]]   (default 9: on a machine
// whose speed swings between runs, one round's ratio can lie 0.3 from the
// next; with a filter, only the scripts whose name holds it)
//        jukebox_script_bench --against OTHER_PROGRAM [rounds [filter]]   (default 15)
//        jukebox_script_bench --program PROGRAM ...   (any of the above, with PROGRAM
//        measured in place of this build's console, such as an earlier build)
// Before its timed rounds, each program's transcript of a script is written
// to a file and checked against the expected one.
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

// The console measured: this build's, or the one --program names.
const char* consoleProgram = JUKEBOX_PROGRAM;

// A script and the transcript the console must write for it.
struct Script {
  std::string name;
  std::string input;
  std::string output;
  std::size_t lines = 0;
  std::size_t entries = 0;  // entries in the library at the end

  void line(const std::string& text) {
    input += text;
    input += '\n';
    output += kPrompt;
    ++lines;
  }
  void reply(const std::string& text) {
    output += text;
    output += '\n';
  }
};

Script startScript(std::string name) {
  Script s{std::move(name), {}, std::string(expected::kBanner)};
  return s;
}

void quit(Script& s) { s.line("q"); }

// 1000000 as "1,000,000".
std::string count(std::size_t n) {
  std::string digits = std::to_string(n);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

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

Script addsScript(std::size_t n) {
  Script s = startWithAdds(count(n) + " adds", n);
  quit(s);
  return s;
}

// N adds, then one listing of all N.
Script listingScript(std::size_t n) {
  Script s = startScript(count(n) + " adds, then a listing of all " + count(n));
  Words words;
  std::vector<Entry> lib;
  for (std::size_t i = 0; i < n; ++i) add(s, lib, words);
  list(s, lib);
  s.entries = lib.size();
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

// A library of about 1,000 entries, then 4N lines that keep it so: an add,
// a play of a present name (its type is not playable, so it is answered at
// once), a play of a missing name and a removal at a random position, in
// turn.
Script mixedScript(std::size_t n) {
  Script s = startScript(count(4 * n) + " mixed lines on a library of 1,000 entries");
  Words words;
  std::vector<Entry> lib;
  for (int i = 0; i < 1000; ++i) add(s, lib, words);
  std::mt19937_64 rng(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    add(s, lib, words);
    const Entry& present = lib[std::uniform_int_distribution<std::size_t>(0, lib.size() - 1)(rng)];
    s.line("play " + present.name);
    // The first entry of that name: names are random words, so nearly always this one.
    const Entry* first = &present;
    for (const Entry& e : lib) {
      if (e.name == present.name) {
        first = &e;
        break;
      }
    }
    s.reply("Unsupported music type " + first->type);
    playMissing(s, i);
    const std::size_t position = std::uniform_int_distribution<std::size_t>(0, lib.size() - 1)(rng);
    s.line("lib remove " + std::to_string(position));
    lib.erase(lib.begin() + static_cast<std::ptrdiff_t>(position));
  }
  s.entries = lib.size();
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

struct Timing {
  double seconds;
  int status;
  double cpuSeconds;  // the program's processor time, user and system, all its threads
};

pid_t spawn(const std::vector<std::string>& argv, int in, int out, const std::vector<int>& closed) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  for (int fd : closed) posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
    std::perror(args[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int statusOf(pid_t pid, double* cpuSeconds = nullptr) {
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (cpuSeconds != nullptr) {
    *cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Runs `cat in | argv | cat >out` and times it from the first start to the
// last end. posix_spawn, not fork: a fork of this large process would cost
// page tables and count this process's memory in the child's peak.
Timing run(const std::vector<std::string>& argv, const std::string& in,
           const std::string& out = "/dev/null") {
  const int input = open(in.c_str(), O_RDONLY);
  const int output = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  int toProgram[2], fromProgram[2];
  if (input < 0 || output < 0 || pipe(toProgram) != 0 || pipe(fromProgram) != 0) std::exit(1);
  const std::vector<int> all = {input,        output,         toProgram[0],
                                toProgram[1], fromProgram[0], fromProgram[1]};
  const auto start = std::chrono::steady_clock::now();
  const pid_t feeder = spawn({"/bin/cat"}, input, toProgram[1], all);
  const pid_t program = spawn(argv, toProgram[0], fromProgram[1], all);
  const pid_t drain = spawn({"/bin/cat"}, fromProgram[0], output, all);
  for (int fd : all) close(fd);
  statusOf(feeder);
  double cpuSeconds = 0;
  const int status = statusOf(program, &cpuSeconds);
  statusOf(drain);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return {seconds, status, cpuSeconds};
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
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* args[] = {self, const_cast<char*>("--peak"), const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self, &actions, nullptr, args, environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  if (statusOf(pid) != 0) return -1;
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
  // Every reply is in once the output holds all but the quit word's effects.
  const std::size_t expectedBytes = s.output.size();
  const std::string out = dir + "/waiting.out";
  int pipeFds[2];
  if (pipe(pipeFds) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* args[] = {const_cast<char*>(consoleProgram), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args, environ) != 0) std::exit(1);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[0]);
  for (std::size_t at = 0; at < input.size();) {
    const ssize_t n = write(pipeFds[1], input.data() + at, input.size() - at);
    if (n <= 0) std::exit(1);
    at += static_cast<std::size_t>(n);
  }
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

// Checks that `argv` writes exactly `expected` for the script in `in`.
bool writesTheTranscript(const std::vector<std::string>& argv, const std::string& in,
                         const std::string& out, const std::string& expected) {
  const Timing t = run(argv, in, out);
  const bool same = t.status == 0 && readFile(out) == expected;
  std::remove(out.c_str());
  return same;
}

// Runs `a` and `b` once each over `in`, `a` first in even rounds and `b`
// first in odd ones, so that whatever the order within a round does to its
// runs falls on both alike (in a fixed order, this build against a copy of
// itself gave 1.122 and 1.075 over 11 rounds; in turns, 0.977 and 1.018).
std::pair<Timing, Timing> runInTurn(int round, const std::vector<std::string>& a,
                                    const std::vector<std::string>& b, const std::string& in) {
  if (round % 2 != 0) {
    const Timing second = run(b, in);
    return {run(a, in), second};
  }
  const Timing first = run(a, in);
  return {first, run(b, in)};
}

// Runs console and floor (or, with a floor of its own, `floorArgv`)
// in turn `rounds` times, after checking that both write exactly the
// expected transcript.
Result compare(const Script& s, const std::string& dir, int rounds,
               std::vector<std::string> floorArgv = {}) {
  const std::string in = dir + "/script.in", transcript = dir + "/script.out";
  const std::string out = dir + "/check.out";
  writeFile(in, s.input);
  writeFile(transcript, s.output);
  if (floorArgv.empty()) floorArgv = {JUKEBOX_FLOOR, transcript};
  if (!writesTheTranscript({consoleProgram}, in, out, s.output) ||
      (floorArgv[0] == JUKEBOX_FLOOR && !writesTheTranscript(floorArgv, in, out, s.output))) {
    std::fprintf(stderr, "%s: a transcript differs from the expected one (see %s)\n",
                 s.name.c_str(), dir.c_str());
    std::exit(1);
  }
  std::vector<double> console, floor, ratios;
  for (int r = 0; r < rounds; ++r) {
    const auto [c, f] = runInTurn(r, {consoleProgram}, floorArgv, in);
    if (c.status != 0 || f.status != 0) {
      std::fprintf(stderr, "%s: a run failed\n", s.name.c_str());
      std::exit(1);
    }
    console.push_back(c.seconds);
    floor.push_back(f.seconds);
    ratios.push_back(c.seconds / f.seconds);
  }
  return {median(console), median(floor), median(ratios), peakKb(consoleProgram, in, out)};
}

// The scripts of the tables: each at N = 100,000 and N = 1,000,000, with its
// target against the floor at N = 1,000,000 (kNone: the adds alone have
// none, being the start of every other script) and the most its cost per
// line may grow between the two sizes.
constexpr double kNone = 0;
struct Kind {
  Script (*make)(std::size_t n);
  double target, growth;
};
const Kind kKinds[] = {
    {addsScript, kNone, 1.25},      {listingScript, 1.5, 1.25},
    {removeFrontScript, 1.5, 1.25}, {sharedNamesScript, 2.5, 1.25},
    {missingNamesScript, 3.0, 1.5}, {randomRemovalsScript, 3.5, 1.5},
    {randomPlaysScript, 3.5, 1.5},  {mixedScript, 2.5, 1.25},
};

// --against OTHER [rounds]: runs this build's console and OTHER, another
// build, alternately over the same scripts (at N = 1,000,000, the mixed one
// at N = 100,000), each first in every other round, and prints the median of
// the rounds' ratios of OTHER's time to this one's (how much a variant
// costs), of the wall time and of the program's processor time (user and
// system, all its threads). On one processor, run the whole benchmark under
// `taskset -c 0`: the pipelines it starts inherit that.
int againstMode(const char* other, int rounds, std::string_view filter) {
  char dirTemplate[] = "/tmp/jukebox-bench-XXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  const std::string in = dir + "/script.in", out = dir + "/check.out";
  std::printf(
      "%d rounds of this console and %s, each first in turn; the median of the rounds' ratios "
      "other / this\n\n",
      rounds, other);
  for (const Kind& kind : kKinds) {
    const Script s = kind.make(kind.make == mixedScript ? 100000 : 1000000);
    if (!filter.empty() && s.name.find(filter) == std::string::npos) continue;
    writeFile(in, s.input);
    if (!writesTheTranscript({consoleProgram}, in, out, s.output) ||
        !writesTheTranscript({other}, in, out, s.output)) {
      std::fprintf(stderr, "%s: a transcript differs from the expected one\n", s.name.c_str());
      return 1;
    }
    std::vector<double> ratios, cpuRatios, these, others;
    for (int r = 0; r < rounds; ++r) {
      const auto [a, b] = runInTurn(r, {consoleProgram}, {other}, in);
      ratios.push_back(b.seconds / a.seconds);
      cpuRatios.push_back(b.cpuSeconds / a.cpuSeconds);
      these.push_back(a.seconds);
      others.push_back(b.seconds);
    }
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "%-72s wall other / this %.3f (lowest %.3f, highest %.3f; this %.1f ms, other %.1f ms), "
        "processor %.3f\n",
        s.name.c_str(), median(ratios), sorted.front(), sorted.back(), median(these) * 1e3,
        median(others) * 1e3, median(cpuRatios));
  }
  std::remove(in.c_str());
  rmdir(dir.c_str());
  return 0;
}

// "1,000,000" and "4,000,000" (a size of the growth scripts) as "N" and "4N".
std::string generalName(std::string name) {
  for (const auto& [size, general] : {std::pair<std::string, std::string>{"4,000,000", "4N"},
                                      {"1,000,000", "N"},
                                      {"500,000", "N/2"}}) {
    for (std::size_t at; (at = name.find(size)) != std::string::npos;)
      name.replace(at, size.size(), general);
  }
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--program") {
    consoleProgram = argv[2];
    argv[2] = argv[0];
    argc -= 2;
    argv += 2;
  }
  if (argc == 3 && std::string_view(argv[1]) == "--peak") return peakMode(argv[2]);
  if (argc >= 3 && std::string_view(argv[1]) == "--against")
    return againstMode(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 15,
                       argc > 4 ? argv[4] : "");
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  // With a filter, only the scripts whose name holds it, and no memory rows.
  const std::string_view filter = argc > 2 ? argv[2] : "";
  char dirTemplate[] = "/tmp/jukebox-bench-XXXXXX";
  const std::string dir = mkdtemp(dirTemplate);
  std::printf(
      "%d rounds of a console run and a floor run, each first in turn, each as\n"
      "cat script | program | cat >/dev/null; times are medians, the ratio is the median of\n"
      "the rounds' ratios\n\n",
      rounds);
  bool allMet = true;
  auto verdict = [&allMet](bool met) {
    allMet = allMet && met;
    return met ? "ok" : "MISSED";
  };
  auto finish = [&] {
    for (const char* f : {"/script.in", "/script.out", "/check.out", "/check.out.peak"}) {
      std::remove((dir + f).c_str());
    }
    rmdir(dir.c_str());
    std::printf("\n%s\n", allMet ? "every target met" : "some target MISSED");
    return 0;
  };
  // Judged against `target` unless it is kNone.
  auto measure = [&](const Script& s, double target, std::vector<std::string> floorArgv = {}) {
    const Result r = compare(s, dir, rounds, std::move(floorArgv));
    std::printf("%-72s console %8.3f ms  floor %8.3f ms  ratio %.3f (of medians %.3f)  ",
                s.name.c_str(), r.console * 1e3, r.floor * 1e3, r.ratio, r.console / r.floor);
    if (target == kNone) {
      std::printf("no target\n");
    } else {
      std::printf("target <= %.2f %s\n", target, verdict(r.ratio <= target));
    }
    return r;
  };

  if (filter.empty()) {
    Script startUp = startScript("start-up: q alone, against /bin/true");
    quit(startUp);
    measure(startUp, 1.5, {"/bin/true"});
    std::printf("\n");
  }

  struct Growth {
    std::string name;
    double perLineSmall, perLineLarge, target;
  };
  std::vector<Growth> growths;
  Result addsResult{};
  std::size_t addsEntries = 0;
  for (const Kind& kind : kKinds) {
    if (!filter.empty() && kind.make(0).name.find(filter) == std::string::npos) continue;
    double perLine[2];
    std::string name;
    for (int large = 0; large < 2; ++large) {
      const Script s = kind.make(large ? 1000000 : 100000);
      const Result r = measure(s, large ? kind.target : kNone);
      perLine[large] = r.console / double(s.lines);
      name = s.name;
      if (large && kind.make == addsScript) {
        addsResult = r;
        addsEntries = s.entries;
      }
    }
    growths.push_back({generalName(name), perLine[0], perLine[1], kind.growth});
  }
  std::printf("\nconsole's cost per line at N = 100,000 and N = 1,000,000:\n");
  for (const Growth& g : growths) {
    const double ratio = g.perLineLarge / g.perLineSmall;
    std::printf("  %-70s %7.1f ns  %7.1f ns  ratio %.3f  target <= %.2f %s\n", g.name.c_str(),
                g.perLineSmall * 1e9, g.perLineLarge * 1e9, ratio, g.target,
                verdict(ratio <= g.target));
  }

  if (!filter.empty()) return finish();

  // Memory.
  const double perEntry = double(addsResult.peakKb) * 1024 / double(addsEntries);
  std::printf(
      "\npeak resident memory at %s entries: %ld KiB, %.1f bytes per entry (target <= 150) %s\n",
      count(addsEntries).c_str(), addsResult.peakKb, perEntry, verdict(perEntry <= 150));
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
  // Against the adds alone measured the same way, while the console waits at
  // the end: a run's peak (addsResult) can miss the block that the toucher
  // was still touching as the program ended, about 1 MiB.
  const Resident adds = residentWhileWaiting(addsScript(1000000), dir);
  const Resident idle = residentWhileWaiting(addsThenIdleScript(1000000), dir);
  std::printf("after 1,000,000 more lines that add nothing: %ld KiB (%+ld KiB) %s\n", idle.peakKb,
              idle.peakKb - adds.peakKb, verdict(idle.peakKb - adds.peakKb <= 1024));

  return finish();
}
