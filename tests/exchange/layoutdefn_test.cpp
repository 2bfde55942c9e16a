/*
 * Checks how page layouts are read from text and written back. An element is one colon-separated
 * line that layoutdecode spreads over the fields of a tlayoutdefn and layoutencode joins again; a
 * page line sets fonts, printer and paper instead. Definition files hold such lines and are
 * searched for in the places given by the options or the local data folder. LocalFolder points
 * that folder at a scratch directory through the command line parameters, so tests that need local
 * files create one before they read.
 */
#include "exchange/printing/layoutdefn.h"

#include <gtest/gtest.h>

#include "exchange/printing/layoutfiles.h"
#include "foundation/cmdline.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// The local data folder in a scratch folder for the test's life.
class LocalFolder {
 public:
  // The command line parameters are shared by the whole process. The member dir is built before
  // this body runs, so its path is ready to use.
  LocalFolder() { setcmdlineparams({"LOCALFOLDER=" + dir.path().string() + "/"}); }
  // Clears the parameters before the member dir is destroyed, so no later test is sent to a folder
  // that is gone.
  ~LocalFolder() { setcmdlineparams(std::vector<std::string>{}); }
  std::filesystem::path local() const { return dir.path() / "Tarvemond"; }
  test::TempDir dir;
};

TEST(LayoutDefnTest, ElementLinesDecodeAndEncodeWithTwoDecimals) {
  tlayoutdefn e(tlayoutdefn::kNoPrinterState);
  // Set beforehand so that the check below proves decoding resets the drawn mark.
  e.lydrawn = true;
  // The order is type, field, preview, x, y, end x, end y, font, size and bold, followed by
  // further flags. Whole numbers come back with two decimals, so 10 is written as 10.00.
  e.layoutdecode("2:<JOBNO>:0000:10:5:30:8:Standard:0:1:0:0:0:0:0:0");
  EXPECT_EQ(e.lttype, '2');
  EXPECT_EQ(e.decodelytype(), "Text");
  EXPECT_EQ(e.lyfield, "<JOBNO>");
  EXPECT_EQ(e.lypreview, "0000");
  EXPECT_DOUBLE_EQ(e.lyx, 10);
  EXPECT_DOUBLE_EQ(e.lyendy, 8);
  EXPECT_TRUE(e.lybold);
  EXPECT_FALSE(e.lyitalic);
  EXPECT_FALSE(e.lydrawn);
  EXPECT_EQ(e.layoutencode(), "2:<JOBNO>:0000:10.00:5.00:30.00:8.00:Standard:0:1:0:0:0:0:0:0");

  // The preview contains the separator itself. Encoding has to protect it, or "30" would be read
  // back as the x position.
  e.lypreview = "12:30";
  tlayoutdefn back(tlayoutdefn::kNoPrinterState);
  back.layoutdecode(e.layoutencode());
  EXPECT_EQ(back.lypreview, "12:30");
  EXPECT_EQ(back.lyfont, "Standard");

  back.layoutdecode("1");  // a short line reads as padded with empty fields
  EXPECT_EQ(back.decodelytype(), "Line");
  EXPECT_EQ(back.lyfield, "");
  EXPECT_DOUBLE_EQ(back.lyendx, 0);
  // A decimal comma does not count as a number either, and an unknown type digit has an empty type
  // name.
  back.layoutdecode("9:x:y:a,5:b");  // bad numbers read as 0
  EXPECT_EQ(back.decodelytype(), "");
  EXPECT_DOUBLE_EQ(back.lyy, 0);
}

