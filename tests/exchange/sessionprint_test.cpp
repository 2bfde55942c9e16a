/*
 * Prints orders through the private print server and checks the PDF that comes out; only the first
 * test needs no printer. printorder opens the job on its first call and adds a page on a later
 * one, with the opened flag carried between calls, and closeprint ends the job. The PDF appears
 * some time after that, so a test waits for the file before it renders a page. Printed field
 * values are read back from barcodes, and the session's log list tells which printer was asked for
 * and what failed.
 */
#include "exchange/printing/sessionprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "foundation/listfiles.h"
#include "platform/process.h"
#include "platform/printer.h"
#include "tests/exchange/orderfixture.h"
#include "tests/exchange/pageink.h"
#include "tests/platform/privatecups.h"

namespace brevanth {
namespace {

TEST(ExpandJobDataListTest, PerEyeLinesSplitIntoRightAndLeft) {
  struct Case {
    const char* line;
    StringList expanded;
  };
  // A value splits at a semicolon outside quotes. A tilde for the left eye repeats the right
  // value, so -1.00;~ gives -1.00 twice, while a missing second value leaves the left empty. The
  // refer line keeps its semicolon because it is not split per eye.
  const Case cases[] = {
      {"Sph=-1.00;~", {"RSph=-1.00", "LSph=-1.00"}},
      {"Sph=-2.00", {"RSph=-2.00", "LSph="}},
      {"Additions=Yes", {"RAdditions=Yes", "LAdditions="}},
      {"PD=31.5;32", {"RPD=31.5", "LPD=32"}},
      {"cyl=;-0.25", {"Rcyl=", "Lcyl=-0.25"}},
      {"Lensdesc=\"SV; hard\";SV", {"RLensdesc=SV; hard", "LLensdesc=SV"}},
      {"refer=AB;12", {"refer=AB;12"}},
      {"PrivateLine", {"PrivateLine"}},
  };
  for (const Case& c : cases) {
    StringList expanded;
    expandjobdatalist({c.line}, expanded);
    EXPECT_EQ(expanded, c.expanded) << c.line;
  }
}

// Orders printed through the private print server; each test reads the
// job's PDF back.
class SessionPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cups_ = &test::PrivateCups::instance();
    if (!cups_->available()) GTEST_SKIP() << cups_->why();
    if (FindOnPath("pdftoppm").empty() || FindOnPath("zbarimg").empty())
      GTEST_SKIP() << "no pdftoppm or zbarimg";
    out_ = cups_->folder() / "out" / "session.pdf";
    // Each test prints to the same path, so an older PDF must go or it could be taken for this
    // job's.
    std::filesystem::remove(out_);
    ASSERT_TRUE(cups_->addqueue("Session_Laser", "Lab laser", out_));
    ASSERT_TRUE(cups_->addqueue("Office", "Office queue", cups_->folder() / "out" / "office.pdf"));
    test::freshprinter();
    session_ = test::ordersession(lab_);
    test::uncutorder(*session_);
  }

  // The barcodes zbarimg reads on a page of the job, one per line.
  StringList barcodes(int page) {
    const std::string stem = (dir_.path() / ("page" + std::to_string(page))).string();
    // With -singlefile pdftoppm adds no page number, so the image is exactly the stem plus .png,
    // the name decoded below.
    test::programoutput({"pdftoppm", "-r", "150", "-f", std::to_string(page), "-l", std::to_string(page),
                         "-singlefile", "-png", out_.string(), stem});
    StringList codes;
    splitskipempty(test::decoded(stem + ".png"), '\n', codes);
    // Sorting makes the result independent of the order zbarimg reports. Expected lists follow
    // character order, with plus and minus before the angle bracket.
    std::sort(codes.begin(), codes.end());
    return codes;
  }

