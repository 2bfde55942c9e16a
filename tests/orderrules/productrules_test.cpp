/*
 * Product rules that the order record can decide alone, with no session or catalogue folder. Lens
 * and frame families, remote edging and product exclusions each have a table of cases, run on a
 * record built anew for each case. Family and edging checks append messages to a list given by the
 * caller, whereas the exclusion check returns true while the product may still be used.
 */
#include <gtest/gtest.h>

#include <functional>

#include "orderrules/input/inputrecord.h"
#include "tests/orderrules/inputfixture.h"

namespace brevanth {
namespace {

using Setter = std::function<void(tInputdefn&)>;

// Plus prescriptions on both eyes, plastic 1.500 lenses, a metal frame.
tInputdefn familyrecord() {
  // Material letter and index are read together by the ban texts: 'P' with 1500 is the lens that
  // "P1500" bans. Frame type 1 is the metal frame; the cases switch to 3 or 8 for rimless and 2 or
  // 4 for supra.
  tInputdefn inp;
  inp.setdefaults();
  inp.rsph = inp.lsph = "1.00";
  inp.rlensmat = inp.llensmat = 'P';
  inp.rrefindex = inp.lrefindex = 1500;
  inp.frametypecode = 1;
  return inp;
}

// Without a frame family the lens families are ignored, unless the strict setting is on: then a
// family longer than one letter, such as "AB", is refused, once for the pair. In strict mode a
// lens without a family is refused too when the frame has one, and the line then also names the
// frame's family.
TEST(LensFrameFamily, Cases) {
  const userconstdefn m = test::englishmessages();
  const std::string M = m.LensandFramenotcompatiblemess;
  struct Case {
    const char* name;
    Setter set;
    // A lens family may hold several names parted by colons, and one match with the frame is
    // enough: "PLA:MET" fits "met" in any letter case. The two ban texts are lists of material and
    // index, for rimless and supra frames.
    const char *rfamily, *lfamily, *framefamily, *rimlessbans, *suprabans;
    std::vector<std::string> expected;
  } cases[] = {
      {"no frame family", nullptr, "MET", "PLA", "", "", "", {}},
      {"lens family holds the frame's", nullptr, "PLA:MET", "PLA:MET", "met", "", "", {}},
      {"right lens of another family", nullptr, "PLA", "PLA", "MET", "", "", {M}},
      {"left lens of another family", nullptr, "MET", "PLA", "MET", "", "", {M}},
      {"both eyes of another family", nullptr, "PLA", "RIM", "MET", "", "", {M, M}},
      {"a lens without a family passes", nullptr, "", "", "MET", "", "", {}},
      {"an eye without a prescription is not tested",
       [](tInputdefn& i) { i.lsph = ""; },
       "MET",
       "PLA",
       "MET",
       "",
       "",
       {}},
      {"cylinder alone is a prescription",
       [](tInputdefn& i) {
         // Clearing the sphere alone took the left eye out of the test in the case before; a
         // cylinder brings it back, and its wrong family is reported.
         i.lsph = "";
         i.lcyl = "-1.00";
       },
       "MET",
       "PLA",
       "MET",
       "",
       "",
       {M}},
      {"strict: family lens without a frame family",
       [](tInputdefn& i) { i.Inpdefaults.Strictfamilycheck = true; },
       "AB",
       "AB",
       "",
       "",
       "",
       {M}},
      {"strict: one-letter families without a frame family",
       [](tInputdefn& i) { i.Inpdefaults.Strictfamilycheck = true; },
       "A",
       "B",
       "",
       "",
       "",
       {}},
      {"strict: a lens without a family names the frame's",
       [](tInputdefn& i) { i.Inpdefaults.Strictfamilycheck = true; },
       "",
       "",
       "MET",
       "",
       "",
       {M + " MET"}},
      {"strict: left lens without a family",
       [](tInputdefn& i) { i.Inpdefaults.Strictfamilycheck = true; },
       "MET",
       "",
       "MET",
       "",
       "",
       {M + " MET"}},
      {"strict: families that fit",
       [](tInputdefn& i) { i.Inpdefaults.Strictfamilycheck = true; },
       "MET",
       "PLA:MET",
       "MET",
       "",
       "",
       {}},
      {"rimless ban on the pair's material",
       [](tInputdefn& i) { i.frametypecode = 3; },
       "",
       "",
       "",
       "h1600:p1500",
       "",
       {M}},
      {"rimless ban on each eye's material",
       [](tInputdefn& i) {
         // The right eye is P1500 and the left H1600, both banned, so two lines are due. The case
         // before has P1500 in both eyes and gets one line for the pair.
         i.frametypecode = 8;
         i.llensmat = 'H';
         i.lrefindex = 1600;
       },
       "",
       "",
       "",
       "P1500:H1600",
       "",
       {M, M}},
      {"rimless ban text on a metal frame", nullptr, "", "", "", "P1500", "", {}},
      {"glass in a supra frame with a ban text",
       [](tInputdefn& i) {
         // "X1" matches neither lens, yet the glass left eye is refused: having a ban text at all
         // turns the glass rule on. The next case has both texts empty, and glass passes.
         i.frametypecode = 2;
         i.llensmat = 'G';
       },
       "",
       "",
       "",
       "X1",
       "",
       {M}},
      {"glass in a supra frame without ban texts",
       [](tInputdefn& i) {
         i.frametypecode = 2;
         i.rlensmat = 'G';
       },
       "",
       "",
       "",
       "",
       "",
       {}},
      {"mineral in a supra frame",
       [](tInputdefn& i) {
         i.frametypecode = 4;
         i.rlensmat = 'M';
       },
       "",
       "",
       "",
       "",
       "",
       {M}},
      {"mineral in a supra frame with a ban text",
       [](tInputdefn& i) {
         // Mineral is refused in a supra frame even without ban texts, as the case before shows.
         // With a ban text given a second line is added.
         i.frametypecode = 2;
         i.rlensmat = 'M';
       },
       "",
       "",
       "",
       "",
       "M1",
       {M, M}},
      {"supra ban on the material",
       [](tInputdefn& i) { i.frametypecode = 4; },
       "",
       "",
       "",
       "",
       "P1500",
       {M}},
      {"supra ban on another material",
       [](tInputdefn& i) { i.frametypecode = 4; },
       "",
       "",
       "",
       "",
       "P1600",
       {}},
  };
  for (const Case& c : cases) {
    tInputdefn inp = familyrecord();
    if (c.set) c.set(inp);
    // The list starts with a line in it to show that the check appends, keeps what was there and,
    // unlike the sunglass check, does not stop because of it.
    StringList errors{"earlier"};
    inp.inpchecklensframefamily(c.rfamily, c.lfamily, c.framefamily, errors, m, c.rimlessbans,
                                c.suprabans);
    std::vector<std::string> expected{"earlier"};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(errors, expected) << c.name;
  }
}

// Order type "11" is remote edged and is held against the disallowed list; type "1" is held
// against the list of lenses that may only be remote edged. The same lens in both eyes is reported
// once, two different ones once each, and codes match in any letter case.
TEST(RemoteEdge, Cases) {
  const userconstdefn m = test::englishmessages();
  const std::string notallowed = m.RemoteEdgenotallowedforthisLensmess;
  const std::string only = m.RemoteEdgeOnlyallowedforthisLensmess;
  const StringList disallowed{"AAA", "BBB"};
  const StringList remoteonly{"CCC"};
  struct Case {
    const char *name, *ordertype, *right, *left;
    std::vector<std::string> expected;
  } cases[] = {
      {"remote edged, same lens twice", "11", "AAA", "AAA", {notallowed}},
      {"remote edged, two disallowed lenses", "11", "AAA", "bbb", {notallowed, notallowed}},
      {"remote edged, allowed lenses", "11", "CCC", "DDD", {}},
      {"remote edged, left only", "11", "", "BBB", {notallowed}},
      {"glazed, remote-edge-only lens", "1", "ccc", "", {only}},
      {"glazed, other lenses", "1", "AAA", "BBB", {}},
      {"no lenses", "1", "", "", {}},
  };
  for (const Case& c : cases) {
    tInputdefn inp;
    inp.ordertypecode = c.ordertype;
    inp.rlenscode = c.right;
    inp.llenscode = c.left;
    StringList errors;
    inp.inpcheckremoteedge(disallowed, remoteonly, m, errors);
    EXPECT_EQ(errors, c.expected) << c.name;
  }
}

// "HAS TINT" and "HAS UV" look at the codes of both eyes, while other entries are searched for
// inside the order's features, so "ARC" is also found in "SUPERARC". An order with no features is
// never excluded here, even with a tint and a "HAS TINT" rule.
TEST(Exclusions, Cases) {
  struct Case {
    const char* name;
    Setter set;
    // The features of the order, the entries that exclude the product and the code that stands for
    // nothing wanted. Lists are parted by colons. An empty entry, as in "ARC::POL", has to be
    // skipped, since empty text would be found in any feature.
    const char *features, *excluded, *nullcode;
    bool applies;
  } cases[] = {
      {"order without features", [](tInputdefn& i) { i.ltintcode = "GRY"; }, "", "HAS TINT:ARC",
       "None", true},
      {"tint on the left eye only", [](tInputdefn& i) { i.ltintcode = "GRY"; }, "ARC", "has tint",
       "None", false},
      {"tint codes that mean none",
       [](tInputdefn& i) {
         // Letter case is ignored here, so "NONE" also means no tint, unlike in the session's
         // nullcode. An empty tint gets no such treatment: it is compared like any other code, so
         // it means no tint against "" but counts as a tint against "None".
         i.rtintcode = "None";
         i.ltintcode = "NONE";
       },
       "ARC", "HAS TINT", "None", true},
      {"empty tints against an empty not-wanted code", nullptr, "ARC", "HAS TINT", "", true},
      {"empty tints against the not-wanted code", nullptr, "ARC", "HAS TINT", "None", false},
      {"UV on the right eye", [](tInputdefn& i) { i.ruvcode = "UV4"; }, "ARC", "HAS UV", "", false},
      {"no UV", [](tInputdefn& i) { i.rtintcode = "GRY"; }, "ARC", "HAS UV", "", true},
      {"feature within an order feature", nullptr, "SUPERARC", "ARC", "", false},
      {"feature in another letter case", nullptr, "TINT:hmc", "XYZ:HMC", "", false},
      {"features apart", nullptr, "TINT:UV", "ARC:POL", "", true},
      {"empty rule entries exclude nothing", nullptr, "TINT", "ARC::POL", "", true},
  };
  for (const Case& c : cases) {
    tInputdefn inp;
    if (c.set) c.set(inp);
    EXPECT_EQ(inp.checkexclusions(c.features, c.excluded, c.nullcode), c.applies) << c.name;
  }
}

}  // namespace
}  // namespace brevanth
