/*
 * Runs order printing from single tag values up to finished pages. The preview tests fill one
 * layout element from page lines in memory; the job tests write a layout and a print file to a
 * scratch folder, call printorderjob and read back the JPEG, the PDF or what a private CUPS queue
 * produced. The words after the quoted layout path choose the output. With no such word the job
 * goes to a printer and stays open until end_printOrder closes it.
 */
#include "exchange/printing/orderprint.h"

#include <gtest/gtest.h>

#include "exchange/printing/orderpreview.h"
#include "lenscalc/shapes/radiilist.h"
#include "platform/jpegfile.h"
#include "tests/exchange/pageink.h"
#include "tests/platform/privatecups.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// The preview a tag element shows on a page of these lines.
std::string shown(const std::string& field, const StringList& lines, const std::string& preview = "",
                  bool credit = false) {
  // The page keeps only a pointer to this list, so the list has to outlive the page; being static,
  // it is also built just once.
  static const StringList calcfields{"<DELIVERYNOTE>=Delivery note", "<CREDITNOTE>=Credit note"};
  tlayoutdefn e(tlayoutdefn::kNoPrinterState);
  e.lyfield = field;
  e.lypreview = preview;
  torderpage page;
  page.lines = lines;
  page.calcfields = &calcfields;
  page.credit = credit;
  std::string multiline;
  fillorderpreview(e, page, multiline);
  return e.lypreview;
}

TEST(OrderPreviewTest, TagsShowTheirPageValues) {
  // Two-eye values are written right;left. In SPH=-1.25;+0.5 the right eye is -1.25 and the left
  // +0.5, which its tag shows with two decimals as +0.50. The last key is in lower case and must
  // still answer <REFER>.
  const StringList eyes{"SPH=-1.25;+0.5", "CYL=0;0", "ADD=2;2.25", "Customeradd1=12", "DIA=70;65",
                        "OPT=70;60", "RHPRISMDIR=IN", "LHPRISMDIR=IN", "HTDIR=2;1", "LY-TINTED=1",
                        "KIT=LENS=ABC;DEF|FRAME=X", "POLISH=0", "LENS=A;B", "FRNT=4;4", "ENTERED=210315",
                        "refer=AB12"};
  struct Case {
    const char* field;
    const char* preview;
    const char* expected;
  };
  // Some values are worked out rather than copied. DIA=70;65 with OPT=70;60 gives a single 70 for
  // the right eye, where both agree, and 65/60 for the left. Prism IN is 0 degrees on the right
  // but 180 on the left. LENS=A;B differs between the eyes, so <ODDLENS> keeps its preview, while
  // FRNT=4;4 is equal and empties <ODDBASES>. For "Ref <REFER>" the preview is the value alone,
  // without the text around the tag.
  const Case cases[] = {
      {"<RSPH>", "", "-1.25"},       {"<LSPH>", "", "+0.50"},        {"<RCYL>", "", "0.00"},
      {"<ADD>", "", "2;2.25"},       {"<RADD>", "", "2.00"},         {"<Customeradd1>", "", "12"},
      {"<RDIADEC>", "", "70"},       {"<LDIADEC>", "", "65/60"},     {"<RHPRISMANG>", "", "0"},
      {"<LHPRISMANG>", "", "180"},   {"<LY-TINTED>", "Tinted", "Tinted"},
      {"<LY-MIRROR>", "Mirror", ""}, {"<KIT_LENS-L>", "", "DEF"},    {"<KIT_FRAME>", "", "X"},
      {"<POLISHINST>", "Polish", "No Polish"},                       {"<ODDLENS>", "Odd", "Odd"},
      {"<ODDBASES>", "Odd", ""},     {"<ENTERED>", "", "15/03/21"},  {"<REFER>", "", "AB12"},
      {"<MISSING>", "x", ""},        {"Ref <REFER>", "", "AB12"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(c.field, eyes, c.preview), c.expected) << c.field;
  EXPECT_EQ(shown("<DELIVERYNOTE>", {}), "Delivery note");
  EXPECT_EQ(shown("<CREDITNOTE>", {}), "");
  EXPECT_EQ(shown("<DELIVERYNOTE>", {}, "", true), "");
  EXPECT_EQ(shown("<CREDITNOTE>", {}, "", true), "Credit note");
}

TEST(OrderPreviewTest, PriceColumnsAreMultiLineValues) {
  tlayoutdefn e(tlayoutdefn::kNoPrinterState);
  e.lyfield = "<PRICECODE>";
  torderpage page;
  page.lines = {"Pricecode=A|B|C"};
  std::string multiline;
  // A true result marks a column of values, and multiline then receives the tag's name without its
  // brackets, not the values themselves.
  EXPECT_TRUE(fillorderpreview(e, page, multiline));
  EXPECT_EQ(multiline, "PRICECODE");
  e.lyfield = "<JOBNO>";
  EXPECT_FALSE(fillorderpreview(e, page, multiline));
}

// A print file and its layout in a scratch folder.
class OrderPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The first line is the layout's header: here printer text JobQueue, paper A5 and two copies.
    // The E lines are the elements, and E2 starts its price codes 10 % across and 40 % down, which
    // is where the JPEG test looks for them.
    layout = dir.write("order.layoutdefs",
                       "1:Arial:Courier:0:1:JobQueue:A5:Code128:2:0\n"
                       "E1=2:Job <JOBNO>::10:5:0:0::4\n"
                       "E2=2:<PRICECODE>::10:40:0:0::4\n"
                       "E3=0:::5:2:95:98\n")
                 .string();
    // <NEWPAGE> separates pages rather than ending them, so two of them make three pages. Only the
    // first page has price codes.
    printfile = dir.write("job.txt",
                          "JOBNO=1\nPricecode=A|B|C\n<NEWPAGE>\nJOBNO=2\n<NEWPAGE>\nJOBNO=3\n")
                    .string();
  }
  // The quotes mark where the path ends; the mode is whatever follows them, and an empty mode asks
  // for a printer.
  std::string options(const std::string& mode) { return "\"defn=" + layout + "\" " + mode; }
  test::TempDir dir;
  std::string layout, printfile;
  saveorderprintdefn settings;
  StringList log;
};

