/*
 * Runs purchase-order printing from tag previews to finished documents. Jobs go through printpojob
 * and are closed by endpoprintdoc, with output going to files or to a private CUPS queue, and the
 * results are read back as page counts, paper sizes and ink positions. The settings from
 * printposettings() are shared by the whole process, so tests clear them before they print. The
 * last test also prints order layouts, to show which queue a purchase order leaves selected.
 */
#include "exchange/printing/poprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "exchange/printing/layoutdefn.h"
#include "exchange/printing/orderprint.h"
#include "tests/exchange/pageink.h"
#include "tests/platform/privatecups.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

TEST(POPreviewTest, TagsTakeTheirPageValuesAndDates) {
  // Date carries a time after its yymmdd part: 2103151230 must show as 15/03/21, with the 1230
  // dropped. Delivered has the date alone and takes the same form.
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
    // Starts with a stray text so that <MISSING> proves an unknown tag empties the preview instead
    // of leaving it as it was.
    e.lypreview = "x";
    std::string items;
    EXPECT_EQ(fillpopreview(e, page, items), c.multiline) << c.field;
    EXPECT_EQ(e.lypreview, c.expected) << c.field;
    if (c.multiline) {
      // Here the out value holds the column's values, unlike fillorderpreview, which hands back
      // the tag's name.
      EXPECT_EQ(items, "A1|B2");
    }
  }
}

// Gives each test a scratch folder with a layout and a two-page print file. The shared print
// settings are cleared on both sides of a test, because a forcepdf left set would turn a later
// printer job into a file.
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
  // Forces the PDF through the shared settings; the options passed below are only the layout's
  // bare path.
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

// PDF asked for beside the layout in each form the options take: the quoted
// path (blanks before it too) and the purchase-order code's bare path.
TEST_F(POPrintTest, PdfAskedForByTheOptionsStillMakesTheDocument) {
  for (const std::string& options :
       {"\"DEFN=" + layout + "\" pdf", " \"DEFN=" + layout + "\" PDF", layout + " pdf"}) {
    SCOPED_TRACE(options);
    // The three forms write to the same names, so files from the previous form must go before the
    // next one is checked.
    for (const char* name : {"__TMPPO.pdf", "__TMPPO.jpeg", "__TMPPO_2.jpeg"})
      std::filesystem::remove(dir.path() / name);
    log.clear();
    bool opened = false;
    EXPECT_NO_THROW(printpojob(printfile, opened, log, options));
    // The logged path must equal the layout exactly, which shows that the quotes, the DEFN= prefix
    // and the output word were all split off.
    EXPECT_NE(std::find(log.begin(), log.end(), "Definition file:" + layout), log.end())
        << ::testing::PrintToString(log);
    const std::string info = test::programoutput({"pdfinfo", (dir.path() / "__TMPPO.pdf").string()});
    EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "2") << info;
    // A purchase-order PDF leaves its page pictures beside it, one for each page. An order print
    // asked for a PDF leaves no such picture.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "__TMPPO.jpeg"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "__TMPPO_2.jpeg"));
  }
}

