// Order status letters, attribute letters and the tracking line, as the
// table of rules gives them.
#include <string>

#include <gtest/gtest.h>

#include "foundation/cmdline.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "orderdb/dborder.h"
#include "platform/datetime.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Commas inside a field survive the split, so the reference "REF, ONE" comes back as one field. A
// line ending in a comma is padded with empty fields up to 13, the length of a full line, so that
// the tests can pick fields by position.
StringList fields(const std::string& line) {
  StringList f;
  splitdelimited(line, f, ',');
  // A last empty field leaves no trace in the split.
  while (!line.empty() && line.back() == ',' && f.size() < 13) f.push_back("");
  return f;
}

TEST(OrderStatus, LiveJobs) {
  TDBorder o;
  struct Case {
    int status;
    bool live;
  };
  // The cases sit on both sides of each limit: 0 to 89 counts as live apart from 13, while -1 and
  // 90 fall just outside.
  for (const Case c : {Case{0, true}, Case{12, true}, Case{13, false}, Case{14, true}, Case{89, true}, Case{90, false},
                       Case{99, false}, Case{-1, false}}) {
    o.orderrec.OrderStatus = c.status;
    EXPECT_EQ(o.livejob(), c.live) << c.status;
  }
}

TEST(OrderStatus, AttributeLettersForOrderAndFrameTypes) {
  TDBorder o;
  struct Case {
    std::string before;
    int ordertype, frametype;
    std::string after;
  };
  // SetAttributes drops the old order and frame type letters, keeps other characters, then appends
  // the order type's letter before the frame type's. "WAp" with 11 and 4 loses W and A, keeps p
  // and gains X and D, giving "pXD". A type without a letter adds nothing: 77 with 0 only clears
  // the U.
  const Case cases[] = {
      {"", 31, 3, "Z"},   {"", 1, 9, "WE"},     {"", 0, 1, "U"},    {"89", 21, 7, "89VB"},
      {"WAp", 11, 4, "pXD"}, {"", 41, -2, "YE"}, {"Z", 51, 0, "T"}, {"U", 77, 0, ""},
  };
  for (const Case& c : cases) {
    o.orderrec.Attributes = c.before;
    o.SetAttributes(c.ordertype, c.frametype);
    EXPECT_EQ(o.orderrec.Attributes, c.after) << c.ordertype << "/" << c.frametype;
  }

  struct Reading {
    std::string attributes, ordertype;
    bool wholesale;
  };
  // Order type 31 is read from "8" and "AF" too, not just from its own letter Z. Wholesale does
  // not follow from it: "8" gives 31 but is not wholesale. With both W and X present, X decides
  // and gives 11.
  const Reading readings[] = {{"Z", "31", true},  {"AF", "31", true}, {"WB", "1", false},
                              {"VA", "21", false}, {"WX", "11", false}, {"8", "31", false}, {"G", "31", true}};
  for (const Reading& r : readings) {
    o.orderrec.Attributes = r.attributes;
    EXPECT_EQ(o.getordertypefromattribute(), r.ordertype) << r.attributes;
    EXPECT_EQ(o.getWholesaleattribute(), r.wholesale) << r.attributes;
  }

  o.orderrec.Attributes = "ABC";
  o.AddAttribute('a');
  // A letter is held once and case matters: 'a' was appended to "ABC", but a second 'B' changes
  // nothing.
  o.AddAttribute('B');
  EXPECT_EQ(o.orderrec.Attributes, "ABCa");
  EXPECT_TRUE(o.getAttribute('a'));
  EXPECT_FALSE(o.getAttribute('b'));
  o.RemoveAttribute('B');
  o.RemoveAttributes("Ca");
  EXPECT_EQ(o.orderrec.Attributes, "A");
}

TEST(OrderStatus, StatusLettersAndStageTexts) {
  TDBorder o;
  struct Case {
    int status;
    bool framestatus;
    std::string letter, text;
  };
  // The expected texts are the object's own message fields, so the cases check which message is
  // chosen, not its wording. The codes do not run in stage order: 34 has its own letter between 21
  // and 40. Nor does a letter name one stage: J is coating at 9 and customer services at 2 with
  // the frame flag set.
  const Case cases[] = {
      {6, false, "S", o.OnOrderMessage},
      {10, false, "S", o.OnOrderMessage},
      {7, false, "P", o.LensesReceivedMessage},
      {20, false, "P", o.PreProductionMessage},
      {21, false, "P", o.InProductionMessage},
      {40, false, "P", o.InProductionMessage},
      {9, false, "J", o.Coatingmessage},
      {85, false, "J", o.Coatingmessage},
      {65, false, "T", o.Tintingmessage},
      {73, false, "Q", o.QCmessage},
      {89, false, "Y", o.EndProductionmessage},
      {20, true, "P", o.WaitingForFrameMessage},
      {2, true, "J", o.CustomerServicesMessage},
      {34, false, "F", o.FramepickedMessage},
      {14, false, "?", o.JobFailedmessage},
      {13, false, "!", o.CancelledMessage},
      {120, true, "Z", o.SentMessage},
  };
  for (const Case& c : cases) {
    o.orderrec.OrderStatus = c.status;
    o.orderrec.FrameStatus = c.framestatus;
    std::string letter, text;
    o.gettrkstatus(letter, text);
    EXPECT_EQ(letter, c.letter) << c.status;
    EXPECT_EQ(text, c.text) << c.status;
  }
}

