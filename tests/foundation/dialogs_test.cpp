/*
 * Checks message boxes, input queries and the general dialog without a screen, by putting a
 * replacement UI in place of the real one. HeadlessUI logs and answers for itself, while
 * ScriptedUI plays back pushed answers and records what was shown, so a test pushes first, shows
 * the dialog and then inspects the record. A button name becomes a modal result, which decides
 * whether the dialog closes and whether the caller's value changes. The last part covers the
 * overlay that blocks the calling form while a dialog is open.
 */
#include "foundation/dialogs.h"

#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/blockform.h"
#include "foundation/datetexts.h"
#include "foundation/qvrdialog.h"
#include "platform/datetime.h"

namespace brevanth {
namespace {

// Puts a UI in place for one test and the default back afterwards.
class UseUI {
 public:
  // SetUI is given a pointer, so the UI must outlive this object. Declaring the UI first ensures
  // that: locals are destroyed in reverse order, and the default is back before the UI goes away.
  explicit UseUI(UI& ui) { SetUI(&ui); }
  ~UseUI() { SetUI(nullptr); }
};

TEST(MessageBoxes, HeadlessLogsTheMessageAndAnswersOk) {
  std::vector<std::string> lines;
  HeadlessUI ui([&](const std::string& l) { lines.push_back(l); }, /*allow_terminal=*/false);
  UseUI use(ui);
  showwarningbox("Saving OMA file as a text file", "");
  showmessagebox("Database opened", false, "ignored title");
  std::string account = "ACC001";
  // The automatic OK confirms the text the query started with, so the call succeeds and the
  // account stays the same.
  EXPECT_TRUE(showinputquery(account, "Account", "Account not set"));
  EXPECT_EQ(account, "ACC001");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Warning: Saving OMA file as a text file [OK] -> OK",
                       "Information: Database opened [OK] -> OK",
                       "Confirmation: Account: Account not set [OK, Cancel] -> OK \"ACC001\"",
                   }));
}

TEST(MessageBoxes, OnlyAWarningShowsItsTitle) {
  ScriptedUI ui;
  UseUI use(ui);
  showmessagebox("m", false, "T");
  showwarningbox("w", "T");
  ASSERT_EQ(ui.shown.size(), 2u);
  // The title passed in is dropped for a plain message, while the warning below keeps its own.
  EXPECT_EQ(ui.shown[0].Dialog.Title, "");
  EXPECT_EQ(ui.shown[0].Dialog.DlgType, TMsgDlgType::mtInformation);
  EXPECT_EQ(ui.shown[1].Dialog.Title, "T");
  EXPECT_EQ(ui.shown[1].Dialog.DlgType, TMsgDlgType::mtWarning);
  ASSERT_EQ(ui.shown[1].Dialog.Buttons.size(), 1u);
  EXPECT_EQ(ui.shown[1].Dialog.Buttons[0].Name, "OK");
  EXPECT_TRUE(ui.shown[1].Dialog.Buttons[0].Default);
}

TEST(MessageBoxes, OwnerIsTheActiveFormUnlessItIsSmall) {
  // Both sides must reach 150: a form of 150 by 150 can still own the box, while 149 in width or
  // 100 in height passes ownership to the main form.
  struct Case { int width, height; const char* owner; } cases[] = {
      {400, 300, "Order"}, {150, 150, "Order"}, {149, 400, "MainForm"}, {400, 100, "MainForm"},
  };
  for (const auto& c : cases) {
    // A new UI per case keeps the record at one entry, which the size check relies on.
    ScriptedUI ui;
    UseUI use(ui);
    TForm active{"Order", 10, 10, c.width, c.height};
    ui.SetActiveForm(&active);
    showmessagebox("m", true, "t");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].Owner, c.owner) << c.width << "x" << c.height;
  }
}

TEST(MessageBoxes, NothingIsShownWithoutAForm) {
  ScriptedUI ui;
  UseUI use(ui);
  ui.SetActiveForm(nullptr);
  ui.SetMainForm(nullptr);
  showmessagebox("m", true, "t");
  std::string value = "keep";
  // With no form to own it, the query reports false as a cancelled one does, and the caller's text
  // stays as it was.
  EXPECT_FALSE(showinputquery(value, "t", "p"));
  EXPECT_EQ(value, "keep");
  EXPECT_TRUE(ui.shown.empty());
}

