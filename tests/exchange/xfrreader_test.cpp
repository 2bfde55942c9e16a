/*
 * Checks the reader that turns a fixed-column order file into a list of NAME=value entries. Line
 * places each value at its column, otherfile strings the records together, and a temporary folder
 * holds the result for xfrtonamevalues. The tests then look values up by name. Amounts stand in
 * the file as whole hundredths and come back as decimal text, so "   -50" reads as -0.50.
 */
#include "exchange/xfr/xfrreader.h"

#include <gtest/gtest.h>

#include "foundation/delimited.h"
#include "platform/base64.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// One fixed-column line: text placed at 1-based columns.
struct Line {
  std::string text;
  Line(const char* ordno, char letter) : text(std::string(ordno) + letter) {}
  // Pads with blanks up to the end of the value, then overwrites in place, so columns that are
  // skipped stay blank. On a new line of seven characters, at(8, "011226") grows the text to 8 - 1
  // + 6 = 13.
  Line& at(size_t column, const std::string& value) {
    if (text.size() < column - 1 + value.size()) text.resize(column - 1 + value.size(), ' ');
    text.replace(column - 1, value.size(), value);
    return *this;
  }
};

// An order file as another system sends it (made-up content).
std::string otherfile(const std::string& remarks, const std::string& luv) {
  std::string f;
  f += Line("A00042", 'S').at(8, "011226").at(14, "CUS77 ").at(24, "100").at(29, "G")
           .at(30, "REF-77").at(50, remarks).at(110, "TAIL").text + "\r\n";
  f += Line("A00042", 'F').at(8, "  1").at(11, "FR100").at(23, "Steel frame").at(53, "5218")
           .at(57, "B").at(58, "Black").at(78, " 32").at(81, "S").at(82, "PU").at(84, "7000")
           .text + "\r\n";
  f += Line("A00042", 'R').at(8, "  1").at(11, "PRG1").at(16, "Progressive").at(36, "70")
           .at(38, "AR").at(44, "Anti reflex").at(108, "  3200").at(114, "E").at(115, "   -50")
           .at(121, "      ").at(127, " 90").at(130, "   150").at(136, "O").at(144, "   200")
           .at(150, "  -400").at(186, "1").at(187, "UV1").text + "\r\n";
  // luv has the six columns 187 to 192; the next value starts at 193 and would overwrite the end
  // of anything longer.
  f += Line("A00042", 'L').at(8, "  1").at(11, "PRG1").at(115, "   125").at(121, "   -25")
           .at(127, "180").at(187, luv).at(193, "X4    X5    ").text + "\r\n";
  f += "short\r\n";
  return f;
}

// Drops the found flag, so a missing name cannot be told from an empty value here; tests that need
// the difference call findnamevalue themselves.
std::string value(const StringList& nv, const char* name) {
  std::string v;
  findnamevalue(nv, name, v);
  return v;
}

