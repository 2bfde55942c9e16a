/*
 * Drives the process-wide printer against a private CUPS server: its queues, papers and a whole
 * job, read back from the PDF the server writes. The fixture skips without a server and otherwise
 * resets the shared printer before each test, since its selection and settings outlive a test. A
 * test adds its queue, finds its index and selects it before choosing papers or printing. The last
 * test needs no server and writes page images straight to a PDF.
 */
#include "platform/printer.h"

#include <gtest/gtest.h>

#include "platform/pdfwriter.h"
#include "tests/platform/privatecups.h"
#include "tests/support/scopedenv.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cups_ = &test::PrivateCups::instance();
    if (!cups_->available()) GTEST_SKIP() << cups_->why();
    test::freshprinter();
  }
  // A queue of its own for each test, selected on the process's printer.
  std::filesystem::path addqueue(const std::string& name, const std::string& description) {
    // The server's filters run as another user, and this folder is open to them.
    const std::filesystem::path out = cups_->folder() / "out" / (name + ".pdf");
    EXPECT_TRUE(cups_->addqueue(name, description, out)) << cups_->why();
    // Without this the printer's list would lack the new queue. Callers still select it with
    // SetPrinterIndex.
    Printer().Refresh();
    return out;
  }
  // Gives -1 when no queue has the name. The index belongs to the list as last read, so look it up
  // again after a Refresh.
  int indexof(const std::string& name) {
    const auto& names = Printer().Printers();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  test::PrivateCups* cups_ = nullptr;
};

TEST_F(PrinterTest, QueuesAreListedWithTheirDescriptions) {
  addqueue("ListedQueue", "Front desk laser");
  const int i = indexof("ListedQueue");
  ASSERT_GE(i, 0);
  EXPECT_EQ(Printer().Descriptions()[i], "Front desk laser");
  Printer().SetPrinterIndex(i);
  EXPECT_EQ(Printer().PrinterName(), "ListedQueue");
  // The list's size is one past the last valid index.
  EXPECT_THROW(Printer().SetPrinterIndex(static_cast<int>(Printer().Printers().size())), EPrinter);
}

// A list read again comes from the print server named then: one read
// before CUPS_SERVER changed does not keep the old server's queues, nor
// hide the new one's.
TEST_F(PrinterTest, RefreshReadsThePrintServerNamedNow) {
  addqueue("MovedQueue", "Moved");
  ASSERT_GE(indexof("MovedQueue"), 0);
  {
    test::TempDir nowhere;
    // No server listens at this path in a new, empty folder. The old value returns at the end of
    // the block, before the second Refresh.
    test::ScopedEnv server("CUPS_SERVER", (nowhere.path() / "cups.sock").string());
    Printer().Refresh();
    EXPECT_EQ(indexof("MovedQueue"), -1);
    EXPECT_EQ(Printer().PrinterIndex(), -1);
  }
  Printer().Refresh();
  EXPECT_GE(indexof("MovedQueue"), 0);
}

TEST_F(PrinterTest, PapersGoByTheirCommonNamesAndNumbers) {
  addqueue("PaperQueue", "Papers");
  Printer().SetPrinterIndex(indexof("PaperQueue"));
  std::map<std::string, int> numbers;
  // A paper missing from the list reads as 0 below and fails its check.
  for (const TPaper& p : Printer().Papers()) numbers[p.name] = p.number;
  EXPECT_EQ(numbers["A4"], 9);
  EXPECT_EQ(numbers["A5"], 11);
  EXPECT_EQ(numbers["Letter"], 1);
  Printer().SetPaperNumber(11);
  Printer().SetOrientation(TPrinterOrientation::poPortrait);
  EXPECT_EQ(Printer().PageWidth(), 1748);  // 148 mm at 300 dpi
  EXPECT_EQ(Printer().PageHeight(), 2480);
  EXPECT_THROW(Printer().SetPaperNumber(9999), EPrinter);
}

TEST_F(PrinterTest, AJobArrivesWithItsPagesPaperCopiesAndOrientation) {
  const auto out = addqueue("JobQueue", "Jobs");
  TPrinter& p = Printer();
  p.SetPrinterIndex(indexof("JobQueue"));
  p.SetPaperNumber(11);
  p.SetCopies(2);
  p.SetOrientation(TPrinterOrientation::poLandscape);
  p.Title = "three pages";
  p.BeginDoc();
  EXPECT_THROW(p.SetCopies(3), EPrinter);
  EXPECT_EQ(p.Canvas().PixelsPerInch, 300);
  for (int page = 0; page < 3; ++page) {
    // BeginDoc has opened the first page, so calling this for page 0 too would print four.
    if (page > 0) p.NewPage();
    p.Canvas().TextOut(100, 100, "Page " + std::to_string(page + 1));
  }
  EXPECT_EQ(p.PageNumber(), 3);
  EXPECT_GT(p.EndDoc(), 0);
  EXPECT_FALSE(p.Printing());
  // The server writes the file on its own time; pdfinfo must not read it half done.
  ASSERT_TRUE(test::PrivateCups::waitforoutput(out));
  const std::string info = test::programoutput({"pdfinfo", out.string()});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "6") << info;  // three pages, twice
  // The sheet stays A5; landscape shows as the page's rotation.
  EXPECT_NE(test::pdfinfovalue(info, "Page size").find("(A5)"), std::string::npos) << info;
  EXPECT_EQ(test::pdfinfovalue(info, "Page rot"), "270") << info;
}

TEST(PdfWriterTest, PageImagesBecomePagesOfTheGivenSize) {
  test::TempDir dir;
  TPdfWriter pdf;
  for (int i = 0; i < 3; ++i) {
    // The page size comes from the points passed to AddPage, not from these pixel counts.
    TBitmapImage page(248, 351);
    page.Canvas().Rectangle(10, 10, 100, 100);
    ASSERT_TRUE(pdf.AddPage(page, 595.0, 842.0));
  }
  const std::string path = (dir.path() / "three.pdf").string();
  std::string error;
  ASSERT_TRUE(pdf.SaveToFile(path, &error)) << error;
  const std::string info = test::programoutput({"pdfinfo", path});
  EXPECT_EQ(test::pdfinfovalue(info, "Pages"), "3") << info;
  EXPECT_NE(test::pdfinfovalue(info, "Page size").find("595 x 842"), std::string::npos) << info;
  TPdfWriter empty;
  // A document without pages is refused and leaves no file behind.
  EXPECT_FALSE(empty.SaveToFile((dir.path() / "none.pdf").string(), &error));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "none.pdf"));
}

}  // namespace
}  // namespace brevanth