TEST(InputQuery, OkTakesTheTextAnythingElseLeavesIt) {
  // The scripted answers carry a new text in all three cases, so the unchanged value shows that
  // the button decides and not the text.
  struct Case { UIAnswer answer; bool want; const char* value; } cases[] = {
      {{"OK", "ACC 42"}, true, "ACC 42"},
      {{"Cancel", "ACC 42"}, false, "before"},
      {{"", "ACC 42"}, false, "before"},  // closed with the window's own button
  };
  for (const auto& c : cases) {
    ScriptedUI ui;
    UseUI use(ui);
    ui.Push(c.answer);
    std::string value = "before";
    EXPECT_EQ(showinputquery(value, "Account", "Account not set"), c.want) << c.answer.Button;
    EXPECT_EQ(value, c.value);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].Dialog.Input, TDialogInput::Edit);
    // The edit field was offered with the caller's value in it, not empty.
    EXPECT_EQ(ui.shown[0].Dialog.Value, "before");
  }
}

TEST(QVRDialog, ButtonsInStandardOrderWithTheirResults) {
  TQVRDialogFrm dialog;
  // Passed in reverse on purpose: the dialog arranges them in its own order.
  dialog.Buttons({TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbOK});
  const auto& b = dialog.ButtonControls();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].Name, "OK");
  // Positions are set from the right edge in steps of 80: the last button starts 100 before it and
  // the one to its left 180 before it.
  EXPECT_EQ(b[0].Left, TQVRDialogFrm::kClientWidth - 180);
  EXPECT_EQ(b[1].Name, "Cancel");
  EXPECT_EQ(b[1].Left, TQVRDialogFrm::kClientWidth - 100);

  struct Case { const char* name; int result; } cases[] = {
      {"Yes", mrYes}, {"No", mrNo}, {"OK", mrOk}, {"Cancel", mrCancel}, {"Abort", mrAbort},
      {"Retry", mrRetry}, {"Ignore", mrIgnore}, {"All", mrAll}, {"NoToAll", mrNoToAll},
      {"YesToAll", mrYesToAll}, {"Help", mrNone}, {"Close", mrClose},
  };
  for (const auto& c : cases) {
    TQVRDialogFrm d;
    d.ButtonClick(c.name);
    EXPECT_EQ(d.ModalResult(), c.result) << c.name;
  }
  TQVRDialogFrm d;
  d.ButtonClick("ok");  // names compare exactly
  EXPECT_EQ(d.ModalResult(), mrNone);
}