// Rows (in percent of the height) where a page image has dark ink at x.
std::vector<int> inkedrows(const std::string& jpeg, int fromx, int tox) {
  PixelRows px;
  EXPECT_TRUE(ReadJpegFile(jpeg, px));
  std::vector<int> rows;
  for (int y = 0; y < px.height; ++y) {
    // The scan of a row stops at its first dark pixel. Only the red channel is tested, which is
    // enough for black text.
    bool ink = false;
    for (int x = fromx * px.width / 100; x < tox * px.width / 100 && !ink; ++x)
      ink = static_cast<unsigned char>(px.rgb[(size_t(y) * px.width + x) * 3]) < 100;
    // Several pixel rows share one percent. Rows are visited from the top down, so comparing with
    // the last entry is enough to keep the list free of duplicates.
    const int percent = y * 100 / px.height;
    if (ink && (rows.empty() || rows.back() != percent)) rows.push_back(percent);
  }
  return rows;
}

TEST_F(OrderPrintTest, JpegOutputKeepsEveryPage) {
  bool opened = false;
  printorderjob(printfile, opened, log, settings, options("jpeg"));
  // Output to files opens no printer job, so there is nothing for end_printOrder to close.
  EXPECT_FALSE(opened);
  for (const char* name : {"job.jpeg", "job_2.jpeg", "job_3.jpeg"})
    EXPECT_TRUE(std::filesystem::exists(dir.path() / name)) << name;
  // The PDF name is derived from the print file and stored in the settings even when the job
  // writes JPEGs.
  EXPECT_EQ(settings.PDFfilename, (dir.path() / "job.pdf").string());
  // Page 1's price codes one line step (2 %) apart from 40 %.
  const std::vector<int> rows = inkedrows((dir.path() / "job.jpeg").string(), 8, 30);
  for (int at : {40, 42, 44})
    EXPECT_NE(std::find(rows.begin(), rows.end(), at), rows.end()) << at << ": " << ::testing::PrintToString(rows);
}

