/*
 * Checks the calculation's message texts: their fixed positions, their lookup in a language file
 * and their reset. The texts, the translator and the on/off flag are global, so load sets up the
 * last two and endcalcmessages undoes them after each test.
 */
#include "lenscalc/engine/calcmessages.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/language.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

const std::string kBom = "\xEF\xBB\xBF";

class CalcMessages : public ::testing::Test {
 protected:
  // Runs after a failed test too, so a translator or changed text never leaks into the next one.
  void TearDown() override { endcalcmessages(); }

  // What the calculation-language loader does: a translator for "CALC" in
  // the given folder and language, its file read, translation switched on.
  static void load(const test::TempDir& dir, const std::string& code, bool writemode) {
    auto t = std::make_unique<langmessdefn>();
    t->init(nullptr, dir.path().string(), "CALC", code, writemode);
    t->langrec.readlangfile("CALC", code);
    // The global slot takes ownership, and replacing the translator frees the one from an earlier
    // load.
    calctranslator() = std::move(t);
    calctranslationon = true;
  }
};

TEST_F(CalcMessages, TextsSitAtTheirFixedPositions) {
  EXPECT_EQ(calcmesstext[cmInvalidEyecode], "Invalid Eye code");
  EXPECT_EQ(calcmesstext[cmNearPD], "Near PD");
  EXPECT_EQ(calcmesstext[cmFrameShapeMissing], "Frame shape is missing");
  EXPECT_EQ(calcmesstext[cmCentreThickness], "Centre Thickness");
}

TEST_F(CalcMessages, TextsStayEnglishUntilTranslationIsOnAndTheFileHoldsLines) {
  test::TempDir dir;
  dir.write("lang_files/DE_CALC.lang", kBom + "message_Frame_DBL=Brückenweite\r\n");
  dir.write("lang_files/FR_CALC.lang", kBom);
  EXPECT_EQ(translatecalcmess("Frame DBL"), "Frame DBL");  // no loader yet

  load(dir, "FR", false);  // empty file
  EXPECT_EQ(translatecalcmess("Frame DBL"), "Frame DBL");
  load(dir, "ES", false);  // missing file
  EXPECT_EQ(translatecalcmess("Frame DBL"), "Frame DBL");

  // load switches translation on, so the flag is cleared afterwards to show that a filled file
  // alone changes nothing.
  load(dir, "DE", false);
  calctranslationon = false;
  EXPECT_EQ(translatecalcmess("Frame DBL"), "Frame DBL");
  calctranslationon = true;
  EXPECT_EQ(translatecalcmess("Frame DBL"), "Brückenweite");
  EXPECT_EQ(translatecalcmess("Frame ED"), "Frame ED");  // no translation held
}

TEST_F(CalcMessages, EndSavesAWriteModeFileAndRestoresTheTexts) {
  test::TempDir dir;
  dir.write("lang_files/Default_CALC.lang", kBom + "message_Sph=Sph\r\n");
  load(dir, "", true);
  // In write mode, looking up a text the file does not hold adds it under its own English wording;
  // the save then writes the lines in key order, Frame_ED before Sph.
  EXPECT_EQ(translatecalcmess("Frame ED"), "Frame ED");
  calcmesstext[cmSph] = "Sphere";
  endcalcmessages();
  EXPECT_EQ(dir.read("lang_files/Default_CALC.lang"),
            kBom + "message_Frame_ED=Frame ED\r\nmessage_Sph=Sph\r\n");
  EXPECT_EQ(calcmesstext[cmSph], "Sph");
  EXPECT_FALSE(calctranslationon);
  EXPECT_EQ(calctranslator(), nullptr);
}

}  // namespace
}  // namespace brevanth