TEST(QVRDialog, DefaultButtonIsTheOnlyDefault) {
  TQVRDialogFrm dialog;
  dialog.Buttons({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
  dialog.DefaultBtn(TMsgDlgBtn::mbYes);
  // The second call has to take the mark away from Yes; two defaults would leave it open which
  // button Enter presses.
  dialog.DefaultBtn(TMsgDlgBtn::mbNo);
  std::vector<bool> defaults;
  for (const auto& b : dialog.ButtonControls()) defaults.push_back(b.Default);
  EXPECT_EQ(defaults, (std::vector<bool>{false, true, false}));
  ScriptedUI ui;
  UseUI use(ui);
  // No answer was pushed, so the scripted UI presses the default button.
  EXPECT_EQ(dialog.ShowModal(), mrNo);
}

TEST(QVRDialog, HelpLeavesTheDialogOpen) {
  ScriptedUI ui;
  UseUI use(ui);
  // Help maps to mrNone, which does not end the dialog, so it is shown again and takes the second
  // answer. That makes two entries in the record.
  ui.Push({"Help", ""});
  ui.Push({"Retry", ""});
  TQVRDialogFrm dialog;
  dialog.Buttons({TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbHelp});
  EXPECT_EQ(dialog.ShowModal(), mrRetry);
  EXPECT_EQ(ui.shown.size(), 2u);
}

TEST(QVRDialog, ComboShowsAChoice) {
  struct Case {
    const char* name;
    std::string value;
    bool allownew;
    std::vector<std::string> items;
    int index;
    std::string text;
    bool editable;
  } cases[] = {
      {"empty value takes the first", "", false, {"a", "b", "c"}, 0, "a", false},
      {"present value any case", "B", false, {"a", "b", "c"}, 1, "b", false},
      {"absent value is added", "x", false, {"a", "b", "c", "x"}, 3, "x", false},
      {"new entries allowed", "x", true, {"a", "b", "c", "x"}, 3, "x", true},
  };
  for (const auto& c : cases) {
    ScriptedUI ui;
    UseUI use(ui);
    TQVRDialogFrm dialog;
    dialog.Buttons({TMsgDlgBtn::mbOK});
    dialog.DefaultBtn(TMsgDlgBtn::mbOK);
    dialog.ComboMode(true);
    dialog.AllowNewEntry(c.allownew);
    dialog.Values({"a", "b", "c"});
    dialog.Value(std::string_view(c.value));
    dialog.ShowModal();
    // The choice is settled when the dialog is shown. A value missing from the list is appended
    // even where new entries are not allowed, so that it is not replaced by another item
    // unnoticed.
    EXPECT_EQ(dialog.ComboBox().Items, c.items) << c.name;
    EXPECT_EQ(dialog.ComboBox().ItemIndex, c.index) << c.name;
    // The result has the list's spelling: "B" selects and returns "b".
    EXPECT_EQ(dialog.Value(), c.text) << c.name;
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].Dialog.Choices, c.items) << c.name;
    EXPECT_EQ(ui.shown[0].Dialog.AllowNewEntry, c.editable) << c.name;
  }
}

TEST(QVRDialog, DateAndCheckValues) {
  const std::string today = datetoyymmdd(std::floor(Now()));
  // The mode is held as a pointer to a member function, so one loop can test both date and check
  // dialogs. "241332" has month 13 and falls back to today as an empty text does. In check mode
  // "1" and "true" in capitals count as checked, and "yes" does not.
  struct Case { const char* name; void (TQVRDialogFrm::*mode)(bool); std::string value, want; } cases[] = {
      {"valid date kept", &TQVRDialogFrm::DateMode, "240229", "240229"},
      {"empty date is today", &TQVRDialogFrm::DateMode, "", today},
      {"invalid date is today", &TQVRDialogFrm::DateMode, "241332", today},
      {"check from 1", &TQVRDialogFrm::CheckMode, "1", "True"},
      {"check from true", &TQVRDialogFrm::CheckMode, "TRUE", "True"},
      {"check from text", &TQVRDialogFrm::CheckMode, "yes", "False"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    HeadlessUI ui([&](const std::string& l) { lines.push_back(l); }, false);
    UseUI use(ui);
    TQVRDialogFrm dialog;
    dialog.Buttons({TMsgDlgBtn::mbOK});
    (dialog.*c.mode)(true);
    // Set after the mode, since the mode determines how the text is understood.
    dialog.Value(std::string_view(c.value));
    EXPECT_EQ(dialog.ShowModal(), mrOk) << c.name;
    EXPECT_EQ(dialog.Value(), c.want) << c.name;
  }
}

TEST(QVRDialog, LastModeDecidesTheInput) {
  struct Case { std::vector<void (TQVRDialogFrm::*)(bool)> modes; TDialogInput want; } cases[] = {
      {{}, TDialogInput::None},
      {{&TQVRDialogFrm::InputMode}, TDialogInput::Edit},
      {{&TQVRDialogFrm::PasswordMode}, TDialogInput::Password},
      {{&TQVRDialogFrm::InputMode, &TQVRDialogFrm::CheckMode}, TDialogInput::Check},
      {{&TQVRDialogFrm::CheckMode, &TQVRDialogFrm::InputMode}, TDialogInput::Edit},
      {{&TQVRDialogFrm::DateMode, &TQVRDialogFrm::ComboMode}, TDialogInput::Combo},
  };
  for (const auto& c : cases) {
    TQVRDialogFrm dialog;
    // Switching a mode on replaces the one before instead of adding to it, so the same two calls
    // in the other order give a different input.
    for (auto m : c.modes) (dialog.*m)(true);
    EXPECT_EQ(dialog.ShownInput(), c.want);
  }
}

TEST(SelectComboItem, Table) {
  // A text not found without permission to add keeps the selection at index 0. With permission it
  // goes to the end and is selected, here at index 2. Matching ignores case, so "B" adds nothing.
  struct Case { std::string text; bool add; std::vector<std::string> items; int index; } cases[] = {
      {"B", false, {"a", "b"}, 1},
      {"b", true, {"a", "b"}, 1},
      {"z", false, {"a", "b"}, 0},
      {"z", true, {"a", "b", "z"}, 2},
  };
  for (const auto& c : cases) {
    TComboBox combo{{"a", "b"}, 0, "a"};
    selectcomboitem(combo, c.text, c.add);
    EXPECT_EQ(combo.Items, c.items) << c.text;
    EXPECT_EQ(combo.ItemIndex, c.index) << c.text;
  }
}

// Window metrics as a desktop would report them.
class FramedUI : public ScriptedUI {
 public:
  int FrameWidth() const override { return 4; }
  int CaptionHeight() const override { return 20; }
};

TEST(BlockForm, CoversTheCallingFormAndCentresTheDialog) {
  FramedUI ui;
  UseUI use(ui);
  TForm calling{"Order", 100, 50, 800, 600};
  TBlockFrm block(&calling);
  TQVRDialogFrm dialog;
  dialog.Buttons({TMsgDlgBtn::mbOK});
  EXPECT_EQ(block.ShowForm(calling, dialog), static_cast<unsigned>(mrOk));
  // The overlay covers the inside of the form: 100 + 4 across and 50 + 4 + 20 down. Its size loses
  // a frame on each side and the caption once: 800 - 8 = 792 and 600 - 8 - 20 = 572.
  EXPECT_EQ(block.Left, 104);
  EXPECT_EQ(block.Top, 74);
  EXPECT_EQ(block.Width, 792);
  EXPECT_EQ(block.Height, 572);
  // 70 and 202 are the dialog's distances from the form's corner before frame and caption are
  // added, which puts it at 174 and 276.
  EXPECT_EQ(dialog.Left, 100 + 70 + 4);
  EXPECT_EQ(dialog.Top, 50 + 202 + 4 + 20);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].Owner, "Order");
}

