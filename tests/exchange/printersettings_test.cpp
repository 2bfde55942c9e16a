/*
 * Checks that layout elements and the saved-settings record read, change and put back the one
 * printer that Printer() returns. The fixture adds a queue on the private print server and selects
 * it, so each test starts from a known printer. The tests then set paper, copies, orientation and
 * font on that shared object and read it again to see what an element left behind.
 */
#include "exchange/printing/printersettings.h"

#include <gtest/gtest.h>

#include "exchange/printing/layoutdefn.h"
#include "tests/platform/privatecups.h"

namespace brevanth {
namespace {

class PrinterSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cups_ = &test::PrivateCups::instance();
    if (!cups_->available()) GTEST_SKIP() << cups_->why();
    ASSERT_TRUE(cups_->addqueue("Settings", "Settings queue", cups_->folder() / "out" / "settings.pdf"));
    test::freshprinter();
    const auto& names = Printer().Printers();
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == "Settings") index_ = static_cast<int>(i);
    // A queue missing from the list leaves index_ at -1, and the assertion stops here before that
    // reaches SetPrinterIndex.
    ASSERT_GE(index_, 0);
    Printer().SetPrinterIndex(index_);
  }
  test::PrivateCups* cups_ = nullptr;
  int index_ = -1;
};

TEST_F(PrinterSettingsTest, PapersGoByNameAndNumber) {
  std::vector<TPaper> papers;
  getprinterpapers(papers, index_);
  std::map<std::string, int> numbers;
  for (const TPaper& p : papers) numbers[p.name] = p.number;
  EXPECT_EQ(numbers["Letter"], 1);
  EXPECT_EQ(numbers["A4"], 9);
  EXPECT_EQ(numbers["A5"], 11);

  tlayoutdefn e;
  e.setprintersettings("Letter");
  EXPECT_EQ(Printer().PaperNumber(), 1);
  // Case does not count: a4 finds the paper listed as A4, number 9.
  e.setprintersettings("a4");
  EXPECT_EQ(Printer().PaperNumber(), 9);
  Printer().SetPaperNumber(11);
  EXPECT_EQ(e.getprintersettings(), "A5");
  // A paper the printer lacks keeps the paper and says so.
  e.setprintersettings("Imperial Folio");
  EXPECT_EQ(Printer().PaperNumber(), 11);
  ASSERT_FALSE(e.errorloglist.empty());
  EXPECT_NE(e.errorloglist.back().find("Imperial Folio"), std::string::npos);
}

TEST_F(PrinterSettingsTest, AnElementPutsBackThePrinterItFound) {
  Printer().SetPaperNumber(11);
  Printer().SetCopies(2);
  Printer().Canvas().Font.Size = 14;
  {
    // Construction takes the snapshot and the end of this block restores it, so the changes below
    // must be made while e lives.
    tlayoutdefn e;
    EXPECT_TRUE(e.printersettingssaved);
    EXPECT_EQ(e.Saveprinter.papername, "A5");
    EXPECT_EQ(e.Saveprinter.copies, 2);
    EXPECT_EQ(e.Saveprinter.selectedprintername, "Settings");
    Printer().SetPaperNumber(9);
    Printer().SetCopies(5);
    Printer().SetOrientation(TPrinterOrientation::poLandscape);
    Printer().Canvas().Font.Size = 30;
  }
  EXPECT_EQ(Printer().PaperNumber(), 11);
  EXPECT_EQ(Printer().Copies(), 2);
  EXPECT_EQ(Printer().Orientation(), TPrinterOrientation::poPortrait);
  EXPECT_EQ(Printer().Canvas().Font.Size, 14);

  // While a job runs nothing is put back.
  Printer().BeginDoc();
  {
    tlayoutdefn e;
    EXPECT_EQ(e.getprintersettings(), "");
  }
  EXPECT_TRUE(Printer().Printing());
  Printer().Abort();

  Saveprinterdefn saved;
  saved.ReadPrinterSettings();
  EXPECT_EQ(saved.selectedprintername, "Settings");
  Saveprinterdefn copy;
  // copyself takes over the copies, 2 here, but leaves the target its own printer name.
  copy.selectedprintername = "other";
  copy.copyself(saved);
  EXPECT_EQ(copy.copies, 2);
  EXPECT_EQ(copy.selectedprintername, "other");
}

}  // namespace
}  // namespace brevanth
