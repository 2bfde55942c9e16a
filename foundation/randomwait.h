// The random wait between tries of an operation that another process may
// be holding up (a busy file, a dropped connection), so that two programs
// that failed together do not try again in step.
#pragma once

namespace brevanth {

// Sleeps for a random whole number of milliseconds from 0 to belowms - 1;
// returns at once when belowms is 0 or less. Safe to call from any thread.
void randomwait(int belowms);

}  // namespace brevanth
