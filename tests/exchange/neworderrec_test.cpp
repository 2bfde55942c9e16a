/*
 * Builds order records and features texts from sessions filled in memory, then compares the
 * results field by field. The record test calls makeneworderrec twice on one order, so it shows
 * both what a call resets and what it leaves standing. The features test changes one baseline pair
 * of lenses per case and compares the joined text.
 */
#include "exchange/jobdata/neworderrec.h"

#include <gtest/gtest.h>

#include <string>

#include "exchange/jobdata/jobdatalist.h"
#include "foundation/datetexts.h"
#include "orderdb/dborder.h"
#include "platform/datetime.h"
#include "tests/exchange/orderfixture.h"

namespace brevanth {
namespace {

class NewOrderRecTest : public ::testing::Test {
 protected:
  test::LabFolder lab_;
  std::unique_ptr<tQVRDatadefn> session_ = test::ordersession(lab_);
};

TEST_F(NewOrderRecTest, HeadTrayJobDataAndTheRestLeftAlone) {
  test::uncutorder(*session_);
  TDBorder order;
  order.orderrec.ReceivedDate = "old";
  order.orderrec.Job_Data = "old";
  order.orderrec.TargetDays = 5;
  order.orderrec.AutoJobnum = 77;
  const std::string day = getyymmdd(Now());
  makeneworderrec(*session_, order, false);
  // A reference, not a copy: the checks after the second makeneworderrec call read the refilled
  // record through it.
  const tdborderrec& r = order.orderrec;
  EXPECT_EQ(r.Accountno, "acme1");
  EXPECT_EQ(r.Reference, "SMITH 12");
  EXPECT_EQ(r.OrderStatus, 0);
  // Ten digits are yymmdd plus hours and minutes; the keyed form further down has twelve.
  EXPECT_EQ(r.EnteredDate.size(), 10u);
  EXPECT_EQ(r.EnteredDate.substr(0, 6), day);
  EXPECT_EQ(r.OrderId, order.makeorderid());
  EXPECT_EQ(r.ReceivedDate, "");
  EXPECT_EQ(r.JobTray, "T04");
  EXPECT_EQ(r.Job_Data, "");
  EXPECT_EQ(r.Track_Data, " ");
  EXPECT_EQ(r.TargetDays, 0);
  EXPECT_EQ(r.AutoJobnum, 77);

  // Keyed by the entered stamp, the time carries its seconds; the record
  // holds the order's job data list.
  order.UseEnteredasOrderid = true;
  makeneworderrec(*session_, order, true);
  EXPECT_EQ(r.EnteredDate.size(), 12u);
  EXPECT_EQ(r.OrderId, order.makeorderid());
  StringList list;
  makejobdatalist(*session_, list, false);
  std::string joined;
  // The separator goes between lines only, so Job_Data must not end in a line break.
  for (const std::string& line : list) {
    if (!joined.empty()) joined += "\r\n";
    joined += line;
  }
  EXPECT_EQ(r.Job_Data, joined);
}

TEST_F(NewOrderRecTest, FeaturesText) {
  tInputdefn& i = session_->inp;
  const std::string none = session_->genNotWantedCode;
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, which is why the not-wanted
    // code is passed in as an argument.
    void (*change)(tInputdefn&, const std::string&);
    const char* expected;
  } cases[] = {
      {"same lens and coat both eyes", [](tInputdefn&, const std::string&) {}, "SV 1.5 Hard:Multi coat"},
      {"left lens differs",
       [](tInputdefn& i, const std::string&) { i.llenscode = "SV16", i.llensdescrip = "SV 1.6"; },
       "SV 1.5 Hard:SV 1.6:Multi coat"},
      {"tint and UV", [](tInputdefn& i, const std::string&) { i.ltintcode = "BR", i.ruvcode = "UV400"; },
       "SV 1.5 Hard:Multi coat:HAS TINT:HAS UV"},
      {"no tint: null codes",
       [](tInputdefn& i, const std::string& none) { i.rtintcode = none, i.ltintcode = ""; },
       "SV 1.5 Hard:Multi coat"},
      {"a description holding the separator; an empty first item",
       [](tInputdefn& i, const std::string&) { i.rlensdescrip = "", i.rcoatdescrip = "A:B"; },
       "\"\":\"A:B\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from a cleared input with equal eyes, so a change made by one case can't
    // reach the next.
    i = tInputdefn();
    i.rlenscode = i.llenscode = "SV15";
    i.rlensdescrip = i.llensdescrip = "SV 1.5 Hard";
    i.rcoatcode = i.lcoatcode = "HMC";
    i.rcoatdescrip = i.lcoatdescrip = "Multi coat";
    c.change(i, none);
    EXPECT_EQ(makefeatures(*session_), c.expected);
  }
}

}  // namespace
}  // namespace brevanth
