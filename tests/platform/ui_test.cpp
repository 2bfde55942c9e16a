#include "platform/ui.h"

#include <sstream>

#include <gtest/gtest.h>

namespace brevanth {
namespace {

UIDialog Dialog(std::vector<UIButton> buttons, TDialogInput input = TDialogInput::None,
                std::string value = "") {
  UIDialog d;
  d.DlgType = TMsgDlgType::mtConfirmation;
  d.Title = "Account";
  d.Message = "Account not set";
  d.Buttons = std::move(buttons);
  d.Input = input;
  d.Value = std::move(value);
  return d;
}

const UIButton kOk{"OK", "OK", mrOk, 0, true};
const UIButton kCancel{"Cancel", "Cancel", mrCancel, 0, false};
const UIButton kNo{"No", "&No", mrNo, 0, false};
const UIButton kHelp{"Help", "&Help", mrNone, 0, false};

TEST(HeadlessUI, LogsOneLineAndAnswersTheDefault) {
  std::vector<std::string> lines;
  HeadlessUI ui([&](const std::string& l) { lines.push_back(l); }, /*allow_terminal=*/false);
  UIDialog d = Dialog({kOk, kCancel}, TDialogInput::Edit, "ACC001");
  d.Message = "first line\r\nsecond line";
  UIAnswer a = ui.ShowModal(d, *ui.MainForm());
  EXPECT_EQ(a.Button, "OK");
  EXPECT_EQ(a.Value, "ACC001");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Confirmation: Account: first line second line [OK, Cancel] -> OK \"ACC001\"");
}

// A message's line breaks join its lines; any other control character in
// it (a server's words quoted in it) is written visibly.
TEST(HeadlessUI, ControlCharactersInAMessageAreWrittenVisibly) {
  std::vector<std::string> lines;
  HeadlessUI ui([&](const std::string& l) { lines.push_back(l); }, false);
  UIDialog d = Dialog({kOk}, TDialogInput::Edit, "v\x1B[2J");
  d.Message = "Server says:\r\ndenied\x1B]0;owned\x07";
  ui.ShowModal(d, *ui.MainForm());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Confirmation: Account: Server says: denied\\x1B]0;owned\\x07 [OK] -> OK \"v\\x1B[2J\"");
}

TEST(HeadlessUI, NeverLogsAPassword) {
  std::vector<std::string> lines;
  HeadlessUI ui([&](const std::string& l) { lines.push_back(l); }, false);
  ui.ShowModal(Dialog({kOk}, TDialogInput::Password, "s3cret"), *ui.MainForm());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find("s3cret"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\"***\""), std::string::npos) << lines[0];
}

TEST(DefaultAnswer, AlwaysClosesTheDialog) {
  UIButton cancel_default = kCancel;
  cancel_default.Default = true;
  UIButton ok_plain = kOk;
  ok_plain.Default = false;
  UIButton help_default = kHelp;
  help_default.Default = true;
  struct Case { std::vector<UIButton> buttons; const char* want; } cases[] = {
      {{kOk, kCancel}, "OK"},
      {{ok_plain, cancel_default}, "Cancel"},
      {{ok_plain, kCancel}, "OK"},         // no default: the first button
      {{help_default, kNo}, "No"},         // Help would leave it open
      {{kHelp}, ""},                       // nothing closes it but closing it
      {{}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultAnswer(Dialog(c.buttons)).Button, c.want);
}

TEST(AskOnTerminal, Table) {
  UIDialog combo = Dialog({kOk, kCancel}, TDialogInput::Combo, "b");
  combo.Choices = {"a", "b", "c"};
  UIDialog open_combo = combo;
  open_combo.AllowNewEntry = true;
  UIDialog check = Dialog({kOk}, TDialogInput::Check, "False");
  struct Case { const char* name; UIDialog dialog; std::string input; std::string button, value; } cases[] = {
      {"empty line takes default", Dialog({kOk, kCancel}), "\n", "OK", ""},
      {"end of input takes default", Dialog({kOk, kCancel}, TDialogInput::Edit, "v"), "", "OK", "v"},
      {"caption", Dialog({kOk, kCancel}), "cancel\n", "Cancel", ""},
      {"access key", Dialog({kOk, kNo}), "n\n", "No", ""},
      {"unknown asks again", Dialog({kOk, kNo}), "maybe\nNO\n", "No", ""},
      {"edit keeps on empty", Dialog({kOk, kCancel}, TDialogInput::Edit, "v"), "\n\n", "OK", "v"},
      {"edit takes text", Dialog({kOk, kCancel}, TDialogInput::Edit, "v"), "ACC 9\ncancel\n", "Cancel",
       "ACC 9"},
      {"combo by number", combo, "3\n\n", "OK", "c"},
      {"combo by text any case", combo, "A\n\n", "OK", "a"},
      {"combo refuses new text", combo, "zz\n1\n\n", "OK", "a"},
      {"combo takes new text when allowed", open_combo, "zz\n\n", "OK", "zz"},
      {"check", check, "y\n", "OK", "True"},
      {"date asks until valid", Dialog({kOk}, TDialogInput::Date, "240101"), "240230\n240229\n", "OK",
       "240229"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    std::ostringstream out;
    UIAnswer a = AskOnTerminal(c.dialog, in, out);
    EXPECT_EQ(a.Button, c.button) << c.name;
    EXPECT_EQ(a.Value, c.value) << c.name;
  }
}

TEST(AskOnTerminal, PasswordIsReadWithoutEcho) {
  std::vector<bool> echo;
  std::istringstream in("hidden\n");
  std::ostringstream out;
  UIAnswer a = AskOnTerminal(Dialog({kOk}, TDialogInput::Password), in, out,
                             [&](bool on) { echo.push_back(on); });
  EXPECT_EQ(a.Value, "hidden");
  EXPECT_EQ(echo, (std::vector<bool>{false, true}));
  EXPECT_EQ(out.str().find("hidden"), std::string::npos);
}

TEST(ScriptedUI, AnswersInOrderThenTheDefault) {
  ScriptedUI ui;
  ui.Push({"Cancel", "typed"});
  UIDialog d = Dialog({kOk, kCancel}, TDialogInput::Edit, "v");
  EXPECT_EQ(ui.ShowModal(d, *ui.MainForm()).Button, "Cancel");
  UIAnswer second = ui.ShowModal(d, *ui.MainForm());
  EXPECT_EQ(second.Button, "OK");
  EXPECT_EQ(second.Value, "v");
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].Owner, "MainForm");
}

TEST(CurrentUI, InjectedAndRestored) {
  ScriptedUI scripted;
  SetUI(&scripted);
  EXPECT_EQ(&CurrentUI(), &scripted);
  SetUI(nullptr);
  EXPECT_NE(dynamic_cast<HeadlessUI*>(&CurrentUI()), nullptr);
}

}  // namespace
}  // namespace brevanth
