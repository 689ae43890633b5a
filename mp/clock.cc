/*
 * Reads the steady clock; the sleep is written separately per system.
 */
#include "mp/clock.h"

namespace mp {

Clock::time_point SteadyClock::now() { return std::chrono::steady_clock::now(); }

}  // namespace mp