TEST_F(OrderPrintTest, PdfOutputIsOneA4DocumentOfThePages) {
  bool opened = false;
  printorderjob(printfile, opened, log, settings, options("pdf"));
  const std::string pdf = (dir.path() / "job.pdf").string();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string info = test::programoutput({"pdfinfo", pdf});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "3") << info;
  EXPECT_NE(test::pdfinfovalue(info, "Page size").find("(A4)"), std::string::npos) << info;
}

TEST_F(OrderPrintTest, ForcedZeroCopiesPrintNothing) {
  // The flag makes the zero count: it says that a forced number is present. The job uses it up, as
  // the check after the call shows, so it doesn't carry over to a later job.
  settings.forcecopiesset = true;
  settings.forcecopies = 0;
  bool opened = false;
  printorderjob(printfile, opened, log, settings, options("pdf"));
  EXPECT_FALSE(settings.forcecopiesset);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "job.pdf"));
  EXPECT_TRUE(log.empty());
}

TEST_F(OrderPrintTest, APrinterJobHasThePagesPaperAndCopiesOfTheLayout) {
  test::PrivateCups& cups = test::PrivateCups::instance();
  if (!cups.available()) GTEST_SKIP() << cups.why();
  const auto out = cups.folder() / "out" / "orders.pdf";
  ASSERT_TRUE(cups.addqueue("Other", "Another queue", cups.folder() / "out" / "other.pdf"));
  // The layout's text JobQueue is in this queue's description and not in its name, so the match
  // has to look at descriptions too. The other queue is there to be passed over.
  ASSERT_TRUE(cups.addqueue("Front", "Front desk JobQueue", out));
  test::freshprinter();
  const int before = Printer().PrinterIndex();
  bool opened = false;
  printorderjob(printfile, opened, log, settings, options(""));
  ASSERT_TRUE(opened) << ::testing::PrintToString(log);
  EXPECT_EQ(Printer().PrinterName(), "Front");
  // Ends the open job and puts back the printer that was selected before it; the index saved above
  // proves the second part.
  end_printOrder(opened, settings, log);
  EXPECT_FALSE(Printer().Printing());
  EXPECT_EQ(Printer().PrinterIndex(), before);
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out));
  const std::string info = test::programoutput({"pdfinfo", out.string()});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "6") << info;  // three pages, twice
  EXPECT_NE(test::pdfinfovalue(info, "Page size").find("(A5)"), std::string::npos) << info;
}