TEST_F(POPrintTest, ALayoutPrinterTextSelectsTheQueueHoldingIt) {
  test::PrivateCups& cups = test::PrivateCups::instance();
  if (!cups.available()) GTEST_SKIP() << cups.why();
  const auto out = cups.folder() / "out" / "po.pdf";
  // The layout's printer text is PDF. It is matched as part of this queue's name and must not be
  // taken as a request for a PDF file.
  ASSERT_TRUE(cups.addqueue("Office_PDF", "Office", out));
  ASSERT_TRUE(cups.addqueue("Plain", "Plain paper", cups.folder() / "out" / "plain.pdf"));
  test::freshprinter();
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

// The purchase-order code names its layout by a bare path; a folder whose
// name holds "pdf" and "jpeg" chooses no output, only words beside the
// quoted path do.
TEST_F(POPrintTest, TheLayoutsFolderNameChoosesNoOutput) {
  test::PrivateCups& cups = test::PrivateCups::instance();
  layout = dir.write("pdf_and_jpeg_layouts/purchase.layoutdefs",
                     "1:Arial:Courier:0:1:FolderPO:A4::1\nE1=2:Order <PONUM>::10:5:0:0::4\n")
               .string();
  const auto made = [&](const char* name) { return std::filesystem::exists(dir.path() / name); };
  const auto clean = [&] {
    for (const char* name : {"__TMPPO.jpeg", "__TMPPO_2.jpeg", "__TMPPO.pdf"})
      std::filesystem::remove(dir.path() / name);
  };
  bool opened = false;
  // The same word that is ignored in the folder's name counts here, because it stands after the
  // closing quote.
  printpojob(printfile, opened, log, "\"DEFN=" + layout + "\" jpeg");
  EXPECT_TRUE(made("__TMPPO.jpeg"));
  EXPECT_FALSE(made("__TMPPO.pdf"));
  clean();
  printpojob(printfile, opened, log, "\"DEFN=" + layout + "\" pdf");
  EXPECT_TRUE(made("__TMPPO.pdf"));
  clean();

  if (!cups.available()) GTEST_SKIP() << cups.why();
  const auto out = cups.folder() / "out" / "folderpo.pdf";
  ASSERT_TRUE(cups.addqueue("FolderPO", "Purchase orders", out));
  test::freshprinter();
  // Neither form has a word after the path, so both must print. The bare one is the harder case,
  // as its folder name holds both output words with no quotes to set them apart.
  for (const std::string& options : {layout, "\"DEFN=" + layout + "\" "}) {
    SCOPED_TRACE(options);
    // Without this the second round could find the first round's document and pass without
    // printing.
    std::filesystem::remove(out);
    opened = false;
    printpojob(printfile, opened, log, options);
    ASSERT_TRUE(opened) << ::testing::PrintToString(log);
    EXPECT_EQ(Printer().PrinterName(), "FolderPO");
    endpoprintdoc(opened);
    EXPECT_FALSE(made("__TMPPO.jpeg"));
    EXPECT_FALSE(made("__TMPPO.pdf"));
    ASSERT_TRUE(test::PrivateCups::waitforoutput(out));
    const std::string info = test::programoutput({"pdfinfo", out.string()});
    EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "2") << info;
  }
}

// A queue whose own paper is not the layout's: the layout's paper is set
// when the job begins, and every page, the first too, is laid out for it.
TEST(POPrintPaperTest, EveryPageIsLaidOutForThePaperItPrintsOn) {
  test::PrivateCups& cups = test::PrivateCups::instance();
  if (!cups.available()) GTEST_SKIP() << cups.why();
  struct Case {
    const char* queue;
    const char* queuemedia;  // empty: Letter
    const char* layoutpaper;
    int width, height;  // the layout's paper at 150 dpi
  };
  // The two cases swap the papers, so neither can pass just because the queue's own paper happened
  // to fit. The sizes follow from the paper: Letter is 8.5 by 11 inches, which at 150 dpi is 1275
  // by 1650.
  const Case cases[] = {{"PO_Letter", "", "A4", 1240, 1754},
                        {"PO_A4", "iso_a4_210x297mm", "Letter", 1275, 1650}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.queue) + ", layout " + c.layoutpaper);
    // This test has no fixture to do it, so it clears the shared settings itself in each round.
    printposettings().clear();
    test::TempDir dir;
    const std::string queue = c.queue;
    const auto out = cups.folder() / "out" / (queue + ".pdf");
    ASSERT_TRUE(cups.addqueue(queue, "Purchase orders", out, c.queuemedia)) << cups.why();
    test::freshprinter();
    // A box from 5 to 95 % of the page, 8 pixels wide, on both pages.
    const std::string layout =
        dir.write("purchase.layoutdefs", "1:Arial:Courier:0:1:" + queue + ":" + c.layoutpaper +
                                             "::1\nE1=0:::5:5:95:95::8\n")
            .string();
    const std::string printfile = dir.write("__TMPPO.txt", "Ponum=1\n<NEWPAGE>\nPonum=2\n").string();
    bool opened = false;
    StringList log;
    printpojob(printfile, opened, log, layout);
    ASSERT_TRUE(opened) << ::testing::PrintToString(log);
    endpoprintdoc(opened);
    ASSERT_TRUE(test::PrivateCups::waitforoutput(out));
    for (int page = 1; page <= 2; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      const test::PageInk ink = test::pdfpageink(out.string(), page);
      EXPECT_NEAR(ink.width, c.width, 2);
      EXPECT_NEAR(ink.height, c.height, 2);
      // The tolerance is tight enough to catch the wrong paper. A right edge at 95 % of Letter's
      // 1275 pixels is 1211, which is 97.7 % of A4's 1240 and far more than 0.6 away from 95.
      EXPECT_TRUE(test::inkspans(ink, 5, 95, 0.6));
    }
  }
}

