/*
 * Checks small records of the order database without a server: standard values, the one-line text
 * forms of an address and of a calculation result, and lookups that are built or loaded once. Each
 * test makes its own records, so none depends on another, and the lab target test alone writes a
 * file. Several values are held as whole hundredths, such as 150 for 1.5.
 */
#include <gtest/gtest.h>

#include "orderdb/addframe.h"
#include "orderdb/address.h"
#include "orderdb/calcresultsline.h"
#include "orderdb/inputdefaults.h"
#include "orderdb/labtarget.h"
#include "orderdb/popularlists.h"
#include "orderdb/sessionflags.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(InputDefaults, StandardSettingsAndCopyKeepMaxPrism) {
  tDefaultsdefn d;
  // MaxPrism is set first because the standard settings must leave it alone. So must copyover:
  // target keeps its 300 and does not take the 1000 of d.
  d.MaxPrism = 1000;
  d.loadthestandardsettings();
  EXPECT_EQ(d.MaxPrism, 1000);
  EXPECT_EQ(d.MinPower, -3000);
  EXPECT_EQ(d.MaxPower, 3000);
  EXPECT_EQ(d.Maxcyl, 1000);
  EXPECT_EQ(d.MaxAdd, 800);
  EXPECT_EQ(d.MinAboveRim, 700);
  EXPECT_EQ(d.MaxFrameDepth, 60);

  tDefaultsdefn target;
  target.MaxPrism = 300;
  target.copyover(d);
  EXPECT_EQ(target.MaxPrism, 300);
  EXPECT_EQ(target.BifocalChangepoint, 1000);
  EXPECT_EQ(target.LargeCyldiff, 8);
}

TEST(PopularLists, DefaultsAndTrailingSeparator) {
  tPopularlistsdefn p;
  p.init();
  EXPECT_EQ(p.PopAxislist, (StringList{"0", "5", "80", "90", "100", "170", "175", "180"}));
  EXPECT_EQ(p.PopMinusCylslist.back(), "-1.75");
  EXPECT_EQ(p.PopDiaslist.size(), 6u);
  EXPECT_EQ(p.PopDBLlist, p.PopHtslist);
  EXPECT_EQ(p.PopBlist.front(), "25");
  p.done();
  EXPECT_TRUE(p.PopSphslist.empty());
}

TEST(Address, OneLineFormRoundTrips) {
  Addressdefn cases[3];
  cases[0] = {"Mr", "Ann", "Lee", "1 High St", "Flat | 2", "Acme", "Leeds", "W Yorks", "UK",
              "LS1 1AA", "Back door", "0113", "REF1", "ann@example.test"};
  cases[1].Company = "Only a company";
  cases[2].email = "last@example.test";  // everything before it empty
  for (const Addressdefn& a : cases) {
    Addressdefn back;
    back.AddressDecode(a.AddressEncode());
    EXPECT_EQ(back.AddressEncode(), a.AddressEncode());
    EXPECT_EQ(back.Title, a.Title);
    EXPECT_EQ(back.StreetName2, a.StreetName2);
    EXPECT_EQ(back.Company, a.Company);
    EXPECT_EQ(back.email, a.email);
    EXPECT_EQ(back.Telephone, a.Telephone);
  }
  // The text does not follow the order of the struct: the company comes after the postcode, and
  // the telephone before the delivery instructions. A field that contains the separator is put in
  // quotes, or "Flat | 2" would read back as two fields.
  EXPECT_EQ(cases[0].AddressEncode(),
            "Mr|Ann|Lee|1 High St|\"Flat | 2\"|Leeds|W Yorks|UK|LS1 1AA|Acme|0113|Back door|REF1|"
            "ann@example.test");
  EXPECT_FALSE(cases[1].Addressset());
  EXPECT_TRUE(cases[0].Addressset());

  Addressdefn a = cases[0];
  a.Clear();
  EXPECT_EQ(a.FirstName, "");
  EXPECT_EQ(a.email, "");
  // Clear leaves the delivery instructions and the telephone in place.
  EXPECT_EQ(a.DelInstructions, "Back door");
  EXPECT_EQ(a.Telephone, "0113");

  Addressdefn shortline;
  shortline.AddressDecode("Dr|Bo");
  EXPECT_EQ(shortline.FirstName, "Bo");
  EXPECT_EQ(shortline.email, "");
}

