// The family's message and input dialog.
//
// One dialog per question: the caller sets its type, title, message, buttons,
// default button and at most one input (edit, password, check box, combo box
// or date as yymmdd), shows it modally and reads back the modal result and
// `Value`. The dialog is put before the user through the process's UI
// (platform/ui.h), so an unattended run answers the default button instead
// of waiting.
//
// Properties are written before the dialog is shown; each mode setter
// switches its mode on whatever value is passed, as callers only ever pass
// true.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace brevanth {

class TQVRDialogFrm : public TForm {
 public:
  static constexpr int kClientWidth = 660;
  static constexpr int kClientHeight = 196;

  TQVRDialogFrm();

  void DlgType(TMsgDlgType type) { dlgtype_ = type; }
  TMsgDlgType DlgType() const { return dlgtype_; }
  void TitleStr(std::string_view title) { title_ = title; }
  const std::string& TitleStr() const { return title_; }
  void MessageStr(std::string_view message) { message_ = message; }
  const std::string& MessageStr() const { return message_; }

  // Creates one button per member, in the standard order, right-aligned on
  // the bottom panel 80 apart and ending 20 from its right edge.
  void Buttons(TMsgDlgButtons buttons);
  TMsgDlgButtons Buttons() const { return pButtonList; }
  // The button of that kind becomes the only default one.
  void DefaultBtn(TMsgDlgBtn button);

  void InputMode(bool);
  void PasswordMode(bool);
  void CheckMode(bool);
  void CheckCaption(std::string_view caption) { checkcaption_ = caption; }
  void ComboMode(bool);
  void DateMode(bool);

  // The input value: text, "True"/"False" for the check box, yymmdd for a date.
  const std::string& Value() const { return pValue; }
  void Value(std::string_view value) { pValue = value; }
  void Value(bool value) { pValue = value ? "True" : "False"; }
  bool ValueAsBoolean() const;
  const std::vector<std::string>& Values() const { return pValues; }
  void Values(std::vector<std::string> values) { pValues = std::move(values); }
  void AllowNewEntry(bool allow) { pAllowNewEntry = allow; }

  // Shows the dialog modally over `owner` (the UI's main form when null) and
  // gives the modal result; Help leaves it open, closing it gives cancel.
  int ShowModal(const TForm* owner = nullptr);

  // A click of the button with that component name sets the modal result;
  // names not in the button table change nothing.
  void ButtonClick(std::string_view sender);
  int ModalResult() const { return modalresult_; }

  const std::vector<UIButton>& ButtonControls() const { return buttons_; }
  // The input the dialog will show, decided when it is shown.
  TDialogInput ShownInput() const;
  // The combo box as shown (combo mode).
  const TComboBox& ComboBox() const { return combo_; }

 private:
  UIDialog FormShow();

  TMsgDlgButtons pButtonList;
  std::string pValue;
  std::vector<std::string> pValues;
  bool pAllowNewEntry = false;

  TMsgDlgType dlgtype_ = TMsgDlgType::mtInformation;
  std::string title_ = "{...}";
  std::string message_ = "{...}";
  std::string checkcaption_;
  std::vector<UIButton> buttons_;
  bool edit_visible_ = false;
  bool password_ = false;
  bool check_visible_ = false;
  bool combo_visible_ = false;
  bool date_visible_ = false;
  bool combo_editable_ = true;
  TComboBox combo_;
  int modalresult_ = mrNone;
};

// Selects the item equal to `text` without regard to case; when there is
// none and `add` is set, appends `text` and selects it; otherwise leaves the
// selection alone.
void selectcomboitem(TComboBox& combo, std::string_view text, bool add);

}  // namespace brevanth