TEST(LayoutDefnTest, TagTests) {
  struct Case {
    const char* field;
    bool whole, embedded;
    int start, end;
  };
  // Positions count from 1: in "Job <JOBNO>" the bracket opens at 5 and closes at 11. They are set
  // for "a<b>" too although neither test accepts it, so a position above 0 does not prove a tag.
  const Case cases[] = {
      {"<X>", true, false, 1, 3},        {"Job <JOBNO>", false, true, 5, 11},
      {"a<b>", false, false, 2, 4},      {"<>", true, false, 1, 2},
      {"no tag", false, false, 0, 0},    {"Total: <TOTAL>", false, true, 8, 14},
  };
  for (const Case& c : cases) {
    tlayoutdefn e(tlayoutdefn::kNoPrinterState);
    e.lyfield = c.field;
    EXPECT_EQ(e.calcfield(), c.whole) << c.field;
    // Called before the positions are compared, since those are left in the element rather than
    // returned.
    EXPECT_EQ(e.partcalcfield(), c.embedded) << c.field;
    EXPECT_EQ(e.partcalcstart, c.start) << c.field;
    EXPECT_EQ(e.partcalcend, c.end) << c.field;
    EXPECT_EQ(e.iscalcfield(), c.whole || c.embedded) << c.field;
  }
}

TEST(LayoutDefnTest, LocalShapeScaleComesFromLayoutsIni) {
  LocalFolder folder;
  tlayoutdefn e(tlayoutdefn::kNoPrinterState);
  // Without layouts.ini the scale is 1.0. Once the file exists, section names match without regard
  // to case: "printorder" finds [PrintOrder].
  e.readlocal("printorder");
  EXPECT_DOUBLE_EQ(e.layoutdefaults.localshapeskale, 1.0);
  folder.dir.write("Tarvemond/layouts.ini", "[PrintOrder]\nLocalscale=1.25\n");
  e.readlocal("printorder");
  EXPECT_DOUBLE_EQ(e.layoutdefaults.localshapeskale, 1.25);
  // A layout without a section keeps the scale the element already had, so reusing one element
  // carries 1.25 over.
  e.readlocal("other");
  EXPECT_DOUBLE_EQ(e.layoutdefaults.localshapeskale, 1.25);
  e.layoutdefaults.localshapeskale = 0.5;
  e.savelocal("other");
  // A value unlike the saved one, so the next check can pass only if the file was really read.
  e.layoutdefaults.localshapeskale = 7;
  e.readlocal("other");
  EXPECT_DOUBLE_EQ(e.layoutdefaults.localshapeskale, 0.5);
  EXPECT_NE(folder.dir.read("Tarvemond/layouts.ini").find("Localscale=0.50"), std::string::npos);
}

TEST(LayoutDefnTest, PageLineSetsTheDefaultsAndShapeScale) {
  tlayoutbasicdefn d;
  double scale = -1;
  EXPECT_TRUE(readpageline("1:Arial:Courier:0:1.05:Laser:A5:Code128:2:1", 9, d, scale));
  EXPECT_EQ(d.standardfont, "Arial");
  EXPECT_EQ(d.fixedfont, "Courier");
  EXPECT_DOUBLE_EQ(d.printercorr, 1.05);
  EXPECT_EQ(d.printer, "Laser");
  EXPECT_EQ(d.papername, "A5");
  EXPECT_EQ(d.barcodefont, "Code128");
  EXPECT_EQ(d.copies, "2");
  EXPECT_TRUE(d.askforprinter);
  // The scale is pixels per millimetre of the page: 4960 / 210 = 23.62. The call after it divides
  // by 297 and multiplies by the scale given: 2 * 4960 / 297 = 33.40.
  setpageshapescale(d, scale, true, 4960, 7016);
  EXPECT_NEAR(d.shapeskale, 23.62, 0.005);
  setpageshapescale(d, 2, false, 4960, 4960);
  EXPECT_NEAR(d.shapeskale, 2 * 4960 / 297.0, 1e-9);

  tlayoutbasicdefn session;
  // A refused line leaves the defaults untouched, so the paper name stays empty although the line
  // says A5.
  EXPECT_FALSE(readpageline("2:Arial:Courier:1:1:Laser:A5:Code128:2:1", 5, session, scale));
  EXPECT_EQ(session.papername, "");
  EXPECT_FALSE(session.askforprinter);
  // A leading "E7=" and outer blanks are dropped, while the empty fields between the colons stay
  // because the position of each field gives its meaning.
  EXPECT_EQ(elementtext("E7=1:::0:50:100:50"), "1:::0:50:100:50");
  EXPECT_EQ(elementtext("  1:::0:50:100:50 "), "1:::0:50:100:50");
}

