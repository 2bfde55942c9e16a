/*
 * Tells callers whether AVX2 code can run here.
 */
#include "platform/cpufeatures.h"

namespace brevanth {

bool CpuHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  // Set on the first call, then reused.
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

}  // namespace brevanth
