#include "foundation/randomwait.h"

#include <chrono>
#include <random>
#include <thread>

namespace brevanth {

void randomwait(int belowms) {
  if (belowms <= 0) return;
  thread_local std::mt19937 rng{std::random_device{}()};
  std::uniform_int_distribution<int> ms(0, belowms - 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms(rng)));
}

}  // namespace brevanth