TEST(LabTarget, LoadsOnceFromTheTargetsFile) {
  test::TempDir dir;
  auto file = dir.write("targets.data", "[DAYS]\nFRAME=1.5\nPRODUCTION=3\n[CAT]\nB=10.5\nA=2\nC=\n");
  labtargetdefn t;
  t.load(file.string());
  EXPECT_TRUE(t.loaded);
  EXPECT_EQ(t.framearrivaldays, 150);
  EXPECT_EQ(t.basicproductiondays, 300);
  // The numbers are padded to six places, so that sorting them as text gives their numeric order:
  // unpadded, 1050 would come before 200. C has no value and gets no entry.
  EXPECT_EQ(t.catvalues, "   200=A|  1050=B");

  dir.write("targets.data", "[DAYS]\nFRAME=9\n");
  t.load(file.string());
  EXPECT_EQ(t.framearrivaldays, 150);  // loaded once
  t.clear();
  t.load(file.string());
  EXPECT_EQ(t.framearrivaldays, 900);
  EXPECT_EQ(t.catvalues, "");
}

TEST(AddFrame, LookupsBuiltOnceOnFirstUse) {
  tAddframedefn empty;
  EXPECT_EQ(empty.findaddframetypecode("ANY"), -1);
  EXPECT_TRUE(empty.AddFrameLookuplistcreated);
  empty.AddMetalFrameCodes = {"TI"};  // too late: the lookup is built
  EXPECT_EQ(empty.findaddframetypecode("TI"), -1);

  tAddframedefn f;
  f.AddMetalFrameCodes = {"TI", "AL"};
  f.AddMetalFrameDescrips = {"Titanium", "Aluminium"};
  f.AddThickRimlessFrameCodes = {"GR"};
  f.AddRimlessFrameCodes = {"X1", "X2"};
  f.AddRimlessFrameDescrips = {"Only one"};  // counts differ: no code pairs
  EXPECT_EQ(f.findaddframecodefromdescrip("aluminium"), "AL");
  EXPECT_EQ(f.findaddframetypecode("titanium"), 1);
  // GR has no description, and its code alone finds the type.
  EXPECT_EQ(f.findaddframetypecode("GR"), 8);
  // The description still finds its type, though with two codes to one description it leads to no
  // code.
  EXPECT_EQ(f.findaddframetypecode("Only one"), 3);
  EXPECT_EQ(f.findaddframecodefromdescrip("Only one"), "");
  EXPECT_EQ(f.Addframedescripslist, (StringList{"TI=Titanium", "AL=Aluminium"}));
  f.done();
  EXPECT_FALSE(f.AddFrameLookuplistcreated);
  EXPECT_TRUE(f.AddFrameLookuplist.empty());
}

TEST(CalcResultsLine, ThirtyThreeFields) {
  tcalcresultsdefn r;
  r.cent = "2.10";
  r.thin = "1.5:x";
  r.thickangle = "90";
  for (int i = 0; i < 26; ++i) r.catresults.Catdia[i] = 50 + i;
  r.catresults.Catedge = 215;
  r.benefit = -5;
  std::string line = r.asstring();
  StringList fields;
  splitdelimited(line, fields, ':');
  // Five fields come first, then the 26 diameters from 50 to 75, the edge and the benefit: 5 + 26
  // + 2 = 33. The colon inside "1.5:x" must not split that field.
  ASSERT_EQ(fields.size(), 33u);
  EXPECT_EQ(fields[0], "2.10");
  EXPECT_EQ(fields[1], "1.5:x");
  EXPECT_EQ(fields[4], "90");
  EXPECT_EQ(fields[5], "50");
  EXPECT_EQ(fields[30], "75");
  EXPECT_EQ(fields[31], "2.15");
  // The minus sign must survive although the whole part is zero.
  EXPECT_EQ(fields[32], "-0.05");
}

TEST(SessionFlags, ClearSubsKeepsTheSwitches) {
  IntelligentSupradefn s{true, 3, 120, 140};
  // Of the four values the last two, 120 and 140, are zeroed.
  s.clearsubs();
  EXPECT_TRUE(s.IntelligentSupra);
  EXPECT_EQ(s.IntelligentSupraAllow, 3);
  EXPECT_EQ(s.RRxcent, 0);
  EXPECT_EQ(s.LRxcent, 0);
}

}  // namespace
}  // namespace brevanth
