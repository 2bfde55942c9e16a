// The check of freeform macro answers: numbers, texts and choices, missing
// and mandatory answers, the eyes served and translated messages, over real
// macro INI files in a folder of their own.
#include "orderrules/input/macrodefn.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/orderrules/macrofixture.h"

namespace brevanth {
namespace {

using test::MacroFile;

// A macro of one question whose keys the case sets, for the check.
std::string onequestion(const std::string& keys) {
  // The keys are appended after Prompt, so they fall into [Question1]. Each key ends with a
  // newline, and a key that a case leaves out is absent from the file, not empty.
  return "[Macro0]\nMacroname=M\nMacroQuestions=1\n[Question1]\nField=F\nPrompt=The prompt\n" + keys;
}

struct CheckCase {
  const char* keys;  // of the one question
  const char* answer;
  // Empty when the answer is accepted, otherwise the whole message, compared exactly.
  const char* expected;
};

// Each case gets a file and a macro object of its own, since a check can rewrite the answers. The
// answer goes straight into answerlist, past the parsing of answer text, so the check sees it as
// written, semicolon included.
void expectcheck(const CheckCase& c) {
  MacroFile f(onequestion(c.keys));
  auto m = f.load("M");
  m->answerlist = {c.answer};
  EXPECT_EQ(m->checkmacro(), c.expected) << c.keys << c.answer;
}

// Messages show the limits with two decimals, so 1 appears as 1.00. A decimal comma is read like a
// point: 2,5 is 2.5 and lies on the 0.25 step, while 2.30 falls between 2.25 and 2.50. An empty
// optional answer counts as 0 and so falls below a minimum of 1, unless AllowNull=1 lets it
// through.
TEST(MacroCheck, NumberAnswers) {
  const CheckCase cases[] = {
      {"QuestionType=1\nApplicable=1\nMinimumValue=1\nMaximumValue=3\nSteps=0.25\n", "2.25", ""},
      {"QuestionType=1\nApplicable=1\nMinimumValue=1\nMaximumValue=3\nSteps=0.25\n", "2,5", ""},
      {"QuestionType=1\nApplicable=1\nMinimumValue=1\nMaximumValue=3\nSteps=0.25\n", "2.30",
       "F has incorrect step(0.25)"},
      {"QuestionType=1\nApplicable=1\nMinimumValue=1\nMaximumValue=3\n", "0.5", "F less than minimum(1.00)"},
      {"QuestionType=1\nApplicable=1\nMinimumValue=1\nMaximumValue=3\n", "4", "F more than maximum(3.00)"},
      {"QuestionType=1\nApplicable=1\nMinimumValue=1\nMaximumValue=3\n", "1x", "F has to be numeric"},
      // Without limits only what reads as 0 passes.
      {"QuestionType=1\nApplicable=1\n", "0", ""},
      {"QuestionType=1\nApplicable=1\n", "2", "F more than maximum(0.00)"},
      {"QuestionType=1\nApplicable=1\n", "-2", "F less than minimum(0.00)"},
      // Each eye's value; the left only when it differs or the code keeps values single.
      {"QuestionType=1\nApplicable=0\nMinimumValue=1\nMaximumValue=3\n", "2;5", "F more than maximum(3.00)"},
      {"QuestionType=1\nApplicable=0\nMinimumValue=1\nMaximumValue=3\n", "2;~", ""},
      {"QuestionType=1\nApplicable=0\nMaximumValue=3\nMandatory=1\n", ";", "The prompt needs a value"},
      {"QuestionType=1\nApplicable=0\nMaximumValue=3\nMandatory=1\n", "2;", "The prompt needs a value"},
      {"QuestionType=1\nApplicable=1\nMinimumValue=1\nMaximumValue=3\nAllowNull=1\n", "", ""},
      {"QuestionType=1\nApplicable=1\nMinimumValue=1\nMaximumValue=3\n", "", "F less than minimum(1.00)"},
  };
  for (const CheckCase& c : cases) expectcheck(c);
}

// For texts the limits count characters, not bytes: äöüß has four characters but eight bytes in
// UTF-8 and passes a maximum of 4, while a fifth character fails. Permitted values are compared
// with case, so b fails against A:B; choice options ignore case, so far matches Far. An empty text
// must itself be permitted, as the gap in A::B makes it, unless Mandatory=0 is given.
TEST(MacroCheck, TextAndChoiceAnswers) {
  const CheckCase cases[] = {
      {"QuestionType=0\nApplicable=1\nMinimumValue=2\nMaximumValue=4\n", "abc", ""},
      {"QuestionType=0\nApplicable=1\nMinimumValue=2\nMaximumValue=4\n", "a", "F less than minimum(2.00)"},
      {"QuestionType=0\nApplicable=1\nMinimumValue=2\nMaximumValue=4\n", "äöüßé", "F more than maximum(4.00)"},
      {"QuestionType=0\nApplicable=1\nMinimumValue=2\nMaximumValue=4\n", "äöüß", ""},
      {"QuestionType=0\nApplicable=0\nMinimumValue=2\nMaximumValue=4\n", "abc;a", "F less than minimum(2.00)"},
      // No length check without a maximum.
      {"QuestionType=0\nApplicable=1\n", "a long answer", ""},
      {"QuestionType=0\nApplicable=1\nDefault=A:B\n", "B", ""},
      {"QuestionType=0\nApplicable=1\nDefault=A:B\n", "b", "b is not permitted"},
      {"QuestionType=0\nApplicable=1\nDefault=A:B\n", "", " is not permitted"},
      {"QuestionType=0\nApplicable=1\nDefault=A::B\n", "", ""},
      {"QuestionType=0\nApplicable=1\nDefault=A:B\nMandatory=0\n", "", ""},
      // Choices: a code with its text is cut to the code.
      {"QuestionType=2\nApplicable=1\nDefault=1:Low|2:Medium|3:High\n", "2:Medium", ""},
      {"QuestionType=2\nApplicable=1\nDefault=1:Low|2:Medium|3:High\n", "3:high", ""},
      {"QuestionType=2\nApplicable=1\nDefault=1:Low|2:Medium|3:High\n", "4", "The prompt  not specified"},
      {"QuestionType=2\nApplicable=1\nDefault=Near:Far\n", "far", ""},
      {"QuestionType=2\nApplicable=1\nDefault=Near:Far\n", "Far;Mid", "The prompt  not specified"},
      {"QuestionType=2\nApplicable=1\nDefault=Near:Far\n", "", ""},
  };
  for (const CheckCase& c : cases) expectcheck(c);
}

TEST(MacroCheck, MissingAnswersMandatoryAndRequiredFields) {
  MacroFile f(R"([Macro0]
Macroname=M
MacroQuestions=1;2;3;4;5
[Question1]
Field=A
Prompt=Ask A
QuestionType=0
Mandatory=1
[Question2]
Field=B
Prompt=Ask B
QuestionType=0
Mandatory=1
[Question3]
Field=C
Prompt=Ask C
QuestionType=0
Disallowed=B
Required=E|D|e
[Question4]
Field=D
Prompt=Ask D
QuestionType=0
[Question5]
Field=E
Prompt=Ask E
QuestionType=0
[Macro1]
Macroname=Empty
)");
  // This macro lists no questions, so an empty answer list is complete.
  auto empty = f.load("Empty");
  EXPECT_EQ(empty->checkmacro(), "");

  auto m = f.load("M");
  // One answer for five questions: the counts differ, so the general message comes back and not
  // the one for the mandatory B.
  m->answerlist = {"a"};
  EXPECT_EQ(m->checkmacro(), "Freeform Data has not been provided");
  struct Case {
    // One answer for each question, in the order A to E.
    StringList answers;
    const char* expected;
  } cases[] = {
      {{"", "b", "", "", ""}, "Ask A needs a value"},
      // B is excused: C's whole Disallowed names it.
      {{"a", "", "", "", ""}, ""},
      // C requires D and E; the one that sorts last is named.
      {{"a", "", "c", "", ""}, "Ask E needs a value"},
      {{"a", "", "c", "", "e"}, "Ask D needs a value"},
      {{"a", "", "c", "d", "e"}, ""},
  };
  // One macro object serves the cases in turn, so a field excused or required by one case must not
  // stay so in the next. D and E are demanded only while C holds an answer: with C blank, as in
  // the second case, they may stay blank too.
  for (const Case& c : cases) {
    m->answerlist = c.answers;
    EXPECT_EQ(m->checkmacro(), c.expected) << c.answers[0] << c.answers[2];
  }
}

// An answer for both eyes is written right;left. In "2;" the left value is missing, which counts
// only while the left eye is served; limits are likewise checked on the side that is served, so
// ";9" fails for the left eye.
TEST(MacroCheck, EyesServedDecideWhatMustBeAnswered) {
  MacroFile f(R"([Macro0]
Macroname=M
MacroQuestions=1
[Question1]
Field=N
Prompt=Number
QuestionType=1
Applicable=0
Mandatory=1
MinimumValue=1
MaximumValue=5
[Macro1]
Macroname=Two
MacroQuestions=1;2
[Question2]
Field=S
Prompt=Side
QuestionType=1
Applicable=2
MinimumValue=1
MaximumValue=5
)");
  struct Case {
    bool right, left;
    const char* answer;
    const char* expected;
  } cases[] = {
      {true, true, "2;", "Number needs a value"},
      {true, false, "2;", ""},
      {false, true, "2;", "Number needs a value"},
      {false, true, ";3", ""},
      {false, true, ";9", "N more than maximum(5.00)"},
      {true, false, "9;", "N more than maximum(5.00)"},
  };
  for (const Case& c : cases) {
    // A new object for each case keeps the eye flags and a rewritten answer from reaching the next
    // one.
    auto m = f.load("M");
    m->rightentered = c.right;
    m->leftentered = c.left;
    m->answerlist = {c.answer};
    EXPECT_EQ(m->checkmacro(), c.expected) << c.right << c.left << c.answer;
  }

  // A single value of a two-eye question in a common macro is written for both eyes.
  auto m = f.load("Two");
  m->answerlist = {"2;2", "3"};
  EXPECT_EQ(m->checkmacro(), "");
  // The flag records that the check itself changed answerlist.
  EXPECT_TRUE(m->AnswersUpdated);
  EXPECT_EQ(m->answerlist[1], "3;3");
}

// No minimum is set, so an empty answer read as 0 would lie within 0 to 5 and only the mandatory
// rule can report it. With the right eye off, the single value stands for the left eye and is
// still demanded.
TEST(MacroCheck, AMandatoryLeftOnlyNumberLeftEmptyIsReported) {
  MacroFile f(R"([Macro0]
Macroname=M
MacroQuestions=1
[Question1]
Field=N
Prompt=Number
QuestionType=1
Applicable=1
Mandatory=1
MaximumValue=5
)");
  auto m = f.load("M");
  m->rightentered = false;
  m->answerlist = {""};
  EXPECT_EQ(m->checkmacro(), "Number needs a value");
  m->answerlist = {"3"};
  EXPECT_EQ(m->checkmacro(), "");
}

TEST(MacroCheck, MessagesAreTranslatedFromTheLanguageFile) {
  MacroFile f(onequestion("QuestionType=1\nApplicable=1\nMaximumValue=3\n"));
  // The file begins with a UTF-8 byte order mark, which has to be skipped or the first key would
  // not be recognised. The fixture sets langfolder to this same folder, so the file is looked up
  // below it.
  f.dir.write("lang_files/Default_Freeform_Shared.lang",
              "\xEF\xBB\xBFmessage_more_than_maximum=above the top\n");
  auto m = f.load("M");
  m->answerlist = {"4"};
  // Only the phrase comes from the file; the field name and the limit are still put around it.
  EXPECT_EQ(m->checkmacro(), "F above the top(3.00)");
  EXPECT_TRUE(m->Langread);
  // A second check, with the messages already read, must give the same text.
  EXPECT_EQ(m->checkmacro(), "F above the top(3.00)");
}

}  // namespace
}  // namespace brevanth