  bool logged(const std::string& text) const {
    const StringList& log = *session_->QVRLoglist;
    return std::any_of(log.begin(), log.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  test::PrivateCups* cups_ = nullptr;
  std::filesystem::path out_;
  test::TempDir dir_;
  test::LabFolder lab_;
  // Declared after lab_, so it is destroyed before the folder it was made from.
  std::unique_ptr<tQVRDatadefn> session_;
};

TEST_F(SessionPrintTest, TwoOrdersMakeOneTwoPageJob) {
  // Landscape, on the laser; the sphere low on the page, where only a
  // landscape drawing area reaches.
  session_->layoutdefnlist = {"2:Arial:Courier:0:1:laser", "E1=2:<RSPH>::10:80:0:0:SBF_Code128:20",
                              "E2=2:<NOSUCH>::50:10:0:0:SBF_Code128:20"};
  // The blanks are trimmed from the number before it goes into the job title.
  session_->inp.cusno = " C100 ";
  bool opened = false;
  // The word laser is just part of the queue's name and description, yet it selects Session_Laser.
  // The call sets opened, and the second call gets it still true.
  printorder(*session_, opened, true);
  ASSERT_TRUE(opened) << ::testing::PrintToString(*session_->QVRLoglist);
  EXPECT_EQ(Printer().PrinterName(), "Session_Laser");
  EXPECT_EQ(Printer().Title, "C100_SMITH 12");
  EXPECT_TRUE(logged("Printer=Office"));
  EXPECT_TRUE(logged("Request=laser"));
  EXPECT_TRUE(logged("Selected=Session_Laser"));
  // A second order goes on a new page of the same job and keeps its
  // orientation, whatever its layout says.
  session_->inp.rsph = "-3.00";
  session_->layoutdefnlist[0] = "1:Arial:Courier:0:1:Office";
  printorder(*session_, opened, false);
  EXPECT_EQ(Printer().PageNumber(), 2);
  EXPECT_EQ(Printer().PrinterName(), "Session_Laser");
  EXPECT_EQ(Printer().Orientation(), TPrinterOrientation::poLandscape);
  closeprint(*session_);
  EXPECT_FALSE(Printer().Printing());
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out_));
  const std::string info = test::programoutput({"pdfinfo", out_.string()});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "2") << info;
  // NOSUCH matches no field, and its placeholder prints as it stands.
  EXPECT_EQ(barcodes(1), (StringList{"+1.25", "<NOSUCH>"}));
  EXPECT_EQ(barcodes(2), (StringList{"-3.00", "<NOSUCH>"}));

  // Create mode wrote the names the layout may use.
  StringList names;
  ASSERT_TRUE(loadlistfromfile(names, session_->filesfolder() + "printorder.layoutfields"));
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names[0], "");
  for (const char* name : {"<RSph>,,", "<LSph>,,", "<refer>,,", "<RLens>,,", "<LLens>,,"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

TEST_F(SessionPrintTest, ThePageIsLaidOutForTheQueueTheLayoutNames) {
  // The queue selected before is on A4; the layout's queue, on Letter, is
  // the one the job prints on, so its page is the one laid out.
  ASSERT_TRUE(cups_->addqueue("Counter_A4", "Counter", cups_->folder() / "out" / "counter.pdf",
                              "iso_a4_210x297mm"));
  // The queue was added after SetUp made the printer afresh, so the list is read again before it
  // is searched.
  Printer().Refresh();
  const auto& queues = Printer().Printers();
  const auto counter = std::find(queues.begin(), queues.end(), "Counter_A4");
  Printer().SetPrinterIndex(static_cast<int>(counter - queues.begin()));
  session_->layoutdefnlist = {"1:Arial:Courier:0:1:laser", "E1=0:::5:5:95:95::8"};
  bool opened = false;
  printorder(*session_, opened, false);
  ASSERT_TRUE(opened) << ::testing::PrintToString(*session_->QVRLoglist);
  EXPECT_EQ(Printer().PrinterName(), "Session_Laser");
  closeprint(*session_);
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out_));
  const test::PageInk ink = test::pdfpageink(out_.string(), 1);
  // The width is 8.5 inches times 150. A4 would give about 1240, well outside the tolerance of 2.
  EXPECT_NEAR(ink.width, 1275, 2);  // Letter at 150 dpi
  EXPECT_TRUE(test::inkspans(ink, 5, 95, 0.6));
}

TEST_F(SessionPrintTest, AnEmptyLayoutPrintsABlankPage) {
  // No layout, no printer named: the job goes to the selected one.
  const auto& queues = Printer().Printers();
  const auto laser = std::find(queues.begin(), queues.end(), "Session_Laser");
  Printer().SetPrinterIndex(static_cast<int>(laser - queues.begin()));
  bool opened = false;
  printorder(*session_, opened, false);
  ASSERT_TRUE(opened);
  closeprint(*session_);
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out_));
  const std::string info = test::programoutput({"pdfinfo", out_.string()});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "1") << info;
  EXPECT_TRUE(barcodes(1).empty());
  // With the last argument of printorder false, no list of field names is written.
  EXPECT_FALSE(std::filesystem::exists(session_->filesfolder() + "printorder.layoutfields"));
}

TEST_F(SessionPrintTest, AFailureEndsTheCallWithALogLine) {
  // The catalogue's name is taken by a folder: create mode cannot write it.
  std::filesystem::create_directories(session_->filesfolder() + "printorder.layoutfields");
  session_->layoutdefnlist = {"1:Arial:Courier:0:1:laser", "2:<RSPH>::10:10:0:0:SBF_Code128:20"};
  bool opened = false;
  printorder(*session_, opened, true);
  // The job is open in spite of the failed write, so the caller still has to call closeprint.
  EXPECT_TRUE(opened);
  EXPECT_TRUE(logged("printing order"));
  EXPECT_TRUE(logged("Error writing " + session_->filesfolder() + "printorder.layoutfields printing order"));
  closeprint(*session_);
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out_));
  EXPECT_TRUE(barcodes(1).empty());
}

TEST_F(SessionPrintTest, AnAddressPrintsAsTheOrderHasIt) {
  session_->layoutdefnlist = {"1:Arial:Courier:0:1:laser", "E1=2:<DelStreet1>::10:10:0:0:SBF_Code128:20"};
  // The C++ literal holds one backslash, so the text is Unit 4\5; that backslash must reach the
  // barcode and not be read as an escape.
  session_->DelAddress.StreetName1 = "Unit 4\\5";
  bool opened = false;
  printorder(*session_, opened, false);
  ASSERT_TRUE(opened) << ::testing::PrintToString(*session_->QVRLoglist);
  closeprint(*session_);
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out_));
  EXPECT_EQ(barcodes(1), StringList{"Unit 4\\5"});
}

}  // namespace
}  // namespace brevanth
