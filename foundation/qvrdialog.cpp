/*
 * Gathers one question's texts, buttons and input, puts it to the user and keeps the answer. The
 * setters only store; ShowModal has FormShow build a UIDialog from them, passes that to the
 * process's UI, and repeats until a button gives a modal result. The input's text lives in pValue
 * throughout: FormShow brings it into the form its control shows, and each answer overwrites it.
 * Buttons has to come before DefaultBtn, because it builds the buttons anew with none as default.
 */
#include "foundation/qvrdialog.h"

#include <charconv>
#include <cmath>

#include "foundation/datetexts.h"
#include "foundation/conversions.h"
#include "platform/asciicase.h"

namespace brevanth {
namespace {

// name is what the UI answers with and what ButtonClick compares; modalresult is what the caller
// of ShowModal gets.
struct ButtonRow {
  TMsgDlgBtn kind;
  const char* name;
  const char* caption;
  int modalresult;
};

// RowOf indexes this table by the enum's value, so the rows must stay in the order of TMsgDlgBtn.
// Help carries mrNone, which keeps ShowModal's loop going.
constexpr ButtonRow kButtonTable[] = {
    {TMsgDlgBtn::mbYes, "Yes", "&Yes", mrYes},
    {TMsgDlgBtn::mbNo, "No", "&No", mrNo},
    {TMsgDlgBtn::mbOK, "OK", "OK", mrOk},
    {TMsgDlgBtn::mbCancel, "Cancel", "Cancel", mrCancel},
    {TMsgDlgBtn::mbAbort, "Abort", "&Abort", mrAbort},
    {TMsgDlgBtn::mbRetry, "Retry", "&Retry", mrRetry},
    {TMsgDlgBtn::mbIgnore, "Ignore", "&Ignore", mrIgnore},
    {TMsgDlgBtn::mbAll, "All", "&All", mrAll},
    {TMsgDlgBtn::mbNoToAll, "NoToAll", "N&o to All", mrNoToAll},
    {TMsgDlgBtn::mbYesToAll, "YesToAll", "Yes to &All", mrYesToAll},
    {TMsgDlgBtn::mbHelp, "Help", "&Help", mrNone},
    {TMsgDlgBtn::mbClose, "Close", "&Close", mrClose},
};

const ButtonRow& RowOf(TMsgDlgBtn kind) { return kButtonTable[static_cast<int>(kind)]; }

// A user who keeps pressing Help must not keep an unattended run waiting.
constexpr int kMaxHelpPresses = 100;

}  // namespace

TQVRDialogFrm::TQVRDialogFrm() {
  Name = "QVRDialogFrm";
  Width = kClientWidth;
  Height = kClientHeight;
}

void TQVRDialogFrm::Buttons(TMsgDlgButtons buttons) {
  pButtonList = buttons;
  buttons_.clear();
  auto members = buttons.Members();
  const int n = static_cast<int>(members.size());
  for (int k = 1; k <= n; ++k) {
    const ButtonRow& row = RowOf(members[static_cast<size_t>(k - 1)]);
    // Two buttons on a width of 660 start at 480 and 560.
    buttons_.push_back({row.name, row.caption, row.modalresult, Width - (n - k + 1) * 80 - 20, false});
  }
}

void TQVRDialogFrm::DefaultBtn(TMsgDlgBtn button) {
  // When no button of that kind was created, none is the default.
  for (auto& b : buttons_) b.Default = b.Name == RowOf(button).name;
}

void TQVRDialogFrm::InputMode(bool) {
  edit_visible_ = true;
  check_visible_ = false;
  date_visible_ = false;
}

void TQVRDialogFrm::PasswordMode(bool) {
  edit_visible_ = true;
  password_ = true;
  check_visible_ = false;
}

void TQVRDialogFrm::CheckMode(bool) {
  check_visible_ = true;
  edit_visible_ = false;
  date_visible_ = false;
}

// The check flag is left as it is; ShownInput asks for the combo first, so the combo is shown even
// after CheckMode.
void TQVRDialogFrm::ComboMode(bool) {
  combo_visible_ = true;
  edit_visible_ = false;
  date_visible_ = false;
}

void TQVRDialogFrm::DateMode(bool) {
  date_visible_ = true;
  edit_visible_ = false;
  check_visible_ = false;
}

// True for "true" in any case and for a whole number other than 0, blanks ignored: " 1 " and "-1"
// are true. "1x" is false because the number must use up the text, and so is an empty value.
bool TQVRDialogFrm::ValueAsBoolean() const {
  std::string v;
  for (char c : pValue)
    if (c != ' ') v += asciilower(c);
  if (v == "true") return true;
  long n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  return ec == std::errc() && end == v.data() + v.size() && n != 0;
}

TDialogInput TQVRDialogFrm::ShownInput() const {
  // Each shown control takes the focus in this order, so the last one is
  // where the user types.
  if (date_visible_) return TDialogInput::Date;
  if (combo_visible_) return TDialogInput::Combo;
  if (edit_visible_) return password_ ? TDialogInput::Password : TDialogInput::Edit;
  if (check_visible_) return TDialogInput::Check;
  return TDialogInput::None;
}

UIDialog TQVRDialogFrm::FormShow() {
  UIDialog d;
  d.DlgType = dlgtype_;
  d.Title = title_;
  d.Message = message_;
  d.Buttons = buttons_;
  d.Input = ShownInput();
  d.CheckCaption = checkcaption_;
  switch (d.Input) {
    case TDialogInput::Check:
      // Brings values such as "1" or "true" to the "True" or "False" that Value promises.
      Value(ValueAsBoolean());
      break;
    case TDialogInput::Combo:
      // Built anew from pValues at each showing, so an entry added below does not stay in the
      // caller's list.
      combo_ = TComboBox{};
      combo_.Text = pValue;
      combo_.Items = pValues;
      // A value missing from the list is added and selected. An empty value selects the first
      // item, or becomes the only item when the list is empty.
      if (!pValue.empty() || combo_.Items.empty()) {
        selectcomboitem(combo_, pValue, true);
      } else {
        combo_.ItemIndex = 0;
        combo_.Text = combo_.Items[0];
      }
      combo_editable_ = true;
      // An empty text leaves the combo editable even when new entries are not allowed, so a dialog
      // without choices can still be filled in.
      if (combo_.Text.empty()) {
        if (!combo_.Items.empty()) {
          combo_.ItemIndex = 0;
          combo_.Text = combo_.Items[0];
        }
      } else if (!pAllowNewEntry) {
        combo_editable_ = false;
      }
      // Every change of the combo's text reaches Value.
      pValue = combo_.Text;
      d.Choices = combo_.Items;
      d.AllowNewEntry = combo_editable_;
      break;
    case TDialogInput::Date:
      // The picker shows a date, today when the text is none; leaving it
      // writes that date back.
      pValue = datetoyymmdd(std::floor(yymmddtodate(pValue)));
      break;
    default:
      break;
  }
  // Read after the switch, since the cases above may have changed pValue.
  d.Value = pValue;
  return d;
}

void TQVRDialogFrm::ButtonClick(std::string_view sender) {
  for (const auto& row : kButtonTable) {
    if (sender == row.name) {
      modalresult_ = row.modalresult;
      return;
    }
  }
}

int TQVRDialogFrm::ShowModal(const TForm* owner) {
  UI& ui = CurrentUI();
  if (!owner) owner = ui.MainForm();
  // Passed when there is neither an owner nor a main form, as the UI takes a reference.
  TForm none{"", 0, 0, 0, 0};
  UIDialog d = FormShow();
  // Without this reset a second showing would return the last result without asking.
  modalresult_ = mrNone;
  for (int presses = 0; modalresult_ == mrNone; ++presses) {
    if (presses == kMaxHelpPresses) {
      modalresult_ = mrCancel;
      break;
    }
    UIAnswer a = ui.ShowModal(d, owner ? *owner : none);
    // Taken before the button is looked at, so pValue changes on cancel too and callers must check
    // the modal result first. d.Value carries what was typed into the next round after Help.
    if (d.Input != TDialogInput::None) {
      pValue = a.Value;
      d.Value = a.Value;
    }
    if (a.Button.empty()) {
      modalresult_ = mrCancel;
      break;
    }
    bool known = false;
    // ButtonClick accepts any name in the table, so this check holds the answer to the buttons
    // this dialog has. Any other name counts as one more press towards the limit.
    for (const auto& b : buttons_) known = known || b.Name == a.Button;
    if (known) ButtonClick(a.Button);
  }
  return modalresult_;
}

void selectcomboitem(TComboBox& combo, std::string_view text, bool add) {
  for (size_t i = 0; i < combo.Items.size(); ++i) {
    if (sametextignorecase(combo.Items[i], text)) {
      combo.ItemIndex = static_cast<int>(i);
      // Takes the item's own spelling: "red" selects "Red" and the text becomes "Red".
      combo.Text = combo.Items[i];
      return;
    }
  }
  if (!add) return;
  combo.Items.emplace_back(text);
  combo.ItemIndex = static_cast<int>(combo.Items.size() - 1);
  combo.Text = combo.Items.back();
}

}  // namespace brevanth
