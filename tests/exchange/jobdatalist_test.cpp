#include "exchange/jobdata/jobdatalist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "exchange/jobdata/jobdatareader.h"
#include "tests/exchange/jobdatagolden.h"
#include "tests/exchange/orderfixture.h"

namespace brevanth {
namespace {

// Keys the writer adds for other readers; the reader never asks for them.
const std::set<std::string> kNotRead = {"LAB", "ADL", "OAG", "ED", "Room", "PW", "SPC", "NORC",
                                         "FDIA", "ExternalJobNum", "XYZ"};

std::string keyof(const std::string& line) { return line.substr(0, line.find('=')); }

// The lines whose key the reader asks for.
StringList readkeysonly(const StringList& list, const std::set<std::string>& alsonotread = {}) {
  StringList out;
  for (const std::string& line : list)
    if (kNotRead.count(keyof(line)) == 0 && alsonotread.count(keyof(line)) == 0) out.push_back(line);
  return out;
}

const std::string* findline(const StringList& list, const std::string& key) {
  auto at = std::find_if(list.begin(), list.end(), [&](const std::string& l) { return keyof(l) == key; });
  return at == list.end() ? nullptr : &*at;
}

class JobDataListTest : public ::testing::Test {
 protected:
  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_ = test::ordersession(lab_);

  StringList write() {
    StringList list;
    makejobdatalist(*session_, list, false);
    return list;
  }
  // The list read into a fresh session of the same user, written again.
  StringList rewritten(const StringList& list) {
    auto other = test::ordersession(lab_);
    readjobdatalist(*other, list);
    StringList again;
    makejobdatalist(*other, again, false);
    return again;
  }
  tInputdefn& inp() { return session_->inp; }
};

TEST_F(JobDataListTest, FixtureOrdersGiveTheirListsAndReadBackToThem) {
  const struct {
    const char* name;
    std::function<void(tQVRDatadefn&)> order;
    const StringList& expected;
    std::set<std::string> alsonotread;
  } cases[] = {
      {"uncut", test::uncutorder, test::kUncutList, {}},
      {"glazed", test::glazedorder, test::kGlazedList, {}},
      {"traced", test::tracedorder, test::kTracedList, {}},
      {"type 41", test::type41order, test::kType41List, {}},
      // A wholesale order's reading ends with its lines.
      {"wholesale", test::wholesaleorder, test::kWholesaleList, {"Comment"}},
      {"addresses",
       [](tQVRDatadefn& s) {
         test::uncutorder(s);
         test::addresses(s);
       },
       test::kAddressList,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    session_ = test::ordersession(lab_);
    c.order(*session_);
    const StringList list = write();
    EXPECT_EQ(list, c.expected);
    EXPECT_EQ(readkeysonly(rewritten(list), c.alsonotread), readkeysonly(list, c.alsonotread));
  }
}

TEST_F(JobDataListTest, AnEyeNotEnteredLeavesItsPartsEmpty) {
  test::uncutorder(*session_);
  tInputdefn& i = inp();
  i.llenscode = i.lsph = i.lcyl = "";
  StringList list = write();
  EXPECT_EQ(*findline(list, "Lens"), "Lens=SV15;");
  EXPECT_EQ(*findline(list, "Tint"), "Tint=BR20;");
  EXPECT_EQ(*findline(list, "Lensform"), "Lensform=1;");
  // Without powers neither eye is entered by its sphere: no form or index.
  i.rsph = i.rcyl = "";
  list = write();
  EXPECT_EQ(findline(list, "Lensform"), nullptr);
  EXPECT_EQ(findline(list, "Form2"), nullptr);
  EXPECT_EQ(*findline(list, "Lens"), "Lens=SV15;");
  // The right eye without lens code or powers: its tint is not written.
  i.rlenscode = "";
  i.llenscode = "SV15";
  list = write();
  EXPECT_EQ(*findline(list, "Tint"), "Tint=;BR20");
}

TEST_F(JobDataListTest, SmallValuesAndFlags) {
  test::uncutorder(*session_);
  tInputdefn& i = inp();
  i.rlensmat = 0;
  i.llensmat = 0;
  i.ExpressDelivery = true;
  i.shapesource = "3";
  i.Shapeselected = 0;
  i.frametypecode = 0;
  const StringList list = write();
  EXPECT_EQ(findline(list, "Lensmat"), nullptr);
  EXPECT_EQ(*findline(list, "XP"), "XP=1");
  EXPECT_EQ(findline(list, "Shapeno"), nullptr);
  EXPECT_EQ(*findline(list, "Ftypecode"), "Ftypecode=0");
}

TEST_F(JobDataListTest, ShapesTravelWithAtMost128PointsAndStandardOnesWith36) {
  const struct {
    const char* source;
    int shape, points, written;
  } cases[] = {{"1", 5, 400, 36}, {"2", 0, 400, 128}, {"2", 0, 100, 100}, {"1", 40, 100, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " points, source " + c.source);
    session_ = test::ordersession(lab_);
    test::uncutorder(*session_);
    inp().shapesource = c.source;
    inp().Shapeselected = c.shape;
    session_->inpshapelist = makeslot<tradiilist>();
    std::string radii;
    for (int n = 0; n < c.points; ++n) radii += (n ? ";" : "") + std::to_string(2500 - n % 7);
    session_->inpshapelist->loadfromradiistr(radii);
    const StringList list = write();
    ASSERT_NE(findline(list, "Radii"), nullptr);
    tradiilist written;
    written.loadfromradiistr(findline(list, "Radii")->substr(6));
    EXPECT_EQ(written.count(), c.written);
  }
}

TEST_F(JobDataListTest, Type41CarriesItsRecordFrom21Lines) {
  for (int lines : {20, 21}) {
    SCOPED_TRACE(lines);
    session_ = test::ordersession(lab_);
    test::uncutorder(*session_);
    inp().ordertypecode = "41";
    std::string record = "REQ=FIL\r\n";
    for (int n = 1; n < lines; ++n) record += "_X" + std::to_string(n) + "=1\r\n";
    session_->omafile = makeslot<tomafileobj>();
    session_->omafile->omastrasbase64 = base64encode(record);
    session_->omafile->decodebase64();
    session_->omafile->omastrtolist();
    ASSERT_EQ(session_->omafile->omalist.size(), static_cast<size_t>(lines));
    EXPECT_EQ(findline(write(), "Tracedata") != nullptr, lines == 21);
  }
}

TEST_F(JobDataListTest, WritingFillsTheAccountAndTheLibraryFrameSizes) {
  test::glazedorder(*session_);
  inp().cusno = "";
  inp().framea = "52.4";
  const StringList list = write();
  EXPECT_EQ(inp().cusno, "acme1");
  EXPECT_EQ(findline(list, "Eye"), nullptr);
  EXPECT_EQ(inp().libframeeye, "52");
  EXPECT_EQ(inp().libframedbl, "18");
  EXPECT_EQ(inp().sendinframe, "Acme Classic 52");
}

}  // namespace
}  // namespace brevanth
