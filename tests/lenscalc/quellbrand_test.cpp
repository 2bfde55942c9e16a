/*
 * Checks how lab result rows are keyed, loaded, looked up and decoded. QBObj reduces a
 * prescription to a normalised text key, so orders written in different ways meet the same row;
 * loadfile takes in the lines of a results file and findQBdata2 returns the raw line for a key.
 * QuellbrandDefn then splits such a line into named fields, with decode for one column layout,
 * decode2 for another and keydecode for the key columns alone. The rows are composed by Row and
 * KeyRow, so that a test names only the columns it is about.
 */
#include "lenscalc/labfiles/quellbrand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "lenscalc/labfiles/quellbranddefn.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// A comma-separated row with the cells given by spreadsheet letters or by
// column numbers from 1.
class Row {
 public:
  Row& at(const std::string& letters, const std::string& value) {
    // The index from the letters already counts from 0, so it goes to set as it is, while col
    // takes 1 off its number. at("A") and col(1) are the same cell.
    return set(static_cast<size_t>(columnletterstoindex(letters)), value);
  }
  Row& col(int number, const std::string& value) {
    return set(static_cast<size_t>(number - 1), value);
  }
  std::string text() const {
    std::string line;
    // Values are joined without quoting, so one containing a comma would shift the columns after
    // it.
    for (size_t i = 0; i < cells_.size(); ++i) line += (i ? "," : "") + cells_[i];
    return line;
  }

 private:
  Row& set(size_t index, const std::string& value) {
    // Setting a far column creates the ones between as empty cells. The row ends at the highest
    // column set, which lets a test make it as short as it likes.
    if (cells_.size() <= index) cells_.resize(index + 1);
    cells_[index] = value;
    return *this;
  }
  std::vector<std::string> cells_;
};

// A row of the key columns: frame, DBL, sphere, cylinder, axis, add, PD, height.
std::string KeyRow(const std::string& frame, const std::string& sph, const std::string& cyl,
                   const std::string& axis, const std::string& add, const std::string& pd,
                   const std::string& ht, const std::string& tail = "") {
  // DBL is fixed at 18 since it has no part in the key. The tail follows the height directly, so
  // it must bring its own comma.
  return frame + ",18," + sph + "," + cyl + "," + axis + "," + add + "," + pd + "," + ht + tail;
}

