// The main of every test program: GoogleTest's own, run with the home and
// documents folders in a scratch folder (tests/support/scratchhome.h).
#include <gtest/gtest.h>

#include "tests/support/scratchhome.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  brevanth::test::ScratchHome home;
  return RUN_ALL_TESTS();
}