TEST(BlockForm, SmallCallingFormGivesTheMinimumOverlayAndASmallerDialog) {
  ScriptedUI ui;
  UseUI use(ui);
  TForm calling{"Tool", 0, 0, 200, 100};
  TBlockFrm block(&calling);
  TQVRDialogFrm dialog;
  dialog.Buttons({TMsgDlgBtn::mbOK});
  block.ShowForm(calling, dialog);
  // A form of 200 by 100 is below the minimum, so the overlay grows larger than the form it
  // covers.
  EXPECT_EQ(block.Width, TBlockFrm::kMinWidth);
  EXPECT_EQ(block.Height, TBlockFrm::kMinHeight);
  // The dialog shrinks to 50 less than the form in both directions: 200 - 50 and 100 - 50.
  EXPECT_EQ(dialog.Width, 150);
  EXPECT_EQ(dialog.Height, 50);
}

class FailingUI : public ScriptedUI {
 public:
  // Stands for a UI that breaks down while a dialog is open.
  UIAnswer ShowModal(const UIDialog&, const TForm&) override { throw std::runtime_error("gone"); }
};

TEST(BlockForm, AFailureAnswersCancel) {
  FailingUI ui;
  UseUI use(ui);
  TForm calling{"Order", 0, 0, 800, 600};
  TQVRDialogFrm dialog;
  dialog.Buttons({TMsgDlgBtn::mbOK});
  // The exception does not reach the caller, who sees the same result as for a cancelled dialog.
  // Without a calling form the result is 0 instead, so the two cases can be told apart.
  EXPECT_EQ(showoverblock(&calling, dialog), mrCancel);
  EXPECT_EQ(showoverblock(nullptr, dialog), 0);
}

}  // namespace
}  // namespace brevanth