// A purchase-order job puts no printer back: after it, an order layout whose
// printer text no queue holds prints on the purchase order's queue, not on
// the default queue it would have found before.
TEST(POPrintQueueTest, ALaterLayoutThatNamesNoQueueKeepsThePurchaseOrdersQueue) {
  test::PrivateCups& cups = test::PrivateCups::instance();
  if (!cups.available()) GTEST_SKIP() << cups.why();
  printposettings().clear();
  test::TempDir dir;
  const auto out = [&](const std::string& queue) { return cups.folder() / "out" / (queue + ".pdf"); };
  ASSERT_TRUE(cups.addqueue("Desk", "Default queue", out("Desk")));
  ASSERT_TRUE(cups.addqueue("Supplies", "Purchase orders", out("Supplies")));
  // The default is set before freshprinter(), so that the new printer object starts on Desk; the
  // assertion below makes sure of it before anything depends on it.
  ASSERT_TRUE(cups.setdefault("Desk")) << cups.why();
  test::freshprinter();
  ASSERT_EQ(Printer().PrinterName(), "Desk");

  const std::string nowhere = dir.write("nowhere.layoutdefs", "1:Arial:Courier:0:1:NoSuchQueue:A4::1:0\n").string();
  const std::string supplies = dir.write("supplies.layoutdefs", "1:Arial:Courier:0:1:Supplies:A4::1:0\n").string();
  const std::string orderfile = dir.write("job.txt", "JOBNO=1\n").string();
  // Prints one order and checks that it came out on the named queue and not on the other. Both
  // output files are removed first, so whatever is found belongs to this job. A failed ASSERT
  // leaves only the lambda, and the test goes on with its next call.
  const auto printorder = [&](const std::string& layout, const std::string& queue) {
    std::filesystem::remove(out("Desk"));
    std::filesystem::remove(out("Supplies"));
    saveorderprintdefn settings;
    StringList log;
    bool opened = false;
    printorderjob(orderfile, opened, log, settings, "\"defn=" + layout + "\" ");
    ASSERT_TRUE(opened) << ::testing::PrintToString(log);
    end_printOrder(opened, settings, log);
    ASSERT_TRUE(test::PrivateCups::waitforoutput(out(queue)));
    EXPECT_FALSE(std::filesystem::exists(out(queue == "Desk" ? "Supplies" : "Desk"))) << queue;
  };
  printorder(nowhere, "Desk");
  // An order print puts the selection back when its job ends.
  printorder(supplies, "Supplies");
  // Repeats the first call after a job on Supplies; landing on Desk again shows that the order job
  // restored the selection.
  printorder(nowhere, "Desk");

  const std::string po = dir.write("purchase.layoutdefs", "1:Arial:Courier:0:1:Supplies:A4::1\n").string();
  const std::string pofile = dir.write("__TMPPO.txt", "Ponum=1\n").string();
  bool opened = false;
  StringList log;
  printpojob(pofile, opened, log, po);
  ASSERT_TRUE(opened) << ::testing::PrintToString(log);
  endpoprintdoc(opened);
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out("Supplies")));
  // The purchase-order job is closed by now, yet its queue is still the selected one.
  EXPECT_EQ(Printer().PrinterName(), "Supplies");

  // The same layout that printed on Desk twice now follows the selection to Supplies. A printer
  // text that matches no queue leaves the current one in place.
  printorder(nowhere, "Supplies");
}

}  // namespace
}  // namespace brevanth
