/*
 * Blocks the calling thread for a random time.
 */
#include "foundation/randomwait.h"

#include <chrono>
#include <thread>

#include "platform/randomsource.h"

namespace brevanth {

void randomwait(int belowms) {
  // Cast to unsigned below, a negative bound would become huge.
  if (belowms <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(randombelow(static_cast<uint32_t>(belowms))));
}

}  // namespace brevanth
