// Test base for the catalogue codecs: every test starts and ends with the
// default format settings and every kind's delimiter back at ",", so a test
// that changes them cannot leak into another.
#pragma once

#include "catalogue/catalogueline.h"
#include "platform/formatsettings.h"
#include "tests/foundation/defaultsettings.h"

namespace brevanth::test {

class CatalogueTest : public DefaultSettingsTest {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    DefaultSettingsTest::Reset();
    setcataloguedelimiters(',');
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