TEST(QuellbrandTest, Keys) {
  struct Case {
    const char *frame, *sph, *cyl, *axis, *pd, *ht, *add, *key;
  };
  // The key is frame, sphere, cylinder, axis, PD, add and height; the add comes before the height
  // although the function takes it last. In the ABCD row the frame is cut to AB, 1.00 + 0.50 =
  // 1.50 becomes the sphere, the cylinder turns to -0.50 and the axis goes from 90 to 180. The
  // case of the frame is kept.
  const Case cases[] = {
      {"AB", "-2.00", "-0.50", "90", "32.00", "20.00", "", "AB:-2.00:-0.50:90:32.00:0.00:20.00"},
      // A binocular PD is halved.
      {"AB", "-2.00", "-0.50", "90", "64.00", "20.00", "", "AB:-2.00:-0.50:90:32.00:0.00:20.00"},
      // Axes to the nearest 5 degrees.
      {"AB", "-2.00", "-0.50", "87", "32", "20", "1.5", "AB:-2.00:-0.50:85:32.00:1.50:20.00"},
      {"AB", "-2.00", "0", "88", "32", "20", "", "AB:-2.00:0.00:90:32.00:0.00:20.00"},
      // A plus cylinder in minus-cylinder form.
      {"ABCD", "+1.00", "+0.50", "90", "32", "20", "", "AB:1.50:-0.50:180:32.00:0.00:20.00"},
      // Decimal commas are read too.
      {"ab", "-2,00", "-0,50", "90", "32,00", "20", "", "ab:-2.00:-0.50:90:32.00:0.00:20.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QBObj::makeQBkey2(c.frame, c.sph, c.cyl, c.axis, c.pd, c.ht, c.add), c.key);
  EXPECT_EQ(QBObj::xmakeQBkey("AB", "-2.00", "+0.50", "32.00", "1.00"), "AB:-1.50:-0.50:64:1.00");
  EXPECT_EQ(QBObj::xmakeQBkey("AB", "-2.00", "-0.50", "63.50", ""), "AB:-2.00:-0.50:63:0.00");
}

TEST(QuellbrandTest, LoadsAndFindsRows) {
  std::string title =
      Row().at("A", "Eyeshape").at("CH", "Mass").at("CI", "Temple").at("CJ", "Inside").text();
  // The three AB rows differ in text but share one key: axes 91 and 89 go to 90, a PD of 64.00 is
  // halved to 32.00, and loading capitalises the frame code of ab01. The row without a frame must
  // not disturb the others.
  const StringList lines = {
      "Results of run 12",
      title,
      KeyRow("ab01", "-2.00", "-0.50", "90", "", "32.00", "20.00", ",first"),
      KeyRow("AB02", "-2.00", "-0.50", "91", "", "64.00", "20.00", ",second"),
      KeyRow("AB03", "-2.00", "-0.50", "89", "", "32.00", "20.00", ",third"),
      KeyRow("CD", "+1.00", "+0.50", "90", "2.00", "31.00", "18.00", ",plus"),
      KeyRow("", "-1.00", "", "", "", "", "", ",no frame"),
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  test::TempDir dir;
  const std::string file = dir.write("results.csv", text).string();

  QBObj qb;
  ASSERT_TRUE(qb.loadfile(file));
  // The list keeps the whole file, including the run heading, the title and the row without a
  // frame, so its size equals the number of lines written.
  EXPECT_EQ(qb.QBlist.size(), lines.size());
  EXPECT_EQ(qb.QBDelim, ',');
  EXPECT_EQ(qb.Titlestr, title);
  EXPECT_EQ(qb.FlagMassstr, "Mass");
  EXPECT_EQ(qb.FlagTempleEdgestr, "Temple");
  EXPECT_EQ(qb.FlagInsideEdgestr, "Inside");
  // The first of three rows of one key is found; the later two are reported.
  EXPECT_EQ(qb.findQBdata2("AB", "-2.00", "-0.50", "90", "32.00", "20.00", ""), lines[2]);
  EXPECT_EQ(qb.errorslist, (StringList{"AB:-2.00:-0.50:90:32.00:0.00:20.00",
                                       "AB:-2.00:-0.50:90:32.00:0.00:20.00"}));
  // The order passes through the same steps as the file row: a PD of 62.00 becomes 31.00 and the
  // plus cylinder is transposed, so both arrive at CD:1.50:-0.50:180:31.00:2.00:18.00.
  EXPECT_EQ(qb.findQBdata2("CD", "1.00", "0.50", "90", "62.00", "18.00", "2.00"), lines[5]);
  // Keys compare exactly: a lower-case frame code finds nothing.
  EXPECT_EQ(qb.findQBdata2("ab", "-2.00", "-0.50", "90", "32.00", "20.00", ""), "");
  EXPECT_EQ(qb.findQBdata2("EF", "-2.00", "-0.50", "90", "32.00", "20.00", ""), "");
  EXPECT_EQ(qb.xfindQBdata("AB", "-2.00", "-0.50", "32.00", ""), "");

  // A file whose first line is the title row; a missing file loads nothing.
  const std::string titled =
      dir.write("titled.csv", "EYESHAPE;DBL\r\n" + lines[5] + "\r\n").string();
  // Loading into the same object replaces what it held. The row is found although the title is
  // separated by semicolons and the row by commas.
  ASSERT_TRUE(qb.loadfile(titled));
  EXPECT_EQ(qb.Titlestr, "EYESHAPE;DBL");
  EXPECT_EQ(qb.findQBdata2("CD", "1.00", "0.50", "90", "62.00", "18.00", "2.00"), lines[5]);
  // A missing file, a folder or an empty file loads nothing.
  for (const std::string& name : {(dir.path() / "missing.csv").string(), dir.path().string(),
                                  dir.write("empty.csv", "").string()}) {
    EXPECT_FALSE(qb.loadfile(name)) << name;
    // A failed load also drops the rows of the file before it, so a lookup can't return a line
    // from an earlier file.
    EXPECT_TRUE(qb.QBlist.empty());
    EXPECT_EQ(qb.findQBdata2("CD", "1.00", "0.50", "90", "62.00", "18.00", "2.00"), "");
  }
  EXPECT_EQ(qb.findQBdata2("CD", "1.00", "0.50", "90", "62.00", "18.00", "2.00"), "");
}

TEST(QuellbrandTest, LetterLayout) {
  Row row;
  row.at("A", "ab12").at("C", "52").at("E", "-2.00").at("V", "LD").at("W", "RD");
  // The front samples lie in groups of three columns, X, Y and Z for the first. The sixth group
  // starts 5 * 3 = 15 columns on, at AM. The rear groups on the next line follow the same step: BC
  // plus 36 * 3 columns is FG, the 37th.
  row.at("X", "x1").at("Y", "y1").at("Z", "z1").at("AM", "x6").at("AO", "z6");
  row.at("BC", "v1").at("BE", "s1").at("FG", "v37").at("FI", "s37");
  row.at("FV", "1").at("FW", "23.5").at("FX", "TRUE").at("FY", "0").at("FZ", "x");
  row.at("GI", "cmp").at("HA", "pv").at("HB", "al").at("HC", "ar").at("HF", "last");
  QuellbrandDefn q;
  // PAL names belong to the numbered layout only. Setting one beforehand shows that decode leaves
  // such fields alone.
  q.PALName = "kept";
  EXPECT_EQ(q.decode(row.text()), "");
  EXPECT_EQ(q.delim, ',');
  EXPECT_EQ(q.EyeshapeName, "ab12");
  // framechange gives the first two characters in capitals, while EyeshapeName keeps the text as
  // read.
  EXPECT_EQ(q.framechange(), "AB");
  EXPECT_EQ(q.Asize, "52");
  EXPECT_EQ(q.Sph, "-2.00");
  EXPECT_EQ(q.LeftDesign, "LD");
  EXPECT_EQ(q.RightDesign, "RD");
  EXPECT_EQ(q.FrontVertPrismThin[0], "x1");
  EXPECT_EQ(q.FrontHorizPrismThin[0], "y1");
  EXPECT_EQ(q.FrontCentThick[0], "z1");
  EXPECT_EQ(q.FrontVertPrismThin[5], "x6");
  EXPECT_EQ(q.FrontCentThick[5], "z6");
  EXPECT_EQ(q.RearVertThin[0], "v1");
  EXPECT_EQ(q.RearSubs[0], "s1");
  EXPECT_EQ(q.RearVertThin[36], "v37");
  EXPECT_EQ(q.RearSubs[36], "s37");
  // Yes/no columns with their flag texts.
  EXPECT_TRUE(q.FlagMass1);
  EXPECT_EQ(q.FlagMass1Data, "19");
  EXPECT_FALSE(q.FlagEdgeThick);
  EXPECT_EQ(q.FlagEdgeThickData, "23.5");
  EXPECT_TRUE(q.FlagRearThick);
  EXPECT_EQ(q.FlagRearThickData, "TRUE");
  EXPECT_FALSE(q.FlagOverallThick);
  EXPECT_EQ(q.FlagOverallThickData, "8");
  EXPECT_EQ(q.FlagInsideEdgeData, "x");
  EXPECT_EQ(q.CmpDSph, "cmp");
  // Column HA fills both front values, whereas the angles come from separate columns, HB for the
  // left and HC for the right.
  EXPECT_EQ(q.ExpPrismValFrontRight, "pv");
  EXPECT_EQ(q.ExpPrismValFrontLeft, "pv");
  EXPECT_EQ(q.ExpPrismAngFrontLeft, "al");
  EXPECT_EQ(q.ExpPrismAngFrontRight, "ar");
  EXPECT_EQ(q.ExpPrismAngRearRight, "last");
  // Fields of the other layout stay; a short row empties what it lacks.
  EXPECT_EQ(q.PALName, "kept");
  q.decode("cd,18");
  EXPECT_EQ(q.EyeshapeName, "cd");
  EXPECT_EQ(q.Sph, "");
  EXPECT_EQ(q.FrontVertPrismThin[0], "");
  EXPECT_FALSE(q.FlagMass1);
  EXPECT_EQ(q.FlagMass1Data, "");
  EXPECT_EQ(q.PALName, "kept");
}

TEST(QuellbrandTest, NumberedLayout) {
  Row row;
  row.col(1, "AB12").col(3, "-1.00").col(9, "CR39").col(17, "PAL1");
  row.col(24, "2.345").col(53, "1.25");
  // In this layout a flag and its text are five columns apart, 89 with 94 and so on. The 0 in
  // column 94 turns into 19, while the 7 and the empty cell come through unchanged.
  row.col(89, "TRUE").col(90, "false").col(91, "1").col(94, "0").col(95, "7").col(96, "");
  // Columns 113 to 118 are start x and y, end x and y, angle and drill diameter, in that order.
  // They are stored in hundredths, so 1.5 becomes 150 and an angle of 10 becomes 1000.
  for (int i = 0; i < 6; ++i)
    row.col(113 + i, std::vector<std::string>{"1.5", "2.5", "3.5", "4.5", "10", "2.0"}[i]);
  // This drill has four columns only: start x, end y, angle and diameter. The -2 shows that the
  // sign survives the conversion to -200.
  for (int i = 0; i < 4; ++i) row.col(213 + i, std::vector<std::string>{"1", "-2", "30", "2.5"}[i]);
  row.col(248, "path");
  QuellbrandDefn q;
  q.Asize = "kept";
  q.decode2(row.text());
  EXPECT_EQ(q.EyeshapeName, "AB12");
  EXPECT_EQ(q.Sph, "-1.00");
  EXPECT_EQ(q.Matname, "CR39");
  EXPECT_EQ(q.PALName, "PAL1");
  // The one PAL name in column 17 also serves as the design of both eyes, which the letter layout
  // reads from two columns.
  EXPECT_EQ(q.LeftDesign, "PAL1");
  EXPECT_EQ(q.RightDesign, "PAL1");
  // The thickness is brought to a tenth and then printed with two decimals: 2.345 becomes 2.30,
  // and 1.25 becomes 1.20 and not 1.30.
  EXPECT_EQ(q.FS_GTHK, "2.30");
  EXPECT_EQ(q.RS_GTHK, "1.20");
  EXPECT_TRUE(q.FlagMass1);
  EXPECT_FALSE(q.FlagTempleEdge);
  EXPECT_TRUE(q.FlagInsideEdge);
  EXPECT_EQ(q.FlagMass1Data, "19");
  EXPECT_EQ(q.FlagTempleEdgeData, "7");
  EXPECT_EQ(q.FlagInsideEdgeData, "");
  EXPECT_EQ(q.Dr_FNV1.StX, 150);
  EXPECT_EQ(q.Dr_FNV1.StY, 250);
  EXPECT_EQ(q.Dr_FNV1.EnX, 350);
  EXPECT_EQ(q.Dr_FNV1.EnY, 450);
  EXPECT_EQ(q.Dr_FNV1.Angl, 1000);
  EXPECT_EQ(q.Dr_FNV1.DrillDia, 200);
  EXPECT_EQ(q.Dr_RNPin.StX, 100);
  EXPECT_EQ(q.Dr_RNPin.EnY, -200);
  EXPECT_EQ(q.Dr_RNPin.Angl, 3000);
  EXPECT_EQ(q.Dr_RNPin.DrillDia, 250);
  EXPECT_EQ(q.codepath, "path");
  EXPECT_EQ(q.Asize, "kept");

  // keydecode clears first and reads the key columns only.
  q.keydecode("ZZ9,18,-3.00,-1.00,45,2.00,31.50,19.00,x");
  EXPECT_EQ(q.framechange(), "ZZ");
  EXPECT_EQ(q.Sph, "-3.00");
  EXPECT_EQ(q.Cyl, "-1.00");
  EXPECT_EQ(q.Axis, "45");
  EXPECT_EQ(q.OverallAdd, "2.00");
  EXPECT_EQ(q.OrdPD, "31.50");
  EXPECT_EQ(q.OrdHt, "19.00");
  // Asize survived decode2 above and is empty now, so the clearing covers the fields of both
  // layouts.
  EXPECT_EQ(q.Asize, "");
  EXPECT_EQ(q.PALName, "");
}

}  // namespace
}  // namespace brevanth
