// Freeform macro questions and answers over real macro INI files in a
// folder of their own (their check: macrocheck_test.cpp).

#include "orderrules/input/macrodefn.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/orderrules/macrofixture.h"

namespace brevanth {
namespace {

using test::MacroFile;

// Design A asks five questions (one listed id has no field); design B shares
// two of them and adds one; design C lists exactly A's questions.
const char* kMacros = R"([Lenses]
FFR=Design A
FFL=Design B

[Macro0]
Macroname=Design A
MacroQuestions=1;2;3;4;9;5
MacroShape=1
MacroPD=1
MacroBothRX=0

[Macro1]
Macroname=Design B
MacroQuestions=1;2;6
MacroShape=2
MacroBothRX=1

[Macro2]
Macroname=design c
MacroQuestions=5;4;3;2;1

[Macro3]
Macroname=Design D
MacroQuestions=1;2

[Question1]
Field=BVD
Prompt=Back vertex
QuestionType=1
Applicable=0
MinimumValue=8
MaximumValue=20
Steps=0.5
Mandatory=1
OMATag=BVD

[Question2]
Field=PantoTilt
Prompt=Pantoscopic tilt
QuestionType=1
Applicable=1
Default=1:2:3
OMATag=PANTO

[Question3]
Field=Manufacture
Prompt=Eye to make
QuestionType=2
Applicable=1
Default="Both:Right:Left"

[Question4]
Field=Frame Wrap
Prompt=Wrap angle
QuestionType=1
Applicable=2
Default=5
OMATag=ZTILT

[Question5]
Field=Corridor
Prompt=Corridor
QuestionType=0
Applicable=0
Disallowed=Frame Wrap

[Question6]
Field=Lifestyle
Prompt=Lifestyle
QuestionType=2
Applicable=1
Default=1) Office:2) Driving:3) Sport

[Question9]
Prompt=Not a question
QuestionType=0
)";


