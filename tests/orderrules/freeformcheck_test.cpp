// The session's freeform check over a real macro file in its files folder,
// the reference and order type check with and without the order database,
// and the inactivity rule.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/datetexts.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/input/macrodefn.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/datetime.h"
#include "platform/ui.h"
#include "tests/orderdb/orderdbfixture.h"
#include "tests/orderrules/inputfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// A lens code under [Lenses] leads to a design name, the [Macro] section with that Macroname gives
// its demands and its question numbers, and each number leads to a [Question] section: FFR is
// Design A, which asks questions 1 and 2, BVD from 8 to 20 and Frame Wrap with a default of 5.
// Design A and Design B share question 1, so an order with both shows whether it is listed once.
const char* kMacros = R"([Lenses]
FFR=Design A
FFL=Design B
FFS=Shape Only
FFX=Both RX

[Macro0]
Macroname=Design A
MacroQuestions=1;2
MacroPD=1

[Macro1]
Macroname=Design B
MacroQuestions=1;3

[Macro2]
Macroname=Shape Only
MacroQuestions=1
MacroShape=1

[Macro3]
Macroname=Both RX
MacroQuestions=1
MacroBothRX=1

[Question1]
Field=BVD
Prompt=Back vertex
QuestionType=1
Applicable=0
MinimumValue=8
MaximumValue=20
Mandatory=1

[Question2]
Field=Frame Wrap
Prompt=Wrap
QuestionType=1
Applicable=0
Default=5
MaximumValue=30

[Question3]
Field=Corridor
Prompt=Corridor
QuestionType=0
Applicable=0
)";

// A traced pair of Design A lenses with both PDs and prescriptions; the
// cases change what they test.
void baseorder(tInputdefn& inp) {
  // One BVD value stands for both eyes and can come back as 12;12. The corridors differ so that
  // Corridor=14;16 shows the right eye first. The text in freeformerror is a marker: it shows
  // whether a check left that field alone or cleared it.
  inp.rlenscode = "FFR";
  inp.llenscode = "FFR";
  inp.shapesource = "2";
  inp.rpd = "32";
  inp.lpd = "32";
  inp.rsph = "+1.00";
  inp.lsph = "+1.00";
  inp.rcorridor = "14";
  inp.lcorridor = "16";
  inp.freeformanswerstr = "BVD=12";
  inp.freeformerror = "earlier";
}

