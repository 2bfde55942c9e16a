/*
 * Checks how an order session is written as a list of "Key=value" lines. makejobdatalist turns the
 * session into the list, and readjobdatalist or makenewinprec loads that list into a second
 * session, which is then written again or compared field by field. Both sessions come from the
 * same lab folder, so lookups behind them agree. Keys that the reader does not ask for are dropped
 * from both sides before two lists are compared after a round trip. The other tests change a few
 * inputs of a fixture order and look for the line that has to appear, change or stay away.
 */
#include "exchange/jobdata/jobdatalist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "exchange/jobdata/jobdatareader.h"
#include "tests/exchange/jobdatagolden.h"
#include "tests/exchange/orderfixture.h"
#include "tests/exchange/randomtexts.h"

namespace brevanth {
namespace {

// Keys the writer adds for other readers; the reader never asks for them.
const std::set<std::string> kNotRead = {"LAB", "ADL", "OAG", "ED", "Room", "PW", "SPC", "NORC",
                                         "FDIA", "ExternalJobNum", "XYZ"};

// A line without '=' counts as its own key: find gives npos, and substr then returns the whole
// line.
std::string keyof(const std::string& line) { return line.substr(0, line.find('=')); }

// The lines whose key the reader asks for.
StringList readkeysonly(const StringList& list, const std::set<std::string>& alsonotread = {}) {
  // The order of the lines is kept, so comparing two filtered lists also catches lines that
  // changed places.
  StringList out;
  for (const std::string& line : list)
    if (kNotRead.count(keyof(line)) == 0 && alsonotread.count(keyof(line)) == 0) out.push_back(line);
  return out;
}

// Gives the first line whose key matches exactly, case included, or nullptr. The pointer leads
// into the list itself, so it holds only while that list lives and is not changed.
const std::string* findline(const StringList& list, const std::string& key) {
  auto at = std::find_if(list.begin(), list.end(), [&](const std::string& l) { return keyof(l) == key; });
  return at == list.end() ? nullptr : &*at;
}

class JobDataListTest : public ::testing::Test {
 protected:
  // Must stay above session_: members are built in the order of their declaration, and the session
  // is made from this folder.
  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_ = test::ordersession(lab_);

  // Writes the session as it stands now. The writer may fill inputs while it works, so a call can
  // change what inp() shows afterwards.
  StringList write() {
    StringList list;
    makejobdatalist(*session_, list, false);
    return list;
  }
  // The list read into a fresh session of the same user, written again.
  StringList rewritten(const StringList& list) {
    // A fresh session is needed here: in the old one, a value the reader missed would still be
    // there and would be written again as if it had been read.
    auto other = test::ordersession(lab_);
    readjobdatalist(*other, list);
    StringList again;
    makejobdatalist(*other, again, false);
    return again;
  }
  // The reference belongs to the current session. After session_ is replaced it must be fetched
  // again.
  tInputdefn& inp() { return session_->inp; }
};

// Checks two things for each order: the list equals the stored one line by line, and a session
// that read the list writes the same lines again, apart from keys the reader leaves alone.
TEST_F(JobDataListTest, FixtureOrdersGiveTheirListsAndReadBackToThem) {
  const struct {
    const char* name;
    std::function<void(tQVRDatadefn&)> order;
    const StringList& expected;
    // Further keys to leave out for this order only, because its reading stops before it reaches
    // them. They are dropped from both lists, or the comparison would fail on lines that cannot
    // come back.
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
    // Each order starts in a new session, so nothing set by the previous case can slip into its
    // list.
    session_ = test::ordersession(lab_);
    c.order(*session_);
    const StringList list = write();
    // Here the whole list counts, including the keys that are written for other readers only.
    EXPECT_EQ(list, c.expected);
    EXPECT_EQ(readkeysonly(rewritten(list), c.alsonotread), readkeysonly(list, c.alsonotread));
  }
}

TEST_F(JobDataListTest, AnEyeNotEnteredLeavesItsPartsEmpty) {
  test::uncutorder(*session_);
  tInputdefn& i = inp();
  // Takes away the left lens code and powers while the left tint stays in the inputs. The part
  // after ";" must still come out empty, as in "Tint=BR20;".
  i.llenscode = i.lsph = i.lcyl = "";
  StringList list = write();
  EXPECT_EQ(*findline(list, "Lens"), "Lens=SV15;");
  EXPECT_EQ(*findline(list, "Tint"), "Tint=BR20;");
  EXPECT_EQ(*findline(list, "Lensform"), "Lensform=1;");
  // Without powers neither eye is entered by its sphere: no form or index.
  i.rsph = i.rcyl = "";
  // The right lens code is still there, so the Lens line stays, while Lensform and Form2 are
  // missing as whole lines and not written with empty parts.
  list = write();
  EXPECT_EQ(findline(list, "Lensform"), nullptr);
  EXPECT_EQ(findline(list, "Form2"), nullptr);
  EXPECT_EQ(*findline(list, "Lens"), "Lens=SV15;");
  // The right eye without lens code or powers: its tint is not written.
  i.rlenscode = "";
  // The left eye now counts by its lens code alone, without powers. The empty right part keeps its
  // place before the ";", so "Tint=;BR20" cannot be taken for a right tint.
  i.llenscode = "SV15";
  list = write();
  EXPECT_EQ(*findline(list, "Tint"), "Tint=;BR20");
}

// Zero does not mean the same for every key: lens material 0 for both eyes and, with shape source
// 3, shape number 0 give no line, while frame type 0 is a value of its own and is written as
// "Ftypecode=0".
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

// A shape with more points than its limit is thinned out, one with fewer keeps its own count. With
// source 1, shape 5 goes from 400 points to 36, but shape 40 keeps its 100, so the source alone
// does not decide the smaller limit.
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
    // The separator goes before each value but the first, so 400 points make 400 radii and 399
    // semicolons. The radii run from 2500 down to 2494 and start again.
    for (int n = 0; n < c.points; ++n) radii += (n ? ";" : "") + std::to_string(2500 - n % 7);
    session_->inpshapelist->loadfromradiistr(radii);
    const StringList list = write();
    ASSERT_NE(findline(list, "Radii"), nullptr);
    tradiilist written;
    // Six characters are skipped, the length of "Radii=". The rest goes through the same parser as
    // the input, so count() gives points and not characters.
    written.loadfromradiistr(findline(list, "Radii")->substr(6));
    EXPECT_EQ(written.count(), c.written);
  }
}