// The macro name is matched ignoring case. Question 9 is listed between 4 and 5 but has no Field,
// so it is left out of the parallel lists altogether and question 5 sits at index 4, not 5.
TEST(MacroQuestions, LoadsTheNamedMacroAndSkipsQuestionsWithoutAField) {
  MacroFile f(kMacros);
  auto m = f.load("DESIGN A");
  EXPECT_EQ(m->questionlist, (StringList{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(m->fieldlist, (StringList{"BVD", "PantoTilt", "Manufacture", "Frame Wrap", "Corridor"}));
  EXPECT_EQ(m->typelist, (StringList{"1", "1", "2", "1", "0"}));
  EXPECT_EQ(m->applicablelist, (StringList{"0", "1", "1", "2", "0"}));
  // A number question's value list is its permitted values; a choice
  // question's is its options.
  EXPECT_EQ(m->defaultlist, (StringList{"", "", "Both:Right:Left", "5", ""}));
  EXPECT_EQ(m->permittedlist, (StringList{"", "1:2:3", "", "", ""}));
  EXPECT_EQ(m->minvallist[0], "8");
  EXPECT_EQ(m->steplist[0], "0.5");
  EXPECT_EQ(m->mandatorylist[0], "1");
  EXPECT_EQ(m->disallowedlist[4], "Frame Wrap");
  // Questions start enabled; loading answers may switch some off later.
  EXPECT_EQ(m->enabledlist, StringList(5, "1"));
  // These lists also hold one entry for each question, even where the key is absent from the file,
  // because one index is used across all the lists.
  for (const StringList* list : {&m->promptlist, &m->descriptionlist, &m->requiredlist, &m->AllowNulllist,
                                 &m->maxvallist})
    EXPECT_EQ(list->size(), 5u);
  EXPECT_EQ(m->fieldswanted, "BVD:PantoTilt:Manufacture:Frame Wrap:Corridor");
  EXPECT_TRUE(m->defaultspresent);
  // MacroShape=1 makes the shape required; the value 2, as in Design B, makes it optional instead.
  EXPECT_TRUE(m->shaperequired);
  EXPECT_FALSE(m->ShapeOptional);
  EXPECT_TRUE(m->needspd());
  EXPECT_FALSE(m->NeedsBothRX());
  EXPECT_TRUE(m->CommonMacro);
  // Questions without an OMATag get no entry here, and a lookup for such a field returns the field
  // name itself, as Corridor shows below.
  EXPECT_EQ(m->MacroOmaList, (StringList{"BVD=BVD", "PantoTilt=PANTO", "Frame Wrap=ZTILT"}));
  EXPECT_EQ(m->MacroAnswerToOmaTag("frame wrap"), "ZTILT");
  EXPECT_EQ(m->MacroAnswerToOmaTag("Corridor"), "Corridor");
}

TEST(MacroQuestions, AnUnknownMacroLeavesNoQuestionsAndNoDemands) {
  MacroFile f(kMacros);
  // A known macro is loaded first, so that the failed load has lists and demands to clear away.
  auto m = f.load("Design A");
  m->answerlist = {"kept"};
  m->loadmacroquestion("Design Z");
  EXPECT_TRUE(m->questionlist.empty());
  EXPECT_TRUE(m->fieldlist.empty());
  EXPECT_EQ(m->fieldswanted, "");
  EXPECT_FALSE(m->shaperequired || m->ShapeOptional || m->PDRequired || m->BothRXRequired);
  EXPECT_FALSE(m->defaultspresent);
  // The answers are the answer text's business, not the question loader's.
  EXPECT_EQ(m->answerlist, (StringList{"kept"}));

  // This object was given no INI file; loading must then end with empty lists.
  tmacrodefn without;
  without.loadmacroquestion("Design A");
  EXPECT_TRUE(without.questionlist.empty());
}

// A required shape (Design A) is needed even when no freeform was entered. An optional one (Design
// B) is needed only together with freeform, and a macro without MacroShape (Design C) does not ask
// for one.
TEST(MacroQuestions, NeedsShapeFollowsTheMacrosShapeDemand) {
  MacroFile f(kMacros);
  struct Case {
    const char* macro;
    bool freeformentered, expected;
  } cases[] = {{"Design A", false, true}, {"Design B", true, true}, {"Design B", false, false},
               {"Design C", true, false}};
  for (const Case& c : cases) {
    auto m = f.load(c.macro);
    EXPECT_EQ(m->needsshape(true, c.freeformentered), c.expected) << c.macro;
  }
}

// Questions 1 and 2 occur in both designs and become common. Question 6 is new and is appended
// behind the five of Design A, so the indexes of the existing questions and their answers do not
// move.
TEST(MacroQuestions, AddingAMacroWithNewQuestionsMakesThemOneEyeQuestions) {
  MacroFile f(kMacros);
  auto m = f.load("Design A");
  m->addmacroquestion("Design B", false, false);
  EXPECT_FALSE(m->CommonMacro);
  EXPECT_EQ(m->Commonquestionslist, (StringList{"1", "2"}));
  EXPECT_EQ(m->Additionalquestionslist, (StringList{"6"}));
  EXPECT_TRUE(m->Additionalleft);
  EXPECT_FALSE(m->Additionalright);
  EXPECT_EQ(m->questionlist.back(), "6");
  EXPECT_EQ(m->fieldlist.back(), "Lifestyle");
  EXPECT_EQ(m->additionalfieldswanted, "Lifestyle");
  // The added design's demands replace the main one's.
  EXPECT_TRUE(m->ShapeOptional);
  EXPECT_FALSE(m->shaperequired);
  EXPECT_FALSE(m->PDRequired);
  EXPECT_TRUE(m->BothRXRequired);

  // Common questions serve both eyes, the added one the left, the rest the right.
  struct Case {
    // The position in questionlist: 5 is the appended question 6.
    int index;
    bool R, L;
  } cases[] = {{0, true, true}, {1, true, true}, {2, true, false}, {5, false, true}};
  for (const Case& c : cases) {
    // Both start false here and true in the last check below, so that setting and clearing are
    // each seen to happen.
    bool R = false, L = false;
    m->questioneyes(c.index, R, L);
    EXPECT_EQ(R, c.R) << c.index;
    EXPECT_EQ(L, c.L) << c.index;
  }
  // The added question serves the left eye alone, so with that eye not entered it serves neither.
  m->leftentered = false;
  bool R = true, L = true;
  m->questioneyes(5, R, L);
  EXPECT_FALSE(R || L);
}

// Only the set of questions counts, not its order. The common list takes the order of the added
// design, while questionlist keeps its five entries without duplicates.
TEST(MacroQuestions, AddingTheSameQuestionsKeepsOneCommonMacro) {
  MacroFile f(kMacros);
  auto m = f.load("Design A");
  m->addmacroquestion("Design C", true, false);
  EXPECT_TRUE(m->CommonMacro);
  EXPECT_EQ(m->Commonquestionslist, (StringList{"5", "4", "3", "2", "1"}));
  EXPECT_TRUE(m->Additionalquestionslist.empty());
  EXPECT_FALSE(m->Additionalright || m->Additionalleft);
  EXPECT_EQ(m->questionlist.size(), 5u);
  EXPECT_TRUE(m->defaultspresent);
}

// Design D has questions 1 and 2 only, so 3, 4 and 5 of Design A are left for one eye. That eye is
// the right one exactly when the two flags differ: true with false gives right, true with true
// gives left.
TEST(MacroQuestions, AddingFewerQuestionsLeavesTheRestToTheMainEye) {
  MacroFile f(kMacros);
  struct Case {
    bool addforright, otheryeye, right, left;
  } cases[] = {{true, false, true, false}, {false, false, false, true},
               {true, true, false, true}, {false, true, true, false}};
  for (const Case& c : cases) {
    // Adding a macro changes the lists of the object, so each case begins with a fresh Design A.
    auto m = f.load("Design A");
    m->addmacroquestion("Design D", c.addforright, c.otheryeye);
    EXPECT_FALSE(m->CommonMacro);
    EXPECT_EQ(m->Commonquestionslist, (StringList{"1", "2"}));
    EXPECT_EQ(m->Additionalquestionslist, (StringList{"3", "4", "5"}));
    EXPECT_EQ(m->Additionalright, c.right) << c.addforright << c.otheryeye;
    EXPECT_EQ(m->Additionalleft, c.left) << c.addforright << c.otheryeye;
  }
}

// The test is not symmetric: BVD accepts BackVertex, but BackVertex does not accept BVD, so the
// order of the arguments matters. Case is ignored and part of a name is enough, as in myPanto or
// xFFA. Two empty names are not synonyms.
TEST(MacroAnswers, SynonymsOfFieldNames) {
  struct Case {
    const char *a, *b;
    bool expected;
  } cases[] = {{"BVD", "BackVertex", true},      {"myPanto", "TILTD", true},  {"BOW", "wrap", true},
               {"CVD", "BVDMan", true},          {"corr", "Progression", true}, {"BackVertex", "BVD", false},
               {"Design", "COD", true},          {"Wrap", "Panto", false},   {"FFA2", "xFFA", true},
               {"Panto", "Pantascopic Angle", true}, {"", "", false}};
  for (const Case& c : cases) EXPECT_EQ(isfieldsynonym(c.a, c.b), c.expected) << c.a << " / " << c.b;
}

TEST(MacroAnswers, LoadMatchesByNameNearNameAndSynonym) {
  MacroFile f(kMacros);
  auto m = f.load("Design A");
  // The order's own values: the first two are the pupil distances and the last two the corridors,
  // right before left. They fill questions that no item answers, which is where 14;16 comes from.
  inpdatadefn inp{"31", "32", "14", "16"};
  struct Case {
    const char* answers;
    StringList expected;
  } cases[] = {
      // Exact names ignoring case; a single value spreads unless the question keeps it single.
      {"FFData=bvd=12|PANTOTILT=8|Manufacture=Right|Frame Wrap=5|Corridor=C14",
       {"12;12", "8", "Right", "5;5", "C14;C14"}},
      {"ffdata=BVD=12;13|Corridor=A;B", {"12;13", "", "", "", "A;B"}},
      // Near names: a prefix either way, or a synonym; later items overwrite.
      {"BVDX=11|Panto=4|FrameWr=2|Corr=x|Corr=y", {"11;11", "4", "", "", "y;y"}},
      // "Wrap" is a synonym of any field with "TILT" in it.
      {"BackVertex=9|Wrap=7", {"", "7", "", "", "14;16"}},
      // The corridor from the order when no item names it.
      {"", {"", "", "", "", "14;16"}},
  };
  // The same object is loaded again for each case, so an answer of an earlier case must not
  // remain. FrameWr does not reach Frame Wrap because the space makes the names differ, and
  // BackVertex=9 does not fill BVD.
  for (const Case& c : cases) {
    // The text is passed as a variable because loading edits it: a leading FFData= is removed from
    // the caller's string, whatever its case here.
    std::string answers = c.answers;
    m->loadmacroanswers(answers, inp);
    EXPECT_EQ(m->answerlist, c.expected) << c.answers;
    EXPECT_FALSE(answers.size() >= 7 && (answers.substr(0, 7) == "FFData=" || answers.substr(0, 7) == "ffdata="))
        << answers;
  }
}

// PupilDistance receives both values of the order although Applicable=1 keeps an answer single, so
// the filling from the order does not follow the spreading rule.
TEST(MacroAnswers, ManSuffixSynonymTableAndPupilDistance) {
  MacroFile f(R"([Macro0]
Macroname=M
MacroQuestions=1;2;3
[Question1]
Field=BVDMan
Applicable=1
[Question2]
Field=BackVertex
Applicable=1
[Question3]
Field=PupilDistance
Applicable=1
)");
  auto m = f.load("M");
  inpdatadefn inp{"31", "32", "", ""};
  std::string answers = "BVD=12";
  m->loadmacroanswers(answers, inp);
  // BVD is taken by BVDMan; BackVertex finds no free item; the PD comes from the order.
  EXPECT_EQ(m->answerlist, (StringList{"12", "", "31;32"}));
  // Without an item of its own name, BackVertex takes any item holding "BVD".
  answers = "Vertex=3|BVD2=10";
  m->loadmacroanswers(answers, inp);
  EXPECT_EQ(m->answerlist, (StringList{"", "10", "31;32"}));
  answers = "X=1|BVDX=13";
  m->loadmacroanswers(answers, inp);
  EXPECT_EQ(m->answerlist, (StringList{"", "13", "31;32"}));
}

// Frame Wrap and Corridor would give 5;5 and C;C in Design A alone. Once they concern one eye
// their value is no longer doubled, while the common BVD still becomes 12;12.
TEST(MacroAnswers, OneEyeQuestionsKeepASingleValue) {
  MacroFile f(kMacros);
  auto m = f.load("Design A");
  m->addmacroquestion("Design D", true, false);  // questions 3, 4 and 5 one-eye
  std::string answers = "BVD=12|Frame Wrap=5|Corridor=C";
  m->loadmacroanswers(answers, {});
  EXPECT_EQ(m->answerlist, (StringList{"12;12", "", "", "5", "C"}));
}

// Corridor names Frame Wrap as disallowed, so answering Corridor sets the flag at index 3 to 0. A
// disallowed field that has an answer of its own stays enabled.
TEST(MacroAnswers, AnAnswerSwitchesOffUnansweredDisallowedFields) {
  MacroFile f(kMacros);
  auto m = f.load("Design A");
  std::string answers = "Corridor=14";
  m->loadmacroanswers(answers, {});
  EXPECT_EQ(m->enabledlist, (StringList{"1", "1", "1", "0", "1"}));
  // Loaded afresh, so that the flag switched off above cannot affect this half.
  m = f.load("Design A");
  answers = "Corridor=14|Frame Wrap=3";
  m->loadmacroanswers(answers, {});
  EXPECT_EQ(m->enabledlist, StringList(5, "1"));
}

// A default for both eyes is doubled, 7 becoming 7;7, and a choice question without a default of
// its own takes its first option, x from x:y. D has no default and keeps what it was given.
TEST(MacroAnswers, DefaultsByApplicability) {
  MacroFile f(R"([Macro0]
Macroname=M
MacroQuestions=1;2;3;4
[Question1]
Field=A
Applicable=0
Default=7
[Question2]
Field=B
Applicable=2
Default=8
[Question3]
Field=C
QuestionType=2
Applicable=1
Default=x:y
[Question4]
Field=D
Applicable=2
[Macro1]
Macroname=N
MacroQuestions=1
)");
  auto m = f.load("M");
  std::string answers = "D=1";
  m->loadmacroanswers(answers, {});
  m->Applydefaults();
  EXPECT_EQ(m->answerlist, (StringList{"7;7", "8;8", "x", "1;1"}));

  // Macro N shares only question A. The default of B is then written on one side and the other
  // left blank, 8; for the right eye and ;8 for the left.
  for (bool right : {true, false}) {
    m = f.load("M");
    m->addmacroquestion("N", right, false);  // B, C and D concern the main eye only
    // With no answers loaded, applying the defaults must still build one entry for each question.
    m->answerlist.clear();
    m->Applydefaults();
    EXPECT_EQ(m->answerlist, (StringList{"7;7", right ? "8;" : ";8", "x", ""})) << right;
  }
  // Answers already given win over the defaults.
  m = f.load("M");
  answers = "A=1|B=2|C=y";
  m->loadmacroanswers(answers, {});
  m->Applydefaults();
  EXPECT_EQ(m->answerlist, (StringList{"1;1", "2;2", "y", ""}));
}

// Saving replaces the text with one item for each question in question order, unanswered ones
// included. In Corridor=a|b the bar ends the item, so the stray b is dropped and the single a is
// doubled to a;a.
TEST(MacroAnswers, SaveWritesEveryQuestionAndTheEyeToManufacture) {
  MacroFile f(kMacros);
  auto m = f.load("Design A");
  struct Case {
    const char* manufacture;
    int manufeye;
  } cases[] = {{"Right", 0}, {"Left", 1}, {"Both", 2}, {"", 2}};
  for (const Case& c : cases) {
    std::string answers = std::string("BVD=12|Manufacture=") + c.manufacture + "|Corridor=a|b";
    m->loadmacroanswers(answers, {});
    m->savemacroanswers(answers);
    EXPECT_EQ(answers, std::string("BVD=12;12|PantoTilt=|Manufacture=") + c.manufacture +
                           "|Frame Wrap=|Corridor=a;a")
        << c.manufacture;
    // Manufacture is among the questions, so saving also derives manufeye from its answer; an
    // empty answer counts as both eyes.
    EXPECT_TRUE(m->virtualset);
    EXPECT_EQ(m->manufeye, c.manufeye) << c.manufacture;
  }
  // A value holding "|" is quoted, and reads back whole.
  m->answerlist[4] = "x|y";
  std::string answers;
  m->savemacroanswers(answers);
  // The quotes enclose the whole item, name and value together, so that the bar inside is not
  // taken for a separator on the next load.
  EXPECT_EQ(answers, "BVD=12;12|PantoTilt=|Manufacture=|Frame Wrap=|\"Corridor=x|y\"");
  m->loadmacroanswers(answers, {});
  EXPECT_EQ(m->answerlist[4], "x|y;x|y");

  // Design D has no Manufacture question, so the eye is not set. The old text in answers is
  // replaced, not extended.
  auto plain = f.load("Design D");
  plain->savemacroanswers(answers);
  EXPECT_FALSE(plain->virtualset);
  EXPECT_EQ(answers, "BVD=|PantoTilt=");
}

// Field A is asked twice. Its first question is blank and its second is a duplicate, so neither is
// written, although the second holds 3.
TEST(MacroAnswers, TidyKeepsTheFirstQuestionOfAFieldWithAnAnswer) {
  MacroFile f(R"([Macro0]
Macroname=M
MacroQuestions=1;2;3;4
[Question1]
Field=A
[Question2]
Field=B
[Question3]
Field=A
[Question4]
Field=C
)");
  auto m = f.load("M");
  m->answerlist = {"", "2", "3", "4"};
  std::string answers;
  m->tidymacroanswers(answers);
  EXPECT_EQ(answers, "B=2|C=4");
  // The wanted fields come from both lists together: with C in one and B in the other both are
  // kept, in question order. Clearing the second list then drops B.
  m->fieldswanted = "C";
  m->additionalfieldswanted = "B";
  m->tidymacroanswers(answers);
  EXPECT_EQ(answers, "B=2|C=4");
  m->additionalfieldswanted.clear();
  m->tidymacroanswers(answers);
  EXPECT_EQ(answers, "C=4");
}

// Names are turned into tags and the values stay as they are. The macro's own tags apply ignoring
// case, a field without a tag keeps its name, and names that this macro does not ask, such as CVD
// or CAPEOPT, are converted as well.
TEST(MacroAnswers, StandardTagNames) {
  MacroFile f(kMacros);
  auto m = f.load("Design A");
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"", ""},
      {"frame wrap=5|PantoTilt=8|Corridor=a", "ZTILT=5|PANTO=8|Corridor=a"},
      {"CVD=12|cvd2=13|FFA=4|PantoscopicAngle=9", "BVD=12|BVD=13|ZTILT=4|PANTO=9"},
      {"CAPEOPT=1|ERCDOPT=2|Other=3", "CAPE=1|ERCD=2|Other=3"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    m->StdTagsToMacroAnswers(s);
    EXPECT_EQ(s, c.out) << c.in;
  }
}

TEST(MacroAnswers, ManufactureEyeAndQuantities) {
  MacroFile f(kMacros);
  auto m = f.load("Design A");
  for (auto [eye, answer] : {std::pair{0, "Right"}, {1, "Left"}, {2, "Both"}}) {
    // The list is emptied first, so setvirtual has to make room up to index 2, the Manufacture
    // question, before it writes there.
    m->answerlist.clear();
    m->setvirtual(eye);
    EXPECT_EQ(m->answerlist[2], answer) << eye;
  }
  // The eye that is not made gets quantity 0 and the one that is made gets an empty text. Eye 2
  // empties both, and a value outside 0 to 2 leaves both as they were.
  struct Case {
    int manufeye;
    const char *r, *l;
  } cases[] = {{0, "", "0"}, {1, "0", ""}, {2, "", ""}, {7, "r", "l"}};
  for (const Case& c : cases) {
    m->manufeye = c.manufeye;
    // Starting texts that no eye writes, so that an untouched quantity can be told from an emptied
    // one.
    std::string r = "r", l = "l";
    m->applyvirtual(r, l);
    EXPECT_EQ(r, c.r) << c.manufeye;
    EXPECT_EQ(l, c.l) << c.manufeye;
  }
}

// The Lifestyle question comes only with Design B, so that design has to be added first. The code
// is the part of the option before the bracket, 3 from 3) Sport; an empty or absent item gives an
// empty code.
TEST(MacroAnswers, LifestyleCode) {
  MacroFile f(kMacros);
  auto m = f.load("Design A");
  m->addmacroquestion("Design B", false, false);
  EXPECT_EQ(m->getlifestyle("BVD=12|lifestyle=3) Sport"), "3");
  EXPECT_EQ(m->getlifestyle("BVD=12|Lifestyle="), "");
  EXPECT_EQ(m->getlifestyle("Manufacture=Right"), "");
}

}  // namespace
}  // namespace brevanth
