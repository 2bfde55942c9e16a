// Test support: a loopback port that refuses every connection. A socket of
// the test process stays bound to it without listening for as long as the
// process runs, so that no other program's listener takes it meanwhile, as
// one may take a port that was merely freed.
#pragma once

namespace brevanth::test {

int closedport();

}  // namespace brevanth::test
