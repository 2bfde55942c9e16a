#include "exchange/printing/poprint.h"

#include <gtest/gtest.h>

#include "exchange/printing/layoutdefn.h"
#include "tests/platform/privatecups.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(POPreviewTest, TagsTakeTheirPageValuesAndDates) {
  const StringList page{"Date=2103151230", "Delivered=210401", "Lineopc=A1|B2", "Ponum=P77", "Rsph=1"};
  struct Case {
    const char* field;
    const char* expected;
    bool multiline;
  };
  const Case cases[] = {
      {"<DATE>", "15/03/21", false},  {"<DELIVERED>", "01/04/21", false}, {"<PONUM>", "P77", false},
      {"Order <PONUM>", "P77", false}, {"<LINEOPC>", "A1|B2", true},       {"<RSPH>", "1", false},
      {"<MISSING>", "", false},
  };
  for (const Case& c : cases) {
    tlayoutdefn e(tlayoutdefn::kNoPrinterState);
    e.lyfield = c.field;
    e.lypreview = "x";
    std::string items;
    EXPECT_EQ(fillpopreview(e, page, items), c.multiline) << c.field;
    EXPECT_EQ(e.lypreview, c.expected) << c.field;
    if (c.multiline) {
      EXPECT_EQ(items, "A1|B2");
    }
  }
}

class POPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printposettings().clear();
    layout = dir.write("purchase.layoutdefs",
                       "1:Arial:Courier:0:1:PDF:A4::1\n"
                       "E1=2:Order <PONUM>::10:5:0:0::4\n"
                       "E2=2:<LINEOPC>::10:40:0:0::4\n")
                 .string();
    printfile = dir.write("__TMPPO.txt", "Ponum=1\nLineopc=A1|B2\n<NEWPAGE>\nPonum=2\n").string();
  }
  void TearDown() override { printposettings().clear(); }
  test::TempDir dir;
  std::string layout, printfile;
  StringList log;
};

TEST_F(POPrintTest, ForcedPdfIsOneDocumentNamedAfterThePrintFile) {
  printposettings().forcepdf = true;
  bool opened = false;
  printpojob(printfile, opened, log, layout);
  endpoprintdoc(opened);
  const std::string pdf = (dir.path() / "__TMPPO.pdf").string();
  EXPECT_EQ(printposettings().pdffilename, pdf);
  const std::string info = test::programoutput({"pdfinfo", pdf});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "2") << info;
  EXPECT_NE(test::pdfinfovalue(info, "Page size").find("(A4)"), std::string::npos) << info;
}

TEST_F(POPrintTest, PdfAskedForByTheOptionsStillMakesTheDocument) {
  bool opened = false;
  printpojob(printfile, opened, log, "\"DEFN=" + layout + "\" pdf");
  const std::string info = test::programoutput({"pdfinfo", (dir.path() / "__TMPPO.pdf").string()});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "2") << info;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "__TMPPO.jpeg"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "__TMPPO_2.jpeg"));
}

TEST_F(POPrintTest, ALayoutPrinterTextSelectsTheQueueHoldingIt) {
  test::PrivateCups& cups = test::PrivateCups::instance();
  if (!cups.available()) GTEST_SKIP() << cups.why();
  const auto out = cups.folder() / "out" / "po.pdf";
  ASSERT_TRUE(cups.addqueue("Office_PDF", "Office", out));
  ASSERT_TRUE(cups.addqueue("Plain", "Plain paper", cups.folder() / "out" / "plain.pdf"));
  Printer().Refresh();
  bool opened = false;
  printpojob(printfile, opened, log, layout);
  ASSERT_TRUE(opened) << ::testing::PrintToString(log);
  EXPECT_EQ(Printer().PrinterName(), "Office_PDF");
  endpoprintdoc(opened);
  EXPECT_FALSE(Printer().Printing());
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out));
  const std::string info = test::programoutput({"pdfinfo", out.string()});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "2") << info;
}

}  // namespace
}  // namespace brevanth