// The queue starts on Letter, the layout asks for A4: the lens shapes,
// scaled by the page's width, come out the same size on the first page as
// on the second.
TEST_F(OrderPrintTest, TheFirstPageIsScaledForThePaperItPrintsOn) {
  test::PrivateCups& cups = test::PrivateCups::instance();
  if (!cups.available()) GTEST_SKIP() << cups.why();
  const auto out = cups.folder() / "out" / "shapes.pdf";
  ASSERT_TRUE(cups.addqueue("Shapes_Letter", "Shapes", out));
  test::freshprinter();
  layout = dir.write("shapes.layoutdefs", "1:Arial:Courier:0:1:Shapes_Letter:A4::1:0\nE1=2:<SHAPE>::10:10:0:0::8\n")
               .string();
  tradiilist shape;
  // Multiplying by 7919 and taking the remainder by 200 gives an uneven but repeatable outline
  // with radii from 2400 to 2599. Point 1, for example, gets 2400 + 119 = 2519.
  for (int i = 0; i < 400; ++i) shape.addradiilist(i * 360.0 / 400, 2400 + (i * 7919 % 200));
  shape.findabed();
  const std::string lines = "RADII=" + shape.makeradiistr(true) + "\nFRAMEDBL=1800\n";
  // Both pages carry the same lines, so a difference in drawn size can only come from how each
  // page was scaled.
  printfile = dir.write("shapes.txt", lines + "<NEWPAGE>\n" + lines).string();
  bool opened = false;
  printorderjob(printfile, opened, log, settings, options(""));
  ASSERT_TRUE(opened) << ::testing::PrintToString(log);
  end_printOrder(opened, settings, log);
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out));
  // The shapes' outlines are light: every pixel that is not white counts.
  const test::PageInk first = test::pdfpageink(out.string(), 1, 150, 250);
  const test::PageInk second = test::pdfpageink(out.string(), 2, 150, 250);
  ASSERT_GT(first.ink.count, 0);
  ASSERT_GT(second.ink.count, 0);
  // One pixel either way allows for rounding when the PDF is turned into pixels.
  EXPECT_NEAR(first.ink.right - first.ink.left, second.ink.right - second.ink.left, 1);
  EXPECT_NEAR(first.ink.bottom - first.ink.top, second.ink.bottom - second.ink.top, 1);
  // Letter at the same resolution would be 1275 pixels wide, so this also shows that the layout's
  // paper replaced the queue's.
  EXPECT_NEAR(first.width, 1240, 2);  // A4 at 150 dpi
}

// A layout in a folder whose name holds "pdf" and "jpeg": only the words
// after the quoted path choose the output, blanks before its quote or not.
TEST_F(OrderPrintTest, TheLayoutsFolderNameChoosesNoOutput) {
  // Started before anything prints: CUPS reads its server once.
  test::PrivateCups& cups = test::PrivateCups::instance();
  layout = dir.write("pdf_and_jpeg_layouts/order.layoutdefs",
                     "1:Arial:Courier:0:1:FolderQueue:A4::1:0\nE1=2:Job <JOBNO>::10:5:0:0::4\n")
               .string();
  const auto made = [&](const char* name) { return std::filesystem::exists(dir.path() / name); };
  // Removes the files of the last run, so that a later check can't be met by an old one, and
  // resets the settings the job wrote to.
  const auto clean = [&] {
    for (const char* name : {"job.jpeg", "job_2.jpeg", "job_3.jpeg", "job.pdf"})
      std::filesystem::remove(dir.path() / name);
    settings = saveorderprintdefn{};
  };
  bool opened = false;
  for (const std::string blanks : {"", "  "}) {
    printorderjob(printfile, opened, log, settings, blanks + options("jpeg"));
    EXPECT_TRUE(made("job.jpeg")) << '"' << blanks << '"';
    EXPECT_FALSE(made("job.pdf")) << '"' << blanks << '"';
    clean();
    printorderjob(printfile, opened, log, settings, blanks + options("pdf"));
    EXPECT_TRUE(made("job.pdf")) << '"' << blanks << '"';
    EXPECT_FALSE(made("job.jpeg")) << '"' << blanks << '"';
    clean();
  }

  // The file outputs above need no print server, so they are checked even where the rest of the
  // test is skipped.
  if (!cups.available()) GTEST_SKIP() << cups.why();
  const auto out = cups.folder() / "out" / "folderqueue.pdf";
  ASSERT_TRUE(cups.addqueue("FolderQueue", "Orders", out));
  test::freshprinter();
  printorderjob(printfile, opened, log, settings, options(""));
  ASSERT_TRUE(opened) << ::testing::PrintToString(log);
  end_printOrder(opened, settings, log);
  // clean() ran after the last file output, so a picture or PDF found here would have to come from
  // this printer job.
  EXPECT_FALSE(made("job.jpeg"));
  EXPECT_FALSE(made("job.pdf"));
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out));
  const std::string info = test::programoutput({"pdfinfo", out.string()});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "3") << info;
}

}  // namespace
}  // namespace brevanth
