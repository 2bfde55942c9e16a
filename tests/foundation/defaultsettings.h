// Test base: every test starts and ends with the default format settings and
// a fresh library state, so a test that changes them cannot leak into others.
#pragma once

#include <gtest/gtest.h>

#include "foundation/qvrlib.h"
#include "platform/formatsettings.h"

namespace brevanth::test {

class DefaultSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ProcessFormatSettings() = DefaultFormatSettings();
    qvrlibstartup();
  }
};

}  // namespace brevanth::test
