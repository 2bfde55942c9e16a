/*
 * Checks a table of rules that turns a lens index, material and diameter into a macro number. A
 * rule is filled in as td, addentry copies it into a numbered slot of d, and findmacro searches
 * the slots in order. The later tests carry the table through an ini file, one section per device.
 */
#include <gtest/gtest.h>

#include "lenscalc/vca/vcamacros.h"
#include "platform/inifile.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// The two rules overlap on purpose: index 1490 to 1530 with a diameter up to 75 fits both, so only
// the slot order decides there.
VCAMacroObj tworules() {
  VCAMacroObj m;
  m.init();
  m.td = {'O', 1490, 1530, 11, "CR39 small", 75, ""};
  m.addentry(0);
  m.td = {'O', 1490, 1600, 12, "mid index", 80, ""};
  m.addentry(1);
  return m;
}

TEST(VcaMacros, FirstMatchingRuleWinsWithInclusiveBounds) {
  const VCAMacroObj m = tworules();
  struct Case {
    int32_t index;
    char material;
    int32_t diameter;
    int32_t macro;
  };
  // At index 1498 a diameter of 78 is past the 75 of rule 0 but within the 80 of rule 1, giving
  // 12; 82 is past both and gives -1.
  const Case cases[] = {
      {1498, 'O', 70, 11}, {1498, 'O', 78, 12}, {1498, 'O', 82, -1}, {1498, 'M', 70, -1},
      {1490, 'O', 75, 11},  // lowest index and largest diameter of rule 0
      {1530, 'O', 75, 11},  // highest index of rule 0
      {1531, 'O', 75, 12}, {1600, 'O', 80, 12}, {1601, 'O', 60, -1}, {1489, 'O', 60, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m.findmacro(c.index, c.material, c.diameter), c.macro)
        << c.index << " " << c.material << " " << c.diameter;
}

TEST(VcaMacros, ANegativeMacroDoesNotEndTheSearch) {
  VCAMacroObj m;
  m.init();
  m.td = {'M', 1400, 1800, -5, "", 90, ""};
  m.addentry(0);
  m.td = {'M', 1500, 1800, 21, "", 90, ""};
  // Slot 3 leaves slots 1 and 2 empty, so the search must also pass over a gap.
  m.addentry(3);
  EXPECT_EQ(m.findmacro(1600, 'M', 70), 21);
  EXPECT_EQ(m.findmacro(1450, 'M', 70), -5);  // the only match
}

TEST(VcaMacros, EntryNumbersOutsideTheTableChangeNothing) {
  VCAMacroObj m = tworules();
  m.td = {'X', 1, 2, 3, "x", 4, ""};
  // Slots run from 0 to 20, so 21 and -1 lie just outside. Slot 20 staying empty shows that 21 is
  // not moved to the last slot.
  m.addentry(21);
  m.addentry(-1);
  m.removeentry(21);
  EXPECT_EQ(m.d[0].MacroNumber, 11);
  EXPECT_EQ(m.d[20].Material, 0);
  m.removeentry(0);
  EXPECT_EQ(m.d[0].Material, 0);
  EXPECT_EQ(m.findmacro(1498, 'O', 70), 12);
}

TEST(VcaMacros, TableRoundTripsThroughTheDevicesSection) {
  test::TempDir dir;
  const auto file = dir.write("macros.ini", "[Other]\nMaterial0=G\n[Edger 1]\nNote=kept\n");
  VCAMacroObj m = tworules();
  std::string error;
  ASSERT_TRUE(m.writemacrolist(file.string(), "Edger 1", &error)) << error;

  TIniFile ini(file.string());
  const auto keys = ini.ReadSection("Edger 1");
  // The Note already there plus 21 slots of six keys each, empty slots included.
  EXPECT_EQ(keys.size(), 1u + 126u);
  EXPECT_EQ(keys[1], "Material0");
  EXPECT_EQ(keys.back(), "Description20");
  EXPECT_EQ(ini.ReadString("Edger 1", "ToDiameter1", ""), "80");
  EXPECT_EQ(ini.ReadString("Edger 1", "Material2", "x"), "");
  EXPECT_EQ(ini.ReadString("Edger 1", "Note", ""), "kept");
  EXPECT_EQ(ini.ReadString("Other", "Material0", ""), "G");

  VCAMacroObj back;
  back.init();
  back.readmacrolist(file.string(), "Edger 1");
  EXPECT_EQ(back.findmacro(1498, 'O', 70), 11);
  EXPECT_EQ(back.d[1].Macrodescription, "mid index");
  EXPECT_EQ(back.d[1].VCADeviceName, "Edger 1");
  // Reading names the device in empty slots too.
  EXPECT_EQ(back.d[2].Material, 0);
  EXPECT_EQ(back.d[2].VCADeviceName, "Edger 1");

  // An empty table writes empty entries and reads back empty.
  VCAMacroObj empty;
  empty.init();
  ASSERT_TRUE(empty.writemacrolist(file.string(), "Edger 2"));
  // The object still holds the Edger 1 rules, so the zeros also show that reading replaces them.
  back.readmacrolist(file.string(), "Edger 2");
  for (const MacrodataDefn& entry : back.d) {
    EXPECT_EQ(entry.Material, 0);
    EXPECT_EQ(entry.MacroNumber, 0);
  }
}

TEST(VcaMacros, MissingFileKeepsTheTableAndBadNumbersReadAsZero) {
  test::TempDir dir;
  VCAMacroObj m = tworules();
  m.readmacrolist((dir.path() / "none.ini").string(), "Edger 1");
  EXPECT_EQ(m.findmacro(1498, 'O', 70), 11);

  const auto file =
      dir.write("bad.ini", "[Edger 1]\nMaterial0=Organic\nFromIndex0=abc\nToIndex0=1600\n"
                           "ToDiameter0=80\nMacroNumber0=7x\n");
  m.readmacrolist(file.string(), "Edger 1");
  EXPECT_EQ(m.d[0].Material, 'O');
  EXPECT_EQ(m.d[0].FromIndex, 0);
  EXPECT_EQ(m.d[0].MacroNumber, 0);
  EXPECT_EQ(m.d[1].Material, 0);  // read afresh: rule 1 is gone
  // Rule 0 now spans index 0 to 1600 and matches, so the answer is its macro 0 and not the -1 of
  // no match.
  EXPECT_EQ(m.findmacro(1498, 'O', 70), 0);

  // A file that cannot be written is reported, not thrown.
  std::string error;
  EXPECT_FALSE(m.writemacrolist((dir.path() / "no" / "such.ini").string(), "Edger 1", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace brevanth
