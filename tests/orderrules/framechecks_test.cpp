/*
 * Tests the checks an order record makes on its own frame, shape source and lens diameter fields.
 * These fields are text, and a check writes its verdict into a label on the same record, where an
 * empty label means the order passed. Labels stay on the record between calls, so several tests
 * plant an old text first to see whether the check clears it or keeps it. Two helpers without a
 * label, the frame PD and the pairing of order type with source, are tested by their return value.
 * Tables start from a record that passes, or from a blank one, and change just what the row is
 * about.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "orderdb/vocabularies.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/session/qvrdatadefn.h"
#include "tests/orderrules/inputfixture.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using Setter = std::function<void(tInputdefn&)>;

// The frame PD is A plus DBL as a whole number: 50.40 plus 18.20 is 68.60 and gives 69. Exact
// halves go to the even neighbour, so a change to ordinary rounding would break two of the rows.
TEST(FramePD, FromBoxAndDBLBySource) {
  struct Case {
    // The source decides how gaps are treated. With "5" a blank DBL counts as nothing, so the
    // result is A alone; with "0" it makes the whole result 0. For "3" the library sizes fill in
    // for a blank A, but sizes on the order win: 54 plus 17 gives 71, not 70.
    const char *source, *a, *dbl, *libeye, *libdbl;
    int expected;
  } cases[] = {
      {"2", "50.40", "18.20", "", "", 69},
      {"2", "50.50", "18.00", "", "", 68},  // 68.5 goes to the even 68
      {"1", "51.50", "18.00", "", "", 70},  // 69.5 goes to the even 70
      {"5", "50", "", "", "", 50},
      {"0", "50", "18", "", "", 68},
      {"0", "50", "", "", "", 0},
      {"3", "", "18", "52", "18", 70},
      {"3", "54", "17", "52", "18", 71},
      {"6", "50", "18", "", "", 0},
      {"", "50", "18", "", "", 68},  // no source reads as diameter only
  };
  for (const Case& c : cases) {
    tInputdefn inp;
    inp.shapesource = c.source;
    inp.framea = c.a;
    inp.framedbl = c.dbl;
    inp.libframeeye = c.libeye;
    inp.libframedbl = c.libdbl;
    EXPECT_EQ(inp.calcframepd(), c.expected)
        << "source " << c.source << " A " << c.a << " DBL " << c.dbl;
  }
}

// A glazed metal frame traced at 50.40 x 30 with an 18.20 DBL (frame PD 69)
// and monocular PDs of 32; the cases change what they test.
tInputdefn framerecord() {
  tInputdefn inp;
  // Comes first, so that the values set below are the ones that stand.
  inp.setdefaults();
  inp.ordertypecode = "1";
  inp.shapesource = "2";
  inp.framea = "50.40";
  inp.frameb = "30";
  inp.framedbl = "18.20";
  inp.frametype = "Metal";
  inp.rpd = "32";
  inp.lpd = "32";
  return inp;
}

// Sizes are tested for range and step, then the frame PD is weighed against the two eyes' PDs. The
// base record passes, so the expected message comes from the row's own change.
TEST(FrameCheck, Cases) {
  const userconstdefn m = test::englishmessages();
  struct Case {
    const char* name;
    Setter set;
    const char* expected;
    const char* remindepth = "";
  } cases[] = {
      {"plain", [](tInputdefn&) {}, ""},
      {"A too wide", [](tInputdefn& i) { i.framea = "72"; }, "A Above Maximum value 70"},
      {"A step", [](tInputdefn& i) { i.framea = "50.45"; }, "A Has to be in steps of 0.1"},
      {"B above A plus 12",
       [](tInputdefn& i) {
         // B may exceed A by 12 at most, so an A of 40 allows 52 and 53 fails. The PDs are blanked
         // because this narrow frame would otherwise be measured against them as well.
         i.framea = "40";
         i.frameb = "53";
         i.rpd = i.lpd = "";
       },
       "B Above Maximum value 52"},
      {"B limited by the deepest frame",
       [](tInputdefn& i) {
         // A plus 12 would allow 64 here, but the fixed ceiling of 60 is lower and decides; the
         // next row shows that 60 itself still passes.
         i.framea = "52";
         i.frameb = "61";
       },
       "B Above Maximum value 60"},
      {"B at the deepest frame", [](tInputdefn& i) { i.framea = "52"; i.frameb = "60"; }, ""},
      {"B below 15", [](tInputdefn& i) { i.frameb = "14.5"; }, "B Below Minimum value 15"},
      {"remote edged lab minimum depth",
       [](tInputdefn& i) {
         // For this order type the lab's minimum of 25 replaces the usual 15, so 24 fails. The row
         // after it has the same depth and lab minimum under order type 1 and passes.
         i.ordertypecode = "11";
         i.frameb = "24";
       },
       "B Below Minimum value 25", "25"},
      {"lab minimum depth only for remote edging", [](tInputdefn& i) { i.frameb = "24"; }, "",
       "25"},
      {"DBL missing", [](tInputdefn& i) { i.framedbl = ""; }, "Missing DBL"},
      {"DBL too wide", [](tInputdefn& i) { i.framedbl = "36"; }, "DBL Above Maximum value 35"},
      {"unknown frame type", [](tInputdefn& i) { i.frametype = "Wood"; },
       "Frame type needs a selection"},
      {"diameter order checks no frame",
       [](tInputdefn& i) {
         // Three faults are planted at once; a source of "0" has to ignore them all.
         i.shapesource = "0";
         i.frametype = "Wood";
         i.framea = "99";
         i.framedbl = "";
       },
       ""},
      {"order type 41 checks no sizes",
       [](tInputdefn& i) {
         i.ordertypecode = "41";
         i.framea = "99";
         i.framedbl = "1";
       },
       ""},
      {"standard shape not chosen",
       [](tInputdefn& i) { i.shapesource = "1"; }, "Select Shape"},
      {"own shape chosen",
       [](tInputdefn& i) {
         // The selection 99 stands for the customer's own shape and satisfies the rule that failed
         // in the row above.
         i.shapesource = "1";
         i.Shapeselected = 99;
       },
       ""},
      {"frame PD of 30",
       [](tInputdefn& i) {
         // The minimum width is lowered so that an A of 20 gets past the width rule and the frame
         // PD of 20 plus 10 is what fails.
         i.Inpdefaults.MinFrameWidth = 20;
         i.framea = "20";
         i.frameb = "20";
         i.framedbl = "10";
       },
       "Invalid A/DBL"},
      {"frame PD of 70 fits 30 and 30",
       [](tInputdefn& i) {
         // 52 plus 18 is 70 against PDs adding up to 60, so the frame is wide enough.
         i.framea = "52";
         i.framedbl = "18";
         i.rpd = i.lpd = "30";
       },
       ""},
      {"frame PD of 70 below PDs of 40 and 40",
       [](tInputdefn& i) {
         i.framea = "52";
         i.framedbl = "18";
         // The PDs now add up to 80, more than the frame PD of 70.
         i.rpd = i.lpd = "40";
       },
       "Shape size below PD"},
      {"unusual values pass",
       [](tInputdefn& i) {
         i.framea = "52";
         i.framedbl = "18";
         i.rpd = i.lpd = "40";
         // The sizes are those of the failing row above; the flag alone turns the result round.
         i.PassUnusualvalues = true;
       },
       ""},
      {"binocular PD counts as two monocular",
       [](tInputdefn& i) {
         i.framea = "52";
         i.framedbl = "18";
         // With the left PD blank, 80 is taken as both eyes together, 40 and 40, which again
         // exceeds 70.
         i.rpd = "80";
         i.lpd = "";
       },
       "Shape size below PD"},
      {"one eye's PD counts twice",
       [](tInputdefn& i) {
         i.framea = "52";
         i.framedbl = "18";
         i.rpd = "";
         // A single PD of 40 is assumed for the other eye too, which makes 80.
         i.lpd = "40";
       },
       "Shape size below PD"},
      {"frame far wider than the PDs",
       [](tInputdefn& i) {
         // 60 plus 20 is 80 against PDs of 50, and a surplus of 30 is too much for this A.
         i.framea = "60";
         i.frameb = "40";
         i.framedbl = "20";
         i.rpd = i.lpd = "25";
       },
       "Invalid PD"},
      {"wide A allows more",
       [](tInputdefn& i) {
         // The surplus is again 80 less 50, yet it passes, so the limit depends on A and not on
         // the frame PD alone.
         i.framea = "62";
         i.frameb = "40";
         i.framedbl = "18";
         i.rpd = i.lpd = "25";
       },
       ""},
      {"decimal A reads as 0 for the allowance",
       [](tInputdefn& i) {
         // Half a millimetre more than the passing row above, but text with a decimal point
         // doesn't earn the wider allowance.
         i.framea = "62.5";
         i.frameb = "40";
         i.framedbl = "18";
         i.rpd = i.lpd = "25";
       },
       "Invalid PD"},
      {"no PDs, no PD check",
       [](tInputdefn& i) {
         // The frame is the one refused above as "Invalid PD"; without PDs there is nothing to
         // compare it with.
         i.framea = "60";
         i.frameb = "40";
         i.framedbl = "20";
         i.rpd = i.lpd = "";
       },
       ""},
  };
  for (const Case& c : cases) {
    tInputdefn inp = framerecord();
    // Called without a test for empty, so even the plain row needs a lambda: calling an empty
    // std::function throws.
    c.set(inp);
    // A passing row expects an empty label, so the check has to wipe this text as well as write
    // new ones.
    inp.Frameerrlab = "stale";
    // The four leading flags say that all the fields were entered. The flag after the lab's
    // minimum depth asks for small-frame confirmations, and the last texts are the names used in
    // the messages.
    inp.InpCheckFrame(true, true, true, true, c.remindepth, false, "A", "B", "DBL", m);
    EXPECT_EQ(inp.Frameerrlab, c.expected) << c.name;
  }
}

TEST(FrameCheck, EnteredFieldsAndFrameType) {
  const userconstdefn m = test::englishmessages();
  tInputdefn inp = framerecord();
  // Far out of range, yet it must not be reported, because the flags below say that A wasn't
  // entered.
  inp.framea = "99";
  inp.frameb = "61";
  inp.rpd = inp.lpd = "";
  // Only B was typed: A is not checked and B's limit is then 60.
  inp.InpCheckFrame(false, false, true, false, "", false, "A", "B", "DBL", m);
  EXPECT_EQ(inp.Frameerrlab, "B Above Maximum value 60");
  // The frame type's name is turned into its code even though the sizes failed.
  EXPECT_EQ(inp.frametypecode, FrameMetal);

  // B is put right first, leaving the frame type as the only fault to report.
  inp.frameb = "30";
  inp.frametype = "Wood";
  inp.InpCheckFrame(false, false, true, false, "", false, "A", "B", "DBL", m);
  // An unknown name gives -1, so the code of the previous call doesn't linger.
  EXPECT_EQ(inp.frametypecode, -1);
  EXPECT_EQ(inp.Frameerrlab, "Frame type needs a selection");
}

// Small sizes ask for a confirmation and are not errors. The rows sit on the limits: A asks below
// 35 and B below 20, while a DBL of exactly 12 still asks and 12.1 does not.
TEST(FrameCheck, SmallFrameConfirmations) {
  const userconstdefn m = test::englishmessages();
  struct Case {
    const char *a, *b, *dbl;
    bool depth, width, dbllab;
  } cases[] = {
      {"34.9", "19.9", "12", true, true, true},
      {"35", "20", "12.1", false, false, false},
  };
  for (const Case& c : cases) {
    tInputdefn inp = framerecord();
    inp.framea = c.a;
    inp.frameb = c.b;
    inp.framedbl = c.dbl;
    // Blank PDs keep the PD comparison out of the way: 34.9 plus 12 is far less than the base
    // record's 64.
    inp.rpd = inp.lpd = "";
    inp.Shapepdlab = "stale";
    inp.InpCheckFrame(true, true, true, true, "", true, "A", "B", "DBL", m);
    EXPECT_EQ(inp.Frameerrlab, "") << c.a;
    EXPECT_EQ(inp.Smalldepthlab, c.depth ? m.Smalldepthmess : "") << c.b;
    EXPECT_EQ(inp.SmallWidthlab, c.width ? m.Smallwidthmess : "") << c.a;
    EXPECT_EQ(inp.Smalldbllab, c.dbllab ? m.Smalldblmess : "") << c.dbl;
    EXPECT_EQ(inp.Shapepdlab, "");
    // Without the confirmation request the labels stay empty.
    inp.InpCheckFrame(true, true, true, true, "", false, "A", "B", "DBL", m);
    // The same record is checked a second time, so this also proves that labels from the first
    // call are cleared.
    EXPECT_EQ(inp.Smalldepthlab, "");
    EXPECT_EQ(inp.SmallWidthlab, "");
    EXPECT_EQ(inp.Smalldbllab, "");
  }
}

class ShapeSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Written before the session is built, since the session is given this folder as its root.
    dir_.write("logs/.keep", "");
    session_ = std::make_unique<tQVRDatadefn>(dir_.path().string() + "/");
  }
  test::TempDir dir_;
  // Declared after dir_ and so destroyed before it, which keeps the folder object alive for as
  // long as the session.
  std::unique_ptr<tQVRDatadefn> session_;
};

// Faults of the trace or the source go to one label, a clash with the order type to another; both
// are compared in each row, so a message in the wrong place fails.
TEST_F(ShapeSourceTest, Cases) {
  const userconstdefn m = test::englishmessages();
  struct Case {
    const char* name;
    Setter set;
    const char* expected;
    const char* expectedot = "";
    bool supplywithdia = false;
  } cases[] = {
      {"glazed trace", [](tInputdefn&) {}, ""},
      {"too few points", [](tInputdefn& i) { i.Tracehasinsufficientpoints = true; },
       "Insufficient Points"},
      {"no trace", [](tInputdefn& i) { i.Traceismissing = true; }, "Missing trace"},
      {"trace fault", [](tInputdefn& i) { i.Traceerrlab = "Trace unreadable"; },
       "Trace unreadable"},
      {"source out of range", [](tInputdefn& i) { i.shapesource = "6"; }, "Select  Source"},
      {"negative source", [](tInputdefn& i) { i.shapesource = "-1"; }, "Select  Source"},
      {"supply frame by diameter",
       [](tInputdefn& i) {
         // Order type 21 needs a shape for its lenses, and "0" gives none. The following rows are
         // the ways out: the lab's permission, the force flag, or no lens left that needs one.
         i.ordertypecode = "21";
         i.shapesource = "0";
       },
       "", "Order type / Source are not compatible"},
      {"supply frame by diameter allowed", [](tInputdefn& i) {
         i.ordertypecode = "21";
         i.shapesource = "0";
       },
       "", "", true},
      {"supply frame by diameter forced",
       [](tInputdefn& i) {
         i.ordertypecode = "21";
         i.shapesource = "0";
         i.forcedia = true;
       },
       ""},
      {"supply frame, finished right lens only",
       [](tInputdefn& i) {
         i.ordertypecode = "21";
         i.shapesource = "0";
         // The right lens is finished and the left eye has no sphere, so nothing is left to be
         // shaped.
         i.finright = true;
         i.lsph.clear();
       },
       ""},
      {"supply frame, left lens by code",
       [](tInputdefn& i) {
         i.ordertypecode = "21";
         i.shapesource = "5";
         i.finright = true;
         i.lsph.clear();
         // The lens code makes the left eye count even without a sphere, so the clash is reported
         // again.
         i.llenscode = "L1";
       },
       "", "Order type / Source are not compatible"},
      {"supply frame, older incompatibility cleared",
       [](tInputdefn& i) {
         i.ordertypecode = "21";
         // This text differs from the one the check writes, in wording and in case, but must still
         // be recognised and removed once the source fits.
         i.oterrlab = "Lens and frame ARE NOT COMPATIBLE";
       },
       ""},
      {"supply frame, other order-type fault kept",
       [](tInputdefn& i) {
         i.ordertypecode = "21";
         i.shapesource = "0";
         // An unrelated fault is already there and must not be overwritten by the clash that this
         // row also contains.
         i.oterrlab = "Order type blocked";
       },
       "", "Order type blocked"},
      {"supply library frame not chosen",
       [](tInputdefn& i) {
         i.ordertypecode = "21";
         i.shapesource = "3";
       },
       "Select frame by clicking"},
      {"supply library frame chosen",
       [](tInputdefn& i) {
         i.ordertypecode = "21";
         i.shapesource = "3";
         i.libframecode = "F100";
         // The prompt from an earlier check has to disappear once a frame code is present.
         i.ShapeSourceerrlab = "Select frame by clicking";
       },
       ""},
  };
  for (const Case& c : cases) {
    tInputdefn inp;
    inp.ordertypecode = "1";
    inp.shapesource = "2";
    inp.rsph = "+1.00";
    inp.lsph = "+1.00";
    c.set(inp);
    // The session is shared by the rows, so the permission is set in each one; otherwise the row
    // that grants it would affect those after it.
    session_->Usersessiondata->LabAllowSupplyFrameWithDia = c.supplywithdia;
    inp.InpCheckShapeSource("Order type", "Source", m, *session_);
    EXPECT_EQ(inp.ShapeSourceerrlab, c.expected) << c.name;
    EXPECT_EQ(inp.oterrlab, c.expectedot) << c.name;
  }
}

TEST_F(ShapeSourceTest, KeepsInsufficientPoints) {
  const userconstdefn m = test::englishmessages();
  tInputdefn inp;
  inp.ordertypecode = "1";
  // Out of range, so on a clean record it would bring the prompt to select a source; the more
  // telling message already present must survive.
  inp.shapesource = "7";
  inp.ShapeSourceerrlab = session_->messdata.inpmess.InsufficientPointsmess;
  inp.InpCheckShapeSource("Order type", "Source", m, *session_);
  EXPECT_EQ(inp.ShapeSourceerrlab, "Insufficient Points");
}

// True means that the pair may stand. Order type 11 with source "1" is refused unless a fault is
// already reported or a trace file is loaded. Type 21 takes "0" or "1" only with a library frame,
// and "0" is refused even then when edged lenses need a shape.
TEST(OrderTypeAndShapeSource, Cases) {
  struct Case {
    const char *ordertype, *source, *libframe, *oterr;
    bool edgedneedsashape, omaloaded, expected;
  } cases[] = {
      {"11", "1", "", "", false, false, false},
      {"11", "1", "", "Order type blocked", false, false, true},
      {"11", "1", "", "", false, true, true},
      {"11", "2", "", "", false, false, true},
      {"21", "3", "", "", false, false, true},
      {"21", "0", "F100", "", false, false, true},
      {"21", "1", "F100", "", false, false, true},
      {"21", "0", "", "", false, false, false},
      {"21", "2", "F100", "", false, false, false},
      {"21", "0", "F100", "", true, false, false},
      {"1", "0", "", "", true, false, false},
      {"1", "0", "", "", false, false, true},
      {"0", "0", "", "", true, false, true},  // uncut: no shape needed
  };
  for (const Case& c : cases) {
    tInputdefn inp;
    inp.ordertypecode = c.ordertype;
    inp.shapesource = c.source;
    inp.libframecode = c.libframe;
    inp.oterrlab = c.oterr;
    EXPECT_EQ(inp.CheckOTandShapeSource(c.edgedneedsashape, c.omaloaded), c.expected)
        << c.ordertype << "/" << c.source << "/" << c.libframe << "/" << c.edgedneedsashape;
  }
}

// Diameters must be whole millimetres from 45 to 85, and are checked only for source "0". A
// missing left diameter is named before anything about the right one, and the messages are joined
// by a blank. A diameter whose own flag is off isn't range checked: 90 passes unmentioned in the
// row where the right flag is false.
TEST(DiameterCheck, Cases) {
  const userconstdefn m = test::englishmessages();
  struct Case {
    const char *source, *right, *left;
    bool checkright, checkleft;
    const char* expected;
  } cases[] = {
      {"0", "", "", true, true, "Diameter Missing Left Diameter Missing Right"},
      {"0", "65", "70", true, true, ""},
      {"0", "90", "70", true, true, "Diameter Right Above Maximum value 85"},
      {"0", "65", "44", true, true, "Diameter Left Below Minimum value 45"},
      {"0", "65.5", "70", true, true, "Diameter Right Has to be in steps of 1"},
      {"0", "44", "", true, true, "Diameter Missing Left Diameter Right Below Minimum value 45"},
      {"0", "90", "", false, true, "Diameter Missing Left"},
      {"0", "", "70", true, false, "Diameter Missing Right"},
      {"0", "0.4", "70", true, true, "Diameter Missing Right"},  // reads as 0 when rounded
      {"2", "", "", true, true, ""},
  };
  for (const Case& c : cases) {
    tInputdefn inp;
    inp.shapesource = c.source;
    inp.rphysicaldia = c.right;
    inp.lphysicaldia = c.left;
    // Even the row with source "2", where no diameter is checked, expects this to be cleared.
    inp.Diaerrlab = "stale";
    inp.InpCheckDia("Right", "Left", "Diameter", c.checkright, c.checkleft, m);
    EXPECT_EQ(inp.Diaerrlab, c.expected) << c.source << " " << c.right << "/" << c.left;
  }
}

}  // namespace
}  // namespace brevanth