TEST(OrderStatus, TrackingLines) {
  TDBorder o;
  tdborderrec& r = o.orderrec;
  r.Reference = "REF, ONE";
  r.AutoJobnum = 4711;

  // A received order: its estimate, date and time come from the received stamp.
  r.OrderStatus = 99;
  // Two digits each for year, month, day, hour and minute; the time field gains zero seconds, so
  // 1530 becomes 153000.
  r.ReceivedDate = "2112241530";
  StringList f = fields(o.maketrkstr("", ""));
  // This must stop the test on failure, since the indexing below would read past the end of a
  // shorter list.
  ASSERT_EQ(f.size(), 13u) << o.maketrkstr("", "");
  EXPECT_EQ(f[0], "REF, ONE");
  EXPECT_EQ(f[1], "4711");
  EXPECT_EQ(f[2], "Z");
  EXPECT_EQ(f[3], "24/12/2021");
  EXPECT_EQ(f[4], o.SentMessage);
  EXPECT_EQ(f[5], "241221");
  EXPECT_EQ(f[6], "153000");
  EXPECT_EQ(f[7], "N");
  EXPECT_EQ(f[9], "@");
  EXPECT_EQ(f[10], "99");

  // In production: the estimate is the entered day plus the target days.
  r.OrderStatus = 40;
  r.ReceivedDate.clear();
  // 20 December plus 5 is 25 December 2021, a Saturday, so target days are calendar days.
  r.EnteredDate = "2112200900";
  r.TargetDays = 5;
  f = fields(o.maketrkstr("FORCED", ""));
  EXPECT_EQ(f[0], "FORCED");
  EXPECT_EQ(f[3], "25/12/2021");
  EXPECT_EQ(f[5], todayddmmyy());
  // The second argument steers the estimate: empty has it worked out, a single space blanks it,
  // and a yymmdd value replaces it.
  f = fields(o.maketrkstr("", " "));
  EXPECT_EQ(f[3], "");
  f = fields(o.maketrkstr("", "220101"));
  EXPECT_EQ(f[3], "01/01/2022");

  // Waiting for the frame: the estimate is the waiting text.
  r.FrameStatus = true;
  // The entered day and target days are still set, so the waiting text is shown to win over a
  // computed date.
  r.OrderStatus = 20;
  f = fields(o.maketrkstr("", ""));
  EXPECT_EQ(f[2], "P");
  EXPECT_EQ(f[3], o.FrameWaitmessage);
  EXPECT_EQ(f[4], o.WaitingForFrameMessage);
  r.FrameStatus = false;

  // Cancelled: the cancellation stamp gives the date and time.
  r.OrderStatus = 13;
  r.Cancelleddate = "2112211045";
  // The space that blanked the estimate in production does not blank the cancellation date.
  f = fields(o.maketrkstr("", " "));
  EXPECT_EQ(f[2], "!");
  EXPECT_EQ(f[3], "21/12/2021");
  EXPECT_EQ(f[5], "211221");
  EXPECT_EQ(f[6], "104500");

  o.TRkVexlanmode = true;
  StringList nine;
  // Split without fields(), whose padding could hide the shorter line's true count.
  splitdelimited(o.maketrkstr("", ""), nine, ',');
  EXPECT_EQ(nine.size(), 9u);
}

TEST(OrderStatus, StageTextsFromTheTrackingFile) {
  test::TempDir dir;
  const auto file = dir.write("track.ini", "[track]\r\nFailed=Held\r\ncoating=In the coating room\r\n");
  setcmdlineparams({"INI=" + file.string()});
  TDBorder o;
  o.readtrackmessages();
  // The parameters outlive this test unless emptied, and later tests would then be pointed at its
  // temporary folder.
  setcmdlineparams(std::vector<std::string>{});
  EXPECT_EQ(o.JobFailedmessage, "Held");
  EXPECT_EQ(o.Coatingmessage, "In the coating room");
  EXPECT_EQ(o.QCmessage, "QC");  // no key: the default stays
  o.orderrec.OrderStatus = 14;
  std::string letter, text;
  o.gettrkstatus(letter, text);
  EXPECT_EQ(text, "Held");
}

}  // namespace
}  // namespace brevanth
