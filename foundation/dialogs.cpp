/*
 * Fills a stack-held TQVRDialogFrm for one question and passes it with an owner form to
 * showoverblock, where the message box and the input query both end. The dialog outlives that
 * call, so the query can read the entered text back after it closes.
 */
#include "foundation/dialogs.h"

#include "foundation/blockform.h"
#include "foundation/conversions.h"
#include "foundation/qvrdialog.h"

namespace brevanth {
namespace {

// Smaller windows are floating tool windows, not where a box belongs.
constexpr int kMinOwnerSize = 150;

}  // namespace

void showwarningbox(std::string_view message, std::string_view title) {
  showmessagebox(message, true, title);
}

void showmessagebox(std::string_view message, bool warning, std::string_view title) {
  TQVRDialogFrm dialog;
  if (warning) {
    dialog.DlgType(TMsgDlgType::mtWarning);
    dialog.MessageStr(message);
    dialog.TitleStr(title);
  } else {
    dialog.DlgType(TMsgDlgType::mtInformation);
    dialog.MessageStr(message);
    dialog.TitleStr("");
  }
  dialog.Buttons({TMsgDlgBtn::mbOK});
  dialog.DefaultBtn(TMsgDlgBtn::mbOK);
  UI& ui = CurrentUI();
  TForm* owner = ui.ActiveForm();
  // Either side below 150 is enough to reject the active form: 149 by 400 falls back to the main
  // form, 150 by 150 stays.
  if (!owner || owner->Width < kMinOwnerSize || owner->Height < kMinOwnerSize) owner = ui.MainForm();
  showoverblock(owner, dialog);
}

bool showinputquery(std::string& value, std::string_view title, std::string_view prompt) {
  TQVRDialogFrm dialog;
  dialog.MessageStr(prompt);
  dialog.TitleStr(title);
  dialog.Value(std::string_view(value));
  dialog.DlgType(TMsgDlgType::mtConfirmation);
  dialog.Buttons({TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel});
  dialog.DefaultBtn(TMsgDlgBtn::mbOK);
  dialog.InputMode(true);
  // The 0 returned without an owner counts as not confirmed, so value is left alone.
  if (showoverblock(CurrentUI().ActiveForm(), dialog) != mrOk) return false;
  value = dialog.Value();
  return true;
}

int showoverblock(TForm* owner, TQVRDialogFrm& dialog) {
  // Must come before the overlay is built, since owner is dereferenced below.
  if (!owner) return 0;
  TBlockFrm block(owner);
  return static_cast<int>(block.ShowForm(*owner, dialog));
}

}  // namespace brevanth
