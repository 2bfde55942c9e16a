// Test base for the catalogue codecs: every test starts and ends with the
// default format settings and every kind's delimiter back at ",", so a test
// that changes them cannot leak into another.
#pragma once

#include <gtest/gtest.h>

#include "catalogue/catalogueline.h"
#include "foundation/qvrlib.h"
#include "platform/formatsettings.h"

namespace brevanth::test {

class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    ProcessFormatSettings() = DefaultFormatSettings();
    qvrlibstartup();
    for (char* d : {&rangedelimiter, &framedelimiter, &frameshapedelimiter, &lensdelimiter,
                    &treatdelimiter, &tintfamilydelimiter, &combidelimiter, &contactlensdelimiter,
                    &technicaldelimiter, &restrictdelimiter, &glazesettingdelimiter,
                    &pricedelimiter, &pretintdelimiter})
      *d = ',';
  }
  // A locale whose decimal separator is "," and list separator ";".
  static void UseDecimalComma() {
    ProcessFormatSettings().DecimalSeparator = ',';
    ProcessFormatSettings().ThousandSeparator = '.';
    ProcessFormatSettings().ListSeparator = ';';
    qvrlibstartup();
  }
};

}  // namespace brevanth::test
