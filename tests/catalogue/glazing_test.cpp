/*
 * Checks the glazing corrections, from a single line through the keyed list to the file with its
 * numbered copies, and the glaze defaults looked up by power. Corrections and powers are whole
 * numbers of hundredths in memory and decimals in text, so 50 is written as 0.50. The list keeps a
 * title in its first place, which shifts the entries by one. The file tests work in a temporary
 * folder, where copy 1 is the newest.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "catalogue/glazedefaults.h"
#include "catalogue/glazingcorrection.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class GlazingTest : public test::CatalogueTest {
 protected:
  std::string file() const { return (dir_.path() / "Glazing_corrections.txt").string(); }
  std::string copy(int n) const { return "Glazing_corrections.txt." + std::to_string(n); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_.path() / name); }
  test::TempDir dir_;
};

TEST_F(GlazingTest, CorrectionLinesByKey) {
  Glazingcorrectionline line;
  line.idtype = "F";
  line.id = "1234";
  line.plastic = 50;
  line.metal = -25;
  line.rimless = 100;
  line.supra = 0;
  EXPECT_EQ(line.key(), "F1234");
  // The first character of the key is the type and the rest is the id, which is how decode splits
  // "F1234" again. A missing or blank type is written as "*" so that this split still works.
  EXPECT_EQ(line.encode(), "F1234:0.50:-0.25:1.00:0.00");
  Glazingcorrectionline back;
  back.decode(line.encode());
  EXPECT_EQ(back.idtype, "F");
  EXPECT_EQ(back.id, "1234");
  EXPECT_EQ(back.metal, -25);
  EXPECT_EQ(back.rimless, 100);

  for (const char* none : {"", " "}) {
    line.idtype = none;
    EXPECT_EQ(line.key(), "*1234");
    back.decode(line.encode());
    EXPECT_EQ(back.idtype, "*");
    EXPECT_EQ(back.key(), "*1234");
  }

  struct Case {
    const char* frame;
    const char* edge;
    int32_t correction;
  };
  // Frame 1 takes the plastic value and frame 2 the metal one. For frame 3 the edge decides, and
  // edge 2 gives the rimless value of 100. Frames the rule does not know get no correction.
  const Case cases[] = {{"1", "", 50}, {"2", "", -25}, {"3", "2", 100}, {"3", "1", 0},
                        {"4", "", 0},  {"x", "", 0}};
  line.supra = 0;
  for (const Case& c : cases)
    EXPECT_EQ(line.findcorrection(c.frame, c.edge), c.correction) << c.frame << "/" << c.edge;
}

TEST_F(GlazingTest, ReadUpdateAndReload) {
  tGlazingcorrection corrections;
  corrections.load(file());  // no file yet
  std::string res;
  EXPECT_FALSE(corrections.read("F", "1", res));
  EXPECT_EQ(corrections.readnum, -1);

  Glazingcorrectionline line;
  line.idtype = "F";
  line.id = "1";
  line.plastic = 10;
  corrections.update(line);
  ASSERT_TRUE(corrections.read("f", "1", res));
  EXPECT_EQ(corrections.readnum, 1);  // below the title written first
  EXPECT_EQ(corrections.d.plastic, 10);

  line.plastic = 20;
  corrections.update(line);
  line.id = "2";
  corrections.update(line);
  // Updating F1 a second time replaced its line in place, so the list holds the title and two
  // entries, not three.
  ASSERT_EQ(corrections.gdatalist.size(), 3u);
  EXPECT_EQ(corrections.gdatalist[1], "F1:0.20:0.00:0.00:0.00");
  ASSERT_TRUE(corrections.save(file()));

  tGlazingcorrection reloaded;
  reloaded.load(file());
  ASSERT_TRUE(reloaded.read("F", "1", res));
  EXPECT_EQ(reloaded.d.plastic, 20);
  ASSERT_TRUE(reloaded.read("F", "2", res));
  EXPECT_EQ(reloaded.readnum, 2);
  EXPECT_FALSE(reloaded.read("F", "3", res));
  // A failed read also resets the record, so the 20 found earlier cannot be taken for an answer.
  EXPECT_EQ(reloaded.d.plastic, 0);

  // A key a hand edit put on two lines answers with the first.
  dir_.write("Glazing_corrections.txt", "Key\nF7:1.00\nF7:2.00\n");
  reloaded.load(file());
  ASSERT_TRUE(reloaded.read("F", "7", res));
  EXPECT_EQ(reloaded.d.plastic, 100);
}

TEST_F(GlazingTest, SavingKeepsTenRotatingCopies) {
  tGlazingcorrection corrections;
  dir_.write("Glazing_corrections.txt", "Key\nversion 0\n");
  for (int n = 1; n <= 3; ++n) dir_.write(copy(n), "copy " + std::to_string(n) + "\r\n");
  corrections.gdatalist = {"Key", "version 1"};
  ASSERT_TRUE(corrections.save(file()));
  EXPECT_EQ(dir_.read("Glazing_corrections.txt"), "Key\r\nversion 1\r\n");
  // The copy keeps the old line ends, while the saved file is written with a carriage return and a
  // line feed.
  EXPECT_EQ(dir_.read(copy(1)), "Key\nversion 0\n");
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(dir_.read(copy(n)), "copy " + std::to_string(n - 1) + "\r\n");

  // Once ten copies exist the oldest goes and the others move on.
  for (int version = 2; version <= 12; ++version) {
    corrections.gdatalist = {"Key", "version " + std::to_string(version)};
    ASSERT_TRUE(corrections.save(file()));
  }
  EXPECT_EQ(dir_.read("Glazing_corrections.txt"), "Key\r\nversion 12\r\n");
  // Copy n holds the version saved n saves before the last: copy 1 has version 11 and copy 10 has
  // version 2. Versions 0 and 1 and the three first copies have dropped off the end.
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(dir_.read(copy(n)), "Key\r\nversion " + std::to_string(12 - n) + "\r\n") << n;
  EXPECT_FALSE(exists(copy(11)));
  EXPECT_NE(tGlazingcorrection::glazingcorrectionfilename().find("Glazing_corrections.txt"),
            std::string::npos);
}

TEST_F(GlazingTest, DefaultsOfThePowerBand) {
  zyglazedatadefn defaults;
  EXPECT_TRUE(defaults.bcocisfcoc);
  StringList list{"stale"};
  EXPECT_FALSE(defaults.finddefaultsforpower(0, list));
  EXPECT_TRUE(list.empty());
  defaults.powerdelim = ';';
  // The columns after the band limits name the defaults. A power is in hundredths and both limits
  // belong to the band, so -200 and 0 fall in P1, 25 falls in P2, and 425 is above its 4. P2 has
  // no value for the last column, so that name is left out of the list.
  defaults.powertitle = "Band;Low;High;GDEPTH;GWIDTH";
  defaults.powervals = {"P1;-2.00;0.00;0.5;0.6", "P2;0.25;4;0.7"};
  for (int power : {-100, -200, 0}) {
    ASSERT_TRUE(defaults.finddefaultsforpower(power, list)) << power;
    EXPECT_EQ(list, (StringList{"GDEPTH=0.5", "GWIDTH=0.6"}));
  }
  ASSERT_TRUE(defaults.finddefaultsforpower(25, list));
  EXPECT_EQ(list, (StringList{"GDEPTH=0.7"}));
  EXPECT_FALSE(defaults.finddefaultsforpower(425, list));
  EXPECT_TRUE(list.empty());
  // Both calls must return the same object, since the defaults are shared.
  EXPECT_EQ(&glazedata(), &glazedata());
}

}  // namespace
}  // namespace brevanth