TEST(LayoutDefnTest, DefinitionFilesAreFoundAndScanned) {
  LocalFolder folder;
  const auto defs = folder.dir.write("labels.layoutdefs",
                                     "1:Arial:Courier:0:1:Laser:A4:Code128:1:0\n"
                                     "E1=2:<ORDERMESS>:Please check:10:10:0:0\n"
                                     "2:<PRICEDROP>::0:3.5:0:0\n"
                                     "2:Job <JOBNO>::10:20:0:0\n");
  tlayoutfile file;
  StringList log;
  loadorderprintdefinitions("\"defn=" + defs.string() + "\" ", file, log);
  EXPECT_EQ(file.path, defs.string());
  EXPECT_EQ(file.lines.size(), 4u);
  // The line step is the y value of the <PRICEDROP> element.
  EXPECT_DOUBLE_EQ(file.linestep, 3.5);
  // Only fields that are a tag as a whole are listed, each with its preview; "Job <JOBNO>" is left
  // out.
  EXPECT_EQ(file.calcfields, (StringList{"<ORDERMESS>=Please check", "<PRICEDROP>="}));
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.back(), "Definitions:4");
  EXPECT_EQ(log[log.size() - 2], "Definition file:" + defs.string());

  // A file the options name that is missing falls back to the usual places.
  folder.dir.write("Tarvemond/printorder.layoutdefs", "1:Arial\n2:<A>:x:1:1:0:0\n");
  log.clear();
  loadorderprintdefinitions("\"defn=/nowhere/x.layoutdefs\"", file, log);
  EXPECT_EQ(log[1], "Missing:/nowhere/x.layoutdefs");
  EXPECT_EQ(file.path, (folder.local() / "printorder.layoutdefs").string());
  EXPECT_EQ(file.calcfields, (StringList{"<A>=x"}));
  // The same tlayoutfile is used again, so this shows that the step of 3.5 from the first file
  // does not linger.
  EXPECT_DOUBLE_EQ(file.linestep, 0);

  // Purchase orders take a plain path, and only "<LINEDROP>" as written.
  const auto po = folder.dir.write("purchase.layoutdefs", "1\n2:<linedrop>::0:9:0:0\n2:<LINEDROP>::0:4:0:0\n");
  log.clear();
  loadpoprintdefinitions(po.string(), file, log);
  // The small-letter tag with 9 is passed over and the 4 of the exact spelling counts.
  EXPECT_DOUBLE_EQ(file.linestep, 4);
  log.clear();
  // A missing purchase layout has no fallback: the lines of the previous load are dropped and
  // nothing replaces them.
  loadpoprintdefinitions("/nowhere/purchase.layoutdefs", file, log);
  EXPECT_TRUE(file.lines.empty());
  EXPECT_EQ(log.back(), "Definitions:0");
}

TEST(LayoutDefnTest, FieldCatalogueNamesEveryField) {
  test::TempDir dir;
  const std::string path = (dir.path() / "printorder.layoutfields").string();
  ASSERT_TRUE(writefieldcatalogue({"JOBNO", "A,B"}, true, path));
  // Each name gets angle brackets and two empty columns. A name with a comma is quoted so that it
  // stays one column, and the file opens with an empty line.
  EXPECT_EQ(dir.read("printorder.layoutfields"), "\r\n<JOBNO>,,\r\n\"<A,B>\",,\r\n");
}

}  // namespace
}  // namespace brevanth