TEST(XfrReader, FileFromAnotherSystem) {
  test::TempDir dir;
  // CENT gives right and left divided by a slash, while the single EDGE value serves both eyes.
  // WANT311226 is day, month, year and comes back as 261231; it is cut out of the remarks, but the
  // blanks on both sides of it stay.
  auto path = dir.write("in.xfr", otherfile("CENT=2.5/3.1 EDGE=1.8 WANT311226 x", "CASE01"));
  StringList nv;
  nv.push_back("KEPT=1");
  ASSERT_TRUE(xfrtonamevalues(path.string(), nv));
  EXPECT_EQ(nv[0], "KEPT=1") << "the list is appended to";
  struct Case {
    const char* name;
    const char* expected;
  } cases[] = {
      {"ORDNO", "A00042"}, {"CUSNO", "CUS77"}, {"ORDTYPE", "G"}, {"REFER", "REF-77TAIL"},
      {"RSPH", "-0.50"}, {"RCYL", "+0.00"}, {"RAXIS", "90"}, {"RHPRISM", "1.50"},
      {"RHPRISMDIR", "OUT"}, {"RADD", "2.00"}, {"RSEGTOP", "-4.00"}, {"RPD", "32.00"},
      {"RLENSCODE", "PRG1"}, {"RTREATCODE1", "AR"}, {"RUV", "UV1"}, {"LSPH", "+1.25"},
      {"LCYL", "-0.25"}, {"FRAMETYPE", "ND"}, {"FRAMENAME", "FR100"}, {"EYE", "52"},
      {"RCENT", "2.5"}, {"LCENT", "3.1"}, {"REDGE", "1.8"}, {"LEDGE", "1.8"}, {"RBASE", ""},
      {"WANT", "261231"}, {"SPECINS", "CENT=2.5/3.1 EDGE=1.8  x"}, {"CASE", "CASE01"},
      {"CUSNAME", ""}, {"SHAPE", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(value(nv, c.name), c.expected) << c.name;
  std::string luv;
  EXPECT_FALSE(findnamevalue(nv, "LUV", luv)) << "a full-width case code is no UV code";
}

// An outside system may send a prism as its amount in the H column and its
// base angle in degrees in the V column, both signed columns in hundredths,
// with the two base letters blank.
TEST(XfrReader, PrismGivenAsAmountAndBaseAngle) {
  struct Case {
    char eye;
    const char* amount;  // columns 130-135
    const char* angle;   // columns 137-142
    const char* h;
    const char* hdir;
    const char* v;
    const char* vdir;
  };
  // Angle 0 is IN for the right eye and OUT for the left, and -9000 equals 27000. At 45 degrees
  // 3.00 splits into 3.00 x 0.707 = 2.12 each way, expected as 2.10, so the parts come back on a
  // coarser step than hundredths. At 89.5 degrees the horizontal part is only about 0.013 and
  // drops out, leaving one blank as amount and direction.
  const Case cases[] = {
      {'R', "   200", "     0", "2.00", "IN", " ", " "},
      {'R', "   200", "  9000", " ", " ", "2.00", "UP"},
      {'R', "   200", " 18000", "2.00", "OUT", " ", " "},
      {'R', "   200", " 27000", " ", " ", "2.00", "DOWN"},
      {'R', "   200", " -9000", " ", " ", "2.00", "DOWN"},
      {'R', "   300", "  4500", "2.10", "IN", "2.10", "UP"},
      {'R', "   300", " 13500", "2.10", "OUT", "2.10", "UP"},
      {'R', "   150", "  8950", " ", " ", "1.50", "UP"},
      {'L', "   200", "     0", "2.00", "OUT", " ", " "},
      {'L', "   200", "  9000", " ", " ", "2.00", "UP"},
      {'L', "   200", " 18000", "2.00", "IN", " ", " "},
      {'L', "   200", " 27000", " ", " ", "2.00", "DOWN"},
      {'L', "   300", "  4500", "2.10", "OUT", "2.10", "UP"},
      {'L', "   300", " 31500", "2.10", "OUT", "2.10", "DOWN"},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const std::string e(1, c.eye);
    const std::string file =
        Line("P00007", 'S').at(8, "011226").at(14, "CUS9  ").at(29, "G").text + "\r\n" +
        Line("P00007", c.eye).at(8, "  1").at(11, "SV1").at(130, c.amount).at(136, " ")
            .at(137, c.angle).at(143, " ").at(186, "1").text + "\r\n";
    auto path = dir.write("prism.xfr", file);
    StringList nv;
    ASSERT_TRUE(xfrtonamevalues(path.string(), nv));
    const std::string label = e + " " + c.amount + " at " + c.angle;
    EXPECT_EQ(value(nv, (e + "HPRISM").c_str()), c.h) << label;
    EXPECT_EQ(value(nv, (e + "HPRISMDIR").c_str()), c.hdir) << label;
    EXPECT_EQ(value(nv, (e + "VPRISM").c_str()), c.v) << label;
    EXPECT_EQ(value(nv, (e + "VPRISMDIR").c_str()), c.vdir) << label;
  }
}

TEST(XfrReader, ShortUvCodeStaysAndGivesCase) {
  test::TempDir dir;
  // WANT needs six digits: the five given here make no WANT entry.
  auto path = dir.write("in.xfr", otherfile("WANT12345 x", "UV2"));
  StringList nv;
  ASSERT_TRUE(xfrtonamevalues(path.string(), nv));
  EXPECT_EQ(value(nv, "LUV"), "UV2");
  EXPECT_EQ(value(nv, "CASE"), "UV2");
  std::string want;
  EXPECT_FALSE(findnamevalue(nv, "WANT", want));
}

TEST(XfrReader, UnreadableFileGivesEmptyNamesAndFalse) {
  test::TempDir dir;
  StringList nv;
  EXPECT_FALSE(xfrtonamevalues((dir.path() / "none.xfr").string(), nv));
  for (const char* name : {"ORDNO", "RSPH", "LLENSCODE", "CASE", "OADD", "REFER", "SHAPE"}) {
    // Preset to x, so that the empty value checked below has to come from the list.
    std::string v = "x";
    EXPECT_TRUE(findnamevalue(nv, name, v)) << name;
    EXPECT_EQ(v, "") << name;
  }
}

TEST(XfrReader, TraceLineJoinedAcrossLines) {
  test::TempDir dir;
  std::string record = "REQ=FIL\r\nJOB=1\r\n";
  // The record has line breaks of its own, so its length stands before it, right-aligned in six
  // columns: 9 + 7 = 16 characters give "    16". The order type in the S line is still G here.
  std::string file = otherfile("x", "") + "A00042YOMA ST        \r\nA00042ZOMA " +
                     std::string(6 - std::to_string(record.size()).size(), ' ') +
                     std::to_string(record.size()) + record + "\r\n";
  auto path = dir.write("in.xfr", file);
  StringList nv;
  ASSERT_TRUE(xfrtonamevalues(path.string(), nv));
  EXPECT_EQ(value(nv, "ORDTYPE"), "R") << "a trace makes the order remote-edged";
  EXPECT_EQ(base64decode(value(nv, "TRACE")), record);
}

}  // namespace
}  // namespace brevanth