// The design name comes from the right lens if that is freeform, otherwise from the left, while
// the questions of both are joined: FFR with FFL gives Design A and questions 1, 2 and 3, STOCK
// with FFL gives Design B. An order refused for want of a PD keeps BVD=12 as entered, without the
// wrap default that a passing order gets.
TEST(FreeformCheck, MacroOfTheOrdersLensesAndWhatItDemands) {
  test::TempDir files;
  files.write("Macros.ini", kMacros);
  tQVRDatadefn session(files.path().string());
  const userconstdefn m = test::englishmessages();
  struct Case {
    const char* name;
    void (*change)(tInputdefn&);
    const char* freeformcode;
    StringList questions;
    const char* label;
    const char* answers;  // the answer text afterwards
  } cases[] = {
      {"complete answers; the wrap default is written in", [](tInputdefn&) {}, "Design A", {"1", "2"}, "",
       "BVD=12;12|Frame Wrap=5;5"},
      {"a diameter order needs a PD even with PDs", [](tInputdefn& i) { i.shapesource = "0"; }, "Design A",
       {"1", "2"}, "Needs PD", "BVD=12"},
      {"a traced order without PDs", [](tInputdefn& i) { i.rpd = i.lpd = ""; }, "Design A", {"1", "2"},
       "Needs PD", "BVD=12"},
      // The stock pair comes after a freeform order: nothing of that order's
      // design may judge it.
      {"no freeform lens clears the answers",
       [](tInputdefn& i) { i.rlenscode = i.llenscode = "STOCK", i.shapesource = "0"; }, "", {}, "", ""},
      // The empty value reads as 0, and its range check speaks last.
      {"no answers", [](tInputdefn& i) { i.freeformanswerstr.clear(); }, "Design A", {"1", "2"},
       "BVD less than minimum(8.00)", "BVD=|Frame Wrap=5;5"},
      {"an answer out of range", [](tInputdefn& i) { i.freeformanswerstr = "FFData=BVD=12;30|Frame Wrap=2"; },
       "Design A", {"1", "2"}, "BVD more than maximum(20.00)", "BVD=12;30|Frame Wrap=2;2"},
      {"a right freeform lens with a left stock lens", [](tInputdefn& i) { i.llenscode = "STOCK"; }, "Design A",
       {"1", "2"}, "", "BVD=12;12|Frame Wrap=5;5"},
      {"two designs", [](tInputdefn& i) { i.llenscode = "FFL"; }, "Design A", {"1", "2", "3"}, "",
       "BVD=12;12|Frame Wrap=5;5|Corridor=14;16"},
      {"a left freeform lens alone brings its own design",
       [](tInputdefn& i) { i.rlenscode = "STOCK", i.llenscode = "FFL", i.freeformanswerstr = "BVD=9"; },
       "Design B", {"1", "3"}, "", "BVD=9"},
      {"a shape required of a diameter order", [](tInputdefn& i) { i.rlenscode = i.llenscode = "FFS", i.shapesource = "0"; },
       "Shape Only", {"1"}, "Shape is required", "BVD=12"},
      {"a shape required of a traced order", [](tInputdefn& i) { i.rlenscode = i.llenscode = "FFS"; }, "Shape Only",
       {"1"}, "", "BVD=12"},
      {"both prescriptions required", [](tInputdefn& i) { i.rlenscode = i.llenscode = "FFX", i.lsph = ""; },
       "Both RX", {"1"}, "Needs an RX for both eyes", "BVD=12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.clearinputrec();
    baseorder(session.inp);
    c.change(session.inp);
    session.InpCheckFreeform(*session.macrodata, m);
    EXPECT_EQ(session.inp.freeformcode, c.freeformcode);
    EXPECT_EQ(session.macrodata->questionlist, c.questions);
    EXPECT_EQ(session.inp.Freeformerrlab, c.label);
    EXPECT_EQ(session.inp.freeformanswerstr, c.answers);
  }
  // Without a freeform lens the order's freeform error goes too.
  EXPECT_EQ(session.inp.freeformerror, "earlier");
  session.inp.rlenscode = session.inp.llenscode = "STOCK";
  session.InpCheckFreeform(*session.macrodata, m);
  EXPECT_EQ(session.inp.freeformerror, "");
}

// FFR is a freeform lens only through the macro file. Without one the order is treated like a
// stock pair: no design, no message, and the BVD=12 it came with is removed.
TEST(FreeformCheck, NoMacroFileMeansNoFreeformLens) {
  test::TempDir files;
  tQVRDatadefn session(files.path().string());
  baseorder(session.inp);
  session.InpCheckFreeform(*session.macrodata, test::englishmessages());
  EXPECT_EQ(session.inp.freeformcode, "");
  EXPECT_EQ(session.inp.Freeformerrlab, "");
  EXPECT_EQ(session.inp.freeformanswerstr, "");
}

TEST(ReferenceCheck, ReferenceAndOrderType) {
  test::TempDir files;
  tQVRDatadefn session(files.path().string());
  // The cases hold c_str() pointers into m, so m has to outlive them and stay unchanged.
  const userconstdefn m = test::englishmessages();
  // The field after is the reference once checked: a trailing slash or backslash goes, even where
  // the reference is refused, so SMITH/ becomes SMITH. Order types 2 and 62 are refused, while abc
  // passes as 0 does.
  struct Case {
    const char* reference;
    const char* ordertype;
    const char* shapesource;
    bool anychar;
    const char* refererr;
    const char* oterr;
    const char* after;
  } cases[] = {
      {"SMITH-1", "0", "2", false, "", "", "SMITH-1"},
      {"", "0", "2", false, "Reference needs a value", "", ""},
      {"SMITH*1", "1", "2", false, m.Invalidcharinreferencemess.c_str(), "", "SMITH*1"},
      {"SMITH/", "61", "2", false, m.Invalidcharinreferencemess.c_str(), "", "SMITH"},
      {"SMITH\\", "61", "2", true, "", "", "SMITH"},
      {"A.B?\"%&,", "31", "2", true, "", "", "A.B?\"%&,"},
      {"R", "2", "2", false, "", "Order type needs to be selected", "R"},
      {"R", "abc", "2", false, "", "", "R"},
      {"R", "62", "2", false, "", "Order type needs to be selected", "R"},
      // A remote-edged order needs a trace.
      {"R", "11", "1", false, "", "Order type + Shape source are not compatible", "R"},
      {"R", "11", "2", false, "", "", "R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference + std::string("/") + c.ordertype);
    session.clearinputrec();
    session.Usersessiondata->LabAllowanycharinreference = c.anychar;
    session.inp.jobreference = c.reference;
    session.inp.ordertypecode = c.ordertype;
    session.inp.shapesource = c.shapesource;
    // Stale texts prove that the check empties both labels itself when it finds nothing wrong.
    session.inp.refererrlab = session.inp.oterrlab = "stale";
    session.inpcheckreference(false, false, "Reference", "Order type", "Shape source", "", m);
    EXPECT_EQ(session.inp.refererrlab, c.refererr);
    EXPECT_EQ(session.inp.oterrlab, c.oterr);
    EXPECT_EQ(session.inp.jobreference, c.after);
  }
}

class DuplicateReferenceTest : public test::OrderDbTest {
 protected:
  void SetUp() override { maketables(); }
};

// The search runs over the rows the data module has loaded, compares account and reference without
// regard to case, and says whether the match is from today or from before.
TEST_F(DuplicateReferenceTest, AReferenceAlreadyOnFile) {
  const std::string today = getyymmdd(Now()) + "0930";
  // TDateTime counts in days, so this date lies 40 days back and R2 is reported as used, but not
  // today.
  const std::string earlier = getyymmdd(Now() - 40) + "0930";
  insertorder(1, "ACME1", "R1", 0, today);
  insertorder(2, "ACME1", "R2", 0, earlier);
  insertorder(3, "OTHER", "R3", 0, today);
  open();
  m_.RunSQLRequest("select * from orders order by AutoJobnum");

  tQVRDatadefn session(files_.path().string());
  session.Usersessiondata->UserAccount = "acme1";
  const userconstdefn m = test::englishmessages();
  struct Registered {
    // Points the global at the fixture's module for this test alone. The destructor clears it on
    // every way out of the scope, so that no later test reaches a module that is gone.
    explicit Registered(TQVRDataModule& mod) { QVRDataModule = &mod; }
    ~Registered() { QVRDataModule = nullptr; }
  } registered(m_);

  const std::string r1key = makeorderidkey("ACME1", "R1", false);
  struct Case {
    const char* reference;
    // In viewmode R1 passes although it is on file. creditmode takes away the exemption of the
    // allowed key: with r1key, R1 passes when creditmode is false and counts as used today when it
    // is true.
    bool viewmode, creditmode;
    std::string allowed;
    const char* expected;
  } cases[] = {
      {"R1", false, false, "", "Reference used today"},
      {"r2", false, false, "", "Reference already used"},
      {"R3", false, false, "", ""},  // another account's
      {"R", false, false, "", ""},   // only a prefix of R1
      {"R9", false, false, "", ""},
      {"R1", false, false, r1key, ""},  // the order being edited
      {"R1", false, true, r1key, "Reference used today"},
      {"R1", true, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    session.inp.jobreference = c.reference;
    session.inp.ordertypecode = "0";
    session.inp.shapesource = "2";
    session.inpcheckreference(c.viewmode, c.creditmode, "Reference", "Order type", "Shape source", c.allowed, m);
    EXPECT_EQ(session.inp.refererrlab, c.expected);
  }

  // A reference already refused is not looked up.
  session.inp.jobreference = "";
  session.inpcheckreference(false, false, "Reference", "Order type", "Shape source", "", m);
  EXPECT_EQ(session.inp.refererrlab, "Reference needs a value");
}

// A reference that could not be looked up is refused, saying why, rather
// than passed unchecked: the orders not loaded, or their rows not read
// again for the search.
TEST_F(DuplicateReferenceTest, AReferenceThatCouldNotBeCheckedIsRefused) {
  // R9 is not on file, so a message here comes from a search that failed, not from a match.
  insertorder(1, "ACME1", "R1", 0, getyymmdd(Now()) + "0930");
  const userconstdefn m = test::englishmessages();
  struct Registered {
    explicit Registered(TQVRDataModule& mod) { QVRDataModule = &mod; }
    ~Registered() { QVRDataModule = nullptr; }
  } registered(m_);
  struct Case {
    const char* name;
    bool loaded;   // the orders selection read before the table went
    bool refresh;  // the search reads the rows again
    const char* expected;
  } cases[] = {
      {"the rows loaded and searched", true, false, ""},
      {"the orders not loaded", false, false,
       "Reference could not be checked against the orders on file: the orders are not loaded"},
      {"the rows not read again for the search", true, true,
       "Reference could not be checked against the orders on file: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A table left under this name by an interrupted run would make the RENAME below fail.
    db_.exec("DROP TABLE IF EXISTS elsewhere");
    open();
    // Before the rename the select brings the rows into the module; after it the same select meets
    // no orders table and leaves them not loaded.
    if (c.loaded) m_.RunSQLRequest("select * from orders order by AutoJobnum");
    db_.exec("RENAME TABLE orders TO elsewhere");
    if (!c.loaded) m_.RunSQLRequest("select * from orders order by AutoJobnum");
    // Without a refresh the search uses the rows in memory and passes although the table is gone;
    // with it the search goes back to the database and fails.
    order().refreshonfind = c.refresh;
    tQVRDatadefn session(files_.path().string());
    session.Usersessiondata->UserAccount = "acme1";
    session.inp.jobreference = "R9";
    session.inp.ordertypecode = "0";
    session.inp.shapesource = "2";
    session.inpcheckreference(false, false, "Reference", "Order type", "Shape source", "", m);
    // The failure's own words follow the prefix.
    EXPECT_EQ(session.inp.refererrlab.substr(0, std::string(c.expected).size()), c.expected);
    // With an empty expected text the prefix comparison above holds for any message, so this is
    // what proves that no message was given.
    EXPECT_EQ(session.inp.refererrlab.empty(), !*c.expected);
    if (c.refresh) {
      EXPECT_GT(session.inp.refererrlab.size(), std::string(c.expected).size());
    }
    db_.exec("RENAME TABLE elsewhere TO orders");
    m_.closesql();
  }
}

// Puts a UI in place for one test and the default back afterwards.
class UseUI {
 public:
  // Hands over only the address, so the UI has to be declared before this object in order to
  // outlive it.
  explicit UseUI(UI& ui) { SetUI(&ui); }
  ~UseUI() { SetUI(nullptr); }
};

// CheckHeartbeat compares the time since Heartbeattime with four hours: within them it restarts
// the count and answers true, beyond them it shows a warning and answers false.
TEST(SessionInactivity, FourIdleHoursEndTheSession) {
  test::TempDir files;
  tQVRDatadefn session(files.path().string());
  ScriptedUI ui;
  UseUI use(ui);
  constexpr double minute = 1.0 / 1440;

  EXPECT_TRUE(session.CheckHeartbeat());
  const TDateTime stale = Now() - (3 * 60 + 59) * minute;
  session.Heartbeattime = stale;
  EXPECT_TRUE(session.CheckHeartbeat());
  EXPECT_GT(session.Heartbeattime, stale + 3 * 60 * minute);  // restarted
  EXPECT_TRUE(ui.shown.empty());

  const TDateTime expired = Now() - (4 * 60 + 1) * minute;
  session.Heartbeattime = expired;
  // Called twice, because an expired check must not restart the count, or the second call would
  // pass. Each refusal shows its own warning, hence two.
  EXPECT_FALSE(session.CheckHeartbeat());
  EXPECT_FALSE(session.CheckHeartbeat());
  EXPECT_EQ(session.Heartbeattime, expired);
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].Dialog.DlgType, TMsgDlgType::mtWarning);
  EXPECT_EQ(ui.shown[0].Dialog.Message, "Session time expired");
  EXPECT_EQ(ui.shown[0].Dialog.Title, "");

  session.Heartbeattime = Now();
  // The time is fresh, so only the flag can refuse the session here.
  session.Heartbeatexpired = true;
  EXPECT_FALSE(session.CheckHeartbeat());
  EXPECT_EQ(ui.shown.size(), 3u);
}

TEST(SessionInactivity, UserResetClearsTheUser) {
  test::TempDir files;
  tQVRDatadefn session(files.path().string());
  usersessiondefn& u = *session.Usersessiondata;
  u.UserName = "Acme";
  u.UserAddress1 = u.UserAddress2 = u.UserAddress3 = u.UserAddress4 = "street";
  u.UserTelephone = "0113";
  u.UserEmail = "a@example.test";
  u.Userlangcode = "fr";
  u.GuestUser = u.Adminuser = true;
  session.inituserdata();
  for (const std::string* text : {&u.UserName, &u.UserAddress1, &u.UserAddress2, &u.UserAddress3, &u.UserAddress4,
                                  &u.UserTelephone, &u.UserEmail, &u.Userlangcode})
    EXPECT_EQ(*text, "");
  EXPECT_FALSE(u.GuestUser);
  EXPECT_FALSE(u.Adminuser);
  ASSERT_EQ(u.UniqueWorkfileid.size(), 17u);
  EXPECT_EQ(u.UniqueWorkfileid.substr(0, 5), "__TMP");
  // After __TMP the name must hold digits only; with the length of 17 that makes twelve, so an
  // empty tail cannot pass.
  EXPECT_EQ(u.UniqueWorkfileid.find_first_not_of("0123456789", 5), std::string::npos);
}

}  // namespace
}  // namespace brevanth
