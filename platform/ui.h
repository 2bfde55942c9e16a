// The user interface as the program's dialogs see it.
//
// The program runs unattended, so a modal box must never hang it. Dialogs
// describe themselves as a UIDialog and hand it to the process's UI, which
// answers with the button pressed and the value entered. HeadlessUI, the
// default, writes each dialog as one log line and answers its default button
// with the value unchanged; it asks on the terminal only when both stdin and
// stdout are terminals. ScriptedUI answers from a list given in advance, for
// tests and scripted runs. Tests and callers inject a UI with SetUI.
//
// Secrets never reach the log: the value of a password input is written
// as "***".
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The twelve standard dialog buttons, in their standard order.
enum class TMsgDlgBtn {
  mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp,
  mbClose
};

class TMsgDlgButtons {
 public:
  TMsgDlgButtons() = default;
  TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
    for (auto b : buttons) bits_ |= Bit(b);
  }
  bool Contains(TMsgDlgBtn b) const { return (bits_ & Bit(b)) != 0; }
  bool Empty() const { return bits_ == 0; }
  // The members in the standard order.
  std::vector<TMsgDlgBtn> Members() const;
  bool operator==(const TMsgDlgButtons&) const = default;

 private:
  static uint16_t Bit(TMsgDlgBtn b) { return static_cast<uint16_t>(1u << static_cast<unsigned>(b)); }
  uint16_t bits_ = 0;
};

// Modal results of the standard buttons; 0 leaves a dialog open.
enum : int {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrClose = 8, mrAll = 12, mrNoToAll = 13, mrYesToAll = 14
};

// A window of the program, as far as placing dialogs over it needs.
struct TForm {
  std::string Name;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// A combo box's state: its choices, the selected one (-1 none) and its text.
struct TComboBox {
  std::vector<std::string> Items;
  int ItemIndex = -1;
  std::string Text;
};

enum class TDialogInput { None, Edit, Password, Check, Combo, Date };

struct UIButton {
  std::string Name;     // component name, what an answer names
  std::string Caption;  // with "&" before the access key
  int ModalResult = mrNone;
  int Left = 0;
  bool Default = false;
};

// What a dialog puts before the user.
struct UIDialog {
  TMsgDlgType DlgType = TMsgDlgType::mtInformation;
  std::string Title;
  std::string Message;
  std::vector<UIButton> Buttons;  // in display order
  TDialogInput Input = TDialogInput::None;
  // Edit and password: the text; check: "True" or "False"; combo: the text;
  // date: yymmdd.
  std::string Value;
  std::vector<std::string> Choices;  // combo only
  bool AllowNewEntry = false;        // combo: a text outside the choices is accepted
  std::string CheckCaption;
};

struct UIAnswer {
  std::string Button;  // component name of the button pressed; empty closes the dialog
  std::string Value;
};

// The default button's answer with the value unchanged. Without a default
// the first button other than Help is taken, so that a dialog always closes.
UIAnswer DefaultAnswer(const UIDialog& dialog);

class UI {
 public:
  virtual ~UI() = default;
  // Shows the dialog modally over `owner` and gives the answer.
  virtual UIAnswer ShowModal(const UIDialog& dialog, const TForm& owner) = 0;

  // The sizing-frame width and caption height of windows; 0 when unknown.
  virtual int FrameWidth() const { return 0; }
  virtual int CaptionHeight() const { return 0; }
  // The monitor that shows `form`.
  virtual TForm MonitorOf(const TForm& form) const { return TForm{"Monitor", 0, 0, 1920, 1080}; }

  // The form that has the focus and the program's main form; null when none.
  TForm* ActiveForm() const { return active_; }
  TForm* MainForm() const { return main_; }
  void SetActiveForm(TForm* form) { active_ = form; }
  void SetMainForm(TForm* form) { main_ = form; }

 protected:
  TForm* active_ = nullptr;
  TForm* main_ = nullptr;
};

class HeadlessUI : public UI {
 public:
  using LogSink = std::function<void(const std::string& line)>;
  // Lines go to `sink`, or to stderr when it is empty. With `allow_terminal`
  // the answer is asked on the terminal when stdin and stdout are both one.
  explicit HeadlessUI(LogSink sink = {}, bool allow_terminal = true);
  UIAnswer ShowModal(const UIDialog& dialog, const TForm& owner) override;

 private:
  LogSink sink_;
  bool terminal_;
  TForm console_;  // the main form of a program without windows, so its boxes are not dropped
};

class ScriptedUI : public UI {
 public:
  ScriptedUI();
  void Push(UIAnswer answer) { script_.push_back(std::move(answer)); }
  // The next scripted answer; the default answer once the script is used up.
  UIAnswer ShowModal(const UIDialog& dialog, const TForm& owner) override;

  struct Shown {
    UIDialog Dialog;
    std::string Owner;
  };
  std::vector<Shown> shown;

 private:
  std::deque<UIAnswer> script_;
  TForm main_form_;
};

// One line describing the dialog and its answer, as the headless UI logs it.
std::string DescribeDialog(const UIDialog& dialog, const UIAnswer& answer);

// Asks on a terminal: the value first (an empty line keeps it), then the
// button when there is a choice (an empty line takes the default). End of
// input answers the default. `set_echo(false)` is called around a password.
UIAnswer AskOnTerminal(const UIDialog& dialog, std::istream& in, std::ostream& out,
                       const std::function<void(bool)>& set_echo = {});

// The process's UI: a HeadlessUI logging to stderr unless SetUI put another
// in its place. SetUI does not take ownership; null restores the default.
UI& CurrentUI();
void SetUI(UI* ui);

}  // namespace brevanth
