// What the processor offers beyond the x86-64 baseline the program is built
// for. Code that uses wider instructions asks here first and keeps a plain
// form for processors without them; both forms give the same results.
#pragma once

namespace brevanth {

// AVX2 with the system's support for its registers; asked of the processor
// once. False on processors of other families.
bool CpuHasAvx2();

}  // namespace brevanth
