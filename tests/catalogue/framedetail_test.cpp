/*
 * Checks two kinds of frame record, the frame itself and its traced shape, mostly by decoding a
 * line, looking at the fields and encoding again. A decode fills gaps with defaults and turns
 * codes into names, while the encoder must write something that reads back to the same meaning,
 * even for types it has no code for. For shapes the outline comes from a list of radii or, when
 * that field is empty, from sizes held in the trace name. Records are reused across cases, so
 * leftovers from an earlier line would show up as failures.
 */
#include "catalogue/framedetail.h"

#include <gtest/gtest.h>

#include "catalogue/frameshapedetail.h"
#include "orderdb/vocabularies.h"
#include "tests/catalogue/catalogfixture.h"

namespace brevanth {
namespace {

class FrameDetailTest : public test::CatalogueTest {
 protected:
  // Builds a line of 37 fields with the code FR1 and the given positions filled, so a case names
  // just the fields it is about.
  static std::string line(std::initializer_list<std::pair<int, const char*>> fields) {
    StringList f(37);
    f[0] = "FR1";
    for (const auto& [pos, value] : fields) f[static_cast<size_t>(pos)] = value;
    return joindelimited(f, ',');
  }
};

TEST_F(FrameDetailTest, EmptyLineGivesTheDefaults) {
  framedetaildefn f;
  f.framedecode("");
  EXPECT_EQ(f.incode, "");
  EXPECT_EQ(f.inframetype, "Plastic");
  EXPECT_EQ(f.inpackqty, 0);
  EXPECT_TRUE(f.insupplied);
  EXPECT_TRUE(f.inremoteedged);
  EXPECT_TRUE(f.inglazeable);
  EXPECT_FALSE(f.insunglasses);
  EXPECT_FALSE(f.intobetraced);
  EXPECT_FALSE(f.insupplyglazed);
  EXPECT_TRUE(f.status_live());
  EXPECT_TRUE(f.statuslocalstock());
  EXPECT_EQ(f.inbrand, "N/A");
  framedetaildefn created;
  // A new record must equal one decoded from an empty line, so the constructor and the decoder
  // have to agree on the defaults.
  EXPECT_EQ(created.frameencode(), f.frameencode());
}

TEST_F(FrameDetailTest, FrameTypeCodesNumbersAndNames) {
  struct Case {
    const char* field;
    const char* name;
    const char* written;
  };
  // A number picks a type from the table, so 7 gives Metal Safety and is written as MS. A known
  // code matches in either case and is written in capitals. Other text becomes its own name in
  // capitals. A number that finds no type leaves the name empty but is written back as it came, as
  // 99 is.
  const Case cases[] = {
      {"mt", "Metal", "MT"}, {"7", "Metal Safety", "MS"}, {"Metal", "METAL", "METAL"},
      {"", "Plastic", "PL"}, {"RL", "Rimless", "RL"},     {"at", "Thick Rimless", "AT"},
      {"99", "", "99"},      {"xx", "XX", "XX"},          {" 9", "", " 9"},
      {"100", "", "100"},    {"-2", "", "-2"}};
  framedetaildefn f;
  for (const Case& c : cases) {
    f.framedecode(line({{6, c.field}}));
    EXPECT_EQ(f.inframetype, c.name) << c.field;
    EXPECT_EQ(f.inorigframetype, c.field) << c.field;
    StringList fields;
    splitdelimited(f.frameencode(), fields, ',');
    EXPECT_EQ(getlistitem(fields, 6), c.written) << c.field;
    EXPECT_EQ(f.inframetype, c.name) << c.field;  // encoding leaves the record alone
  }
}

// A type number outside the table and an extra type read as a name that
// is not the code's: the line written reads back as the same type.
TEST_F(FrameDetailTest, TypeNumbersWithoutCodeReadBack) {
  const StringList codes = {"WD", "HN"};
  const StringList descrips = {"Wood", "Horn"};
  // Extra types are numbered from 100 in list order: 100 is Wood, 101 is Horn, and 102 lies past
  // the end and has no name.
  setextraframelists(&codes, &descrips);
  struct Case {
    const char* field;
    const char* name;
  };
  const Case cases[] = {{"99", ""}, {"101", "Horn"}, {"100", "Wood"}, {"102", ""}, {"PC", "Plastic Cold"}};
  framedetaildefn f, back;
  for (const Case& c : cases) {
    f.framedecode(line({{6, c.field}}));
    EXPECT_EQ(f.inframetype, c.name) << c.field;
    back.framedecode(f.frameencode());
    EXPECT_EQ(back.inframetype, c.name) << c.field;
    EXPECT_EQ(back.frameencode(), f.frameencode()) << c.field;
  }
  // The lists are locals passed by address, so they are unset before they go out of scope and
  // later tests start without extra types.
  setextraframelists(nullptr, nullptr);
}

TEST_F(FrameDetailTest, FlagFields) {
  struct Case {
    const char* type;
    const char* re;
    bool remote;
  };
  // An empty field takes its answer from the frame type: rimless gives false and metal gives true.
  // A filled field decides by itself, where "0" is false and other text, even "x", is true.
  const Case remote[] = {{"MT", "", true},   {"RL", "", false}, {"rl", "", false},
                         {"MT", "0", false}, {"RL", "1", true}, {"RL", "x", true}};
  framedetaildefn f;
  for (const Case& c : remote) {
    f.framedecode(line({{6, c.type}, {10, c.re}}));
    EXPECT_EQ(f.inremoteedged, c.remote) << c.type << "/" << c.re;
  }
  struct Yes {
    const char* text;
    bool value;
  };
  // These texts are matched exactly, so "true" in small letters counts as false. The tracing flag
  // is stricter still and accepts just "1".
  const Yes yes[] = {{"True", true}, {"T", true},     {"1", true},
                     {"Yes", false}, {"true", false}, {"", false}};
  for (const Yes& c : yes) {
    f.framedecode(line({{25, c.text}, {35, c.text}, {26, c.text}}));
    EXPECT_EQ(f.insunglasses, c.value) << c.text;
    EXPECT_EQ(f.insupplyglazed, c.value) << c.text;
    EXPECT_EQ(f.intobetraced, std::string(c.text) == "1") << c.text;
  }
  f.framedecode(line({{9, "0"}, {27, "0"}}));
  EXPECT_FALSE(f.insupplied);
  EXPECT_FALSE(f.inglazeable);
}

TEST_F(FrameDetailTest, OpcBrandAndTexts) {
  framedetaildefn f;
  f.framedecode(line({{18, "0123"}}));
  EXPECT_EQ(f.inOPC, "0123");
  const std::string encoded = f.frameencode();
  // The OPC is written in quotes although it holds no delimiter, and decoding takes them off
  // again, so the leading zero survives the round trip.
  EXPECT_NE(encoded.find(",\"0123\","), std::string::npos);
  f.framedecode(encoded);
  EXPECT_EQ(f.inOPC, "0123");

  struct Brand {
    const char* descrip;
    const char* setbrand;
    const char* brand;
  };
  // A set brand wins unless it is blank. Otherwise the first word of the description is used, but
  // just when more text follows it: "Aviator gold" gives Aviator, while "Aviator" alone gives N/A.
  const Brand brands[] = {{"Aviator gold", "", "Aviator"},  {"Aviator", "", "N/A"},
                          {"Aviator gold", " ", "Aviator"}, {"Aviator gold", "Sky", "Sky"},
                          {"Round: gold", "", "Round:"},    {"", "", "N/A"}};
  for (const Brand& b : brands) {
    f.framedecode(line({{1, b.descrip}, {15, b.setbrand}}));
    EXPECT_EQ(f.inbrand, b.brand) << b.descrip << "/" << b.setbrand;
  }

  f.framedecode("FR1,desc,52,18,C1,Black");
  EXPECT_EQ(f.makedetaildescrip(), "52 18 [C1] Black");
  EXPECT_EQ(f.makesubdescrip(), "52x18 Black");
  std::string eye, dbl, colour;
  framedetaildefn::readsubdescrip("52x18 Black", eye, dbl, colour);
  EXPECT_EQ(eye, "52");
  EXPECT_EQ(dbl, "18");
  EXPECT_EQ(colour, "Black");
  // The outputs still hold 52, 18 and Black from the call before, so a text without an "x" must
  // clear the DBL and not leave the old one.
  framedetaildefn::readsubdescrip("5", eye, dbl, colour);
  EXPECT_EQ(eye, "5");
  EXPECT_EQ(dbl, "");

  f.instatus = "Z";
  // The short decode sets the leading fields, and one missing from the line becomes empty, as the
  // colour code does here.
  f.basicframedecode("FR9,New,54,16");
  EXPECT_EQ(f.incode, "FR9");
  EXPECT_EQ(f.incolourcode, "");
  EXPECT_EQ(f.instatus, "Z");  // the rest keep their values

  framedetaildefn copy;
  copy.copyover(f);
  EXPECT_EQ(copy.frameencode(), f.frameencode());

  StringList titles;
  splitdelimited(framedetaildefn::maketitlestring(','), titles, ',');
  ASSERT_EQ(titles.size(), 36u);
  EXPECT_EQ(titles[35], "Supply Glazed");
}

TEST_F(FrameDetailTest, StatusCodesAndTexts) {
  struct Case {
    const char* code;
    const char* text;
  };
  // The empty code is a status of its own, Live. Reading a code looks at its first letter, so "Dx"
  // is Discontinued; a code or text that is not known passes through unchanged.
  const Case cases[] = {{"", "Live"},
                        {"E", "As Entered"},
                        {"O", "Out of Stock"},
                        {"D", "Discontinued"},
                        {"X", "Deleted"}};
  for (const Case& c : cases) {
    EXPECT_EQ(framedetaildefn::statuscodetomess(c.code), c.text);
    EXPECT_EQ(framedetaildefn::statusmesstocode(c.text), c.code);
  }
  EXPECT_EQ(framedetaildefn::statuscodetomess("Dx"), "Discontinued");
  EXPECT_EQ(framedetaildefn::statuscodetomess("Q"), "Q");
  EXPECT_EQ(framedetaildefn::statusmesstocode("live"), "live");
  framedetaildefn f;
  f.setstatusorderasentered();
  EXPECT_TRUE(f.statusorderasentered());
  // As Entered counts as live but not as local stock, so the two questions are not
  // interchangeable.
  EXPECT_TRUE(f.status_live());
  EXPECT_FALSE(f.statuslocalstock());
  f.setstatusoutofstock();
  EXPECT_TRUE(f.statusoutofstock());
  EXPECT_FALSE(f.status_live());
  f.setstatusdeleted();
  EXPECT_EQ(f.statusmess(), "Deleted");
  f.clearstatus();
  EXPECT_TRUE(f.statuslocalstock());
}

class FrameShapeTest : public test::CatalogueTest {};

TEST_F(FrameShapeTest, AbedNameBuildsTheShapeWhenThereAreNoRadii) {
  frameshapedetaildefn s;
  s.frameshapedecode("SH1,50,18,,,ABED50404518");
  tradiilist want;
  // The digits of the name are four sizes of two digits each, halved and held in hundredths: 50
  // becomes 2500, 40 becomes 2000, 45 becomes 2250 and 18 becomes 900.
  want.makeabed(2500, 2000, 2250, 900, 128);
  EXPECT_EQ(s.inradiilist.radiilist, want.radiilist);
  EXPECT_EQ(s.inradiilist.dbl, 1800);
  EXPECT_EQ(s.inradiilist.count(), 128);

  // The first radius is absolute and the others are steps from the one before, so the text stands
  // for 2345, 2346, 2350 and 2348. The actual DBL of 18.5 gives 1850, while the unique key is
  // built with the plain DBL of 18.
  s.frameshapedecode("SH1,50,18,18.5,2345+1+4-2,abed50404518");
  EXPECT_EQ(s.inradiilist.count(), 4);  // the radii win
  EXPECT_EQ(s.inradiilist.dbl, 1850);
  EXPECT_EQ(s.inradiistr, "2345+1+4-2");
  EXPECT_EQ(s.makeuniquekey(), "SH15018");

  s.simpledecode = true;
  // The simple decode reads the plain fields and empties the radii text, but does not build
  // points, so the list still belongs to the shape before.
  s.frameshapedecode("SH2,52,20,20,2000;2000;2000,ABED50404518");
  EXPECT_EQ(s.inradiilist.count(), 4);  // untouched
  EXPECT_EQ(s.inradiistr, "");
  EXPECT_EQ(s.incode, "SH2");
  EXPECT_EQ(s.inoma, "ABED50404518");

  s.simpledecode = false;
  s.frameshapedecode("SH3,52,20,20,2000;2010;2020;2030");
  EXPECT_EQ(s.frameshapeencode(), "SH3,52,20,20,2000+10+10+10");
  EXPECT_EQ(s.inradiistr, "2000+10+10+10");
  s.clear();
  EXPECT_EQ(s.inradiilist.count(), 0);
  EXPECT_EQ(s.frameshapeencode(), " ,,,,");
  EXPECT_EQ(frameshapedetaildefn::maketitlestring(';'), "Code;Eye;DBL;ActDBL;Radii");
}

// A blank radii field beside an ABED name is a shape without points, not
// the ABED shape; written back, it stays one.
TEST_F(FrameShapeTest, BlankRadiiBesideAnAbedNameReadBack) {
  struct Case {
    const char* line;
    const char* written;
  };
  // Beside a name that starts with ABED in either case, the blank field is written with at least
  // two blanks: one becomes two and three stay three. Beside another name there is nothing to tell
  // apart, so the field is written empty.
  const Case cases[] = {{"SH1,50,18,,   ,ABED50404518", "SH1,50,18,,   ,ABED50404518"},
                        {"SH1,50,18,, ,ABED50404518", "SH1,50,18,,  ,ABED50404518"},
                        {"SH1,50,18,,\" \",abed50404518", "SH1,50,18,,  ,abed50404518"},
                        {"SH1,50,18,,  ,Abed", "SH1,50,18,,  ,Abed"},
                        {"SH1,50,18,,  ,shape1", "SH1,50,18,,,shape1"}};
  frameshapedetaildefn s, back;
  for (const Case& c : cases) {
    s.frameshapedecode(c.line);
    EXPECT_EQ(s.inradiilist.count(), 0) << c.line;
    EXPECT_EQ(s.frameshapeencode(), c.written) << c.line;
    back.frameshapedecode(c.written);
    EXPECT_EQ(back.inradiilist.count(), 0) << c.written;
    EXPECT_EQ(back.frameshapeencode(), c.written) << c.written;
  }
  // A shape emptied by a caller beside an ABED name likewise.
  s.clear();
  s.incode = "SH2";
  s.inoma = "ABED50404518";
  EXPECT_EQ(s.frameshapeencode(), "SH2,,,,  ,ABED50404518");

  // An empty radii field still reads as the ABED shape, and is written as
  // its radii, which read back to the same points.
  s.frameshapedecode("SH3,50,18,,,ABED50404518");
  ASSERT_EQ(s.inradiilist.count(), 128);
  back.frameshapedecode(s.frameshapeencode());
  EXPECT_EQ(back.inradiilist.radiilist, s.inradiilist.radiilist);
}

TEST_F(FrameShapeTest, TraceFileNames) {
  frameshapedetaildefn s;
  struct Case {
    const char* oma;
    const char* want;
  };
  // The folder is added when the name has none, and the extension when the file name has none. A
  // dot in a folder name does not count, so "D:\x.y\shape1" still gets ".oma".
  const Case cases[] = {{"shape1", "C:\\traces\\shape1.oma"},
                        {"shape1.vca", "C:\\traces\\shape1.vca"},
                        {"D:\\x\\shape1.dat", "D:\\x\\shape1.dat"},
                        {"D:\\x.y\\shape1", "D:\\x.y\\shape1.oma"}};
  for (const Case& c : cases) {
    s.inoma = c.oma;
    EXPECT_EQ(s.makefulloma("C:\\traces", ".oma"), c.want) << c.oma;
  }
  s.inoma = "shape1";
  // The separator put between folder and name follows the folder, here a forward slash.
  EXPECT_EQ(s.makefulloma("/srv/traces", ".oma"), "/srv/traces/shape1.oma");
}

}  // namespace
}  // namespace brevanth
