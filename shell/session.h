#pragma once

#include "console/decimal_counter.h"
#include "console/stream.h"
#include "mlib/manager.h"
#include "mp/clock.h"
#include "shell/name_order.h"

namespace shell {

// The state of one console run: the library and the counter behind the Id of
// new entries, both living as long as the run (nothing is saved), and where
// the run writes and takes its time from.
struct Session {
  Session(console::Output& output, mp::Clock& playClock) : out(output), clock(playClock) {}

  mlib::MusicManager lib = mlib::NewMusicManager();
  console::DecimalCounter nextId{1};  // the Id of the next entry added; only `lib add` raises it
  console::Output& out;
  mp::Clock& clock;  // paces the plays
  // The library's names in order, kept by lib add and lib remove only where
  // a front end asks for them (a terminal's suggestions); none when piped.
  NameOrder* names = nullptr;
};

}  // namespace shell