// Tests both sides of the limit: a record of 20 lines gives no Tracedata line, one of 21 does.
TEST_F(JobDataListTest, Type41CarriesItsRecordFrom21Lines) {
  for (int lines : {20, 21}) {
    SCOPED_TRACE(lines);
    session_ = test::ordersession(lab_);
    test::uncutorder(*session_);
    inp().ordertypecode = "41";
    std::string record = "REQ=FIL\r\n";
    // Starts at 1 because the REQ line is already the first: for 21 lines the loop adds 20.
    for (int n = 1; n < lines; ++n) record += "_X" + std::to_string(n) + "=1\r\n";
    session_->omafile = makeslot<tomafileobj>();
    // The record goes in as base64 and is unpacked in two steps, first to text and then to lines.
    // The size check below makes sure that the line count under test is really reached.
    session_->omafile->omastrasbase64 = base64encode(record);
    session_->omafile->decodebase64();
    session_->omafile->omastrtolist();
    ASSERT_EQ(session_->omafile->omalist.size(), static_cast<size_t>(lines));
    // The list is a temporary that lives to the end of this expression, so the pointer is only
    // compared with nullptr and not kept.
    EXPECT_EQ(findline(write(), "Tracedata") != nullptr, lines == 21);
  }
}

TEST_F(JobDataListTest, WritingFillsTheAccountAndTheLibraryFrameSizes) {
  test::glazedorder(*session_);
  inp().cusno = "";
  inp().framea = "52.4";
  // Has to run before the checks on inp(), since it is the writing that fills the account and the
  // frame sizes. The list has no Eye line even though libframeeye is set afterwards.
  const StringList list = write();
  EXPECT_EQ(inp().cusno, "acme1");
  EXPECT_EQ(findline(list, "Eye"), nullptr);
  EXPECT_EQ(inp().libframeeye, "52");
  EXPECT_EQ(inp().libframedbl, "18");
  EXPECT_EQ(inp().sendinframe, "Acme Classic 52");
}

