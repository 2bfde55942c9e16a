/*
 * Draws numbers from a generator that each thread creates on first use.
 */
#include "platform/randomsource.h"

namespace brevanth {

std::mt19937& randomengine() {
  thread_local std::mt19937 engine{std::random_device{}()};
  return engine;
}

uint32_t randombelow(uint32_t below) {
  if (below <= 1) return 0;
  // Both bounds are inclusive; the return above keeps below - 1 from wrapping at 0.
  return std::uniform_int_distribution<uint32_t>(0, below - 1)(randomengine());
}

uint32_t randomword() { return static_cast<uint32_t>(randomengine()()); }

bool oneinn(int n) { return n <= 1 || randombelow(static_cast<uint32_t>(n)) == 0; }

}  // namespace brevanth