// Random texts in the order's texts, both eyes' texts and both addresses,
// written, kept as one text as the tables keep it and read back: each value
// is what was written, its line breaks as blanks and its ends trimmed (a
// per-eye part holding ";" and a double quote that no quoting carries has
// its double quotes as single ones). Fields the readers settle after
// reading (prisms with directions in degrees, diameters rounding to 0, the
// frame name) are left to their own tests.
TEST_F(JobDataListTest, RandomTextsReadBackAsWritten) {
  using ttext = std::string tInputdefn::*;
  // Pointers to members let one table drive both the filling and the comparison, so a field added
  // here is covered on both sides.
  const ttext single[] = {
      &tInputdefn::cusno, &tInputdefn::jobreference, &tInputdefn::CustReference, &tInputdefn::jobtray,
      &tInputdefn::overdisc, &tInputdefn::EntryOperator, &tInputdefn::VersionID, &tInputdefn::Salesman,
      &tInputdefn::framea, &tInputdefn::frameb, &tInputdefn::framedbl, &tInputdefn::frameactioncode,
      &tInputdefn::frametype, &tInputdefn::labsupplyformcode, &tInputdefn::polish, &tInputdefn::forceoma,
      &tInputdefn::bevelcode, &tInputdefn::QVRbevelcode, &tInputdefn::bevelmm, &tInputdefn::bevelpc,
      &tInputdefn::bevelcurve, &tInputdefn::chamferfront, &tInputdefn::chamferback, &tInputdefn::fittingplace,
      &tInputdefn::advglaze, &tInputdefn::squeezein, &tInputdefn::glazecell, &tInputdefn::gwidth,
      &tInputdefn::gdepth, &tInputdefn::CourierNo, &tInputdefn::SecondPair, &tInputdefn::ExpressDeliverycode,
      &tInputdefn::ExtendedWarranty, &tInputdefn::Promovoucher, &tInputdefn::Promovalue,
      &tInputdefn::libframecode, &tInputdefn::libframedescrip, &tInputdefn::LibFrameOPC,
      &tInputdefn::libframeeye, &tInputdefn::libframedbl, &tInputdefn::libframecolourcode,
      &tInputdefn::libframecolourdescrip, &tInputdefn::libframeretail, &tInputdefn::Trafficcode,
      &tInputdefn::fputaway, &tInputdefn::specins, &tInputdefn::sundries, &tInputdefn::RemakeCode,
      &tInputdefn::reqsell, &tInputdefn::reqcost, &tInputdefn::retailsell, &tInputdefn::Markingstr,
      &tInputdefn::Carecard, &tInputdefn::SupplierEngraving, &tInputdefn::freeformanswerstr,
      &tInputdefn::Kitting, &tInputdefn::CompStr, &tInputdefn::freeformerror, &tInputdefn::trialframeanswerstr,
      &tInputdefn::trialframeerror, &tInputdefn::Authorisation, &tInputdefn::CustCD,
      &tInputdefn::externaltraceflag, &tInputdefn::Guidancemessage, &tInputdefn::Prodmessage,
      &tInputdefn::ignoreflags, &tInputdefn::WantedDate, &tInputdefn::Shipto, &tInputdefn::Shipby,
      &tInputdefn::PassThroughData, &tInputdefn::PricesDataStr, &tInputdefn::LockReason};
  // Right and left fields that share one line, split at ";". They have a table of their own
  // because their comparison allows for replaced double quotes.
  const std::pair<ttext, ttext> pereye[] = {
      {&tInputdefn::rlenscode, &tInputdefn::llenscode}, {&tInputdefn::rlensdescrip, &tInputdefn::llensdescrip},
      {&tInputdefn::rcoatcode, &tInputdefn::lcoatcode}, {&tInputdefn::rcoatdescrip, &tInputdefn::lcoatdescrip},
      {&tInputdefn::rcoatform, &tInputdefn::lcoatform}, {&tInputdefn::rtintcode, &tInputdefn::ltintcode},
      {&tInputdefn::rtintdescrip, &tInputdefn::ltintdescrip},
      {&tInputdefn::rusertintdescrip, &tInputdefn::lusertintdescrip},
      {&tInputdefn::ruvcode, &tInputdefn::luvcode}, {&tInputdefn::ruvdescrip, &tInputdefn::luvdescrip},
      {&tInputdefn::rvertdia, &tInputdefn::lvertdia}, {&tInputdefn::ropticaldia, &tInputdefn::lopticaldia},
      {&tInputdefn::rsph, &tInputdefn::lsph}, {&tInputdefn::rcyl, &tInputdefn::lcyl},
      {&tInputdefn::raxis, &tInputdefn::laxis}, {&tInputdefn::radd, &tInputdefn::ladd},
      {&tInputdefn::rdecbyprism, &tInputdefn::ldecbyprism}, {&tInputdefn::rpd, &tInputdefn::lpd},
      {&tInputdefn::rnearpd, &tInputdefn::lnearpd}, {&tInputdefn::rorderpd, &tInputdefn::lorderpd},
      {&tInputdefn::rht, &tInputdefn::lht}, {&tInputdefn::rboxht, &tInputdefn::lboxht},
      {&tInputdefn::rocht, &tInputdefn::locht}, {&tInputdefn::rcent, &tInputdefn::lcent},
      {&tInputdefn::redge, &tInputdefn::ledge}, {&tInputdefn::rbase, &tInputdefn::lbase},
      {&tInputdefn::r_estcentre, &tInputdefn::l_estcentre},
      {&tInputdefn::r_estthinedge, &tInputdefn::l_estthinedge},
      {&tInputdefn::rcorridor, &tInputdefn::lcorridor}, {&tInputdefn::rlifestyle, &tInputdefn::llifestyle},
      {&tInputdefn::Rsupplier, &tInputdefn::Lsupplier}, {&tInputdefn::rcatsupp, &tInputdefn::lcatsupp},
      {&tInputdefn::RCalcEnginecode, &tInputdefn::LCalcenginecode},
      {&tInputdefn::rputaway, &tInputdefn::lputaway}, {&tInputdefn::rlensqty, &tInputdefn::llensqty}};
  using taddress = std::string Addressdefn::*;
  // Used for the delivery and the invoice address alike.
  const taddress address[] = {&Addressdefn::Title,       &Addressdefn::FirstName,       &Addressdefn::LastName,
                              &Addressdefn::StreetName1, &Addressdefn::StreetName2,     &Addressdefn::Town,
                              &Addressdefn::County,      &Addressdefn::Country,         &Addressdefn::PostCode,
                              &Addressdefn::Company,     &Addressdefn::DelInstructions, &Addressdefn::Telephone};

  test::RandomTexts random(2024);
  // One session reads all the rounds, so a value that the reader failed to replace would show up
  // as a difference in the next round.
  auto other = test::ordersession(lab_);
  for (int n = 0; n < 150; ++n) {
    // Puts the fixture order back first, then the random texts go over it.
    test::uncutorder(*session_);
    tInputdefn& i = inp();
    for (ttext f : single) i.*f = random.filled();
    for (std::string& c : i.fcase) c = random.filled();
    i.ExpressDelivery = true;
    // A plain number instead of a random text: 70 does not round to 0, the case that is left out
    // here.
    i.rphysicaldia = i.lphysicaldia = "70";
    for (const auto& [r, l] : pereye) {
      i.*r = random.filled();
      i.*l = random.filled();
    }
    for (Addressdefn* a : {&session_->DelAddress, &session_->InvAddress})
      for (taddress f : address) (*a).*f = random.filled();
    // Copied before write(), because the writer can fill inputs itself. The comparison has to be
    // with what was entered.
    const tInputdefn written = i;
    const Addressdefn del = session_->DelAddress, inv = session_->InvAddress;

    std::string text;
    // Joined with line breaks, a break left inside a value would split it into two lines, and its
    // second half would be read as a line of its own.
    for (const std::string& line : write()) text += line + "\r\n";
    makenewinprec(*other, text);
    const tInputdefn& got = other->inp;
    for (ttext f : single) EXPECT_EQ(got.*f, test::astrimmed(written.*f)) << "[" << written.*f << "] in\n" << text;
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(got.fcase[k], test::astrimmed(written.fcase[k]));
    for (const auto& [r, l] : pereye)
      for (ttext f : {r, l}) {
        const std::string want = test::astrimmed(written.*f);
        // The second condition accepts a changed value only if the helper confirms that its quotes
        // were replaced, so other differences still fail.
        EXPECT_TRUE(got.*f == want || test::asquotesreplaced(got.*f, want, ';'))
            << "[" << written.*f << "] read back as [" << got.*f << "] in\n" << text;
      }
    for (const auto& [from, to] : {std::pair{&del, &other->DelAddress}, std::pair{&inv, &other->InvAddress}})
      for (taddress f : address)
        EXPECT_EQ((*to).*f, test::astrimmed((*from).*f)) << "[" << (*from).*f << "] in\n" << text;
    // Stops after the first round that fails, as each failure prints the whole text and later
    // rounds would bury it.
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace brevanth
