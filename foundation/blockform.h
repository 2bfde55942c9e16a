// The blocking overlay: a translucent, borderless window that covers a form
// while a dialog is shown modally and centred on it, so the form behind
// cannot be used meanwhile.
//
// ShowForm gives the dialog's modal result, or 2 (cancel) when anything
// fails; it never leaves the overlay up.
#pragma once

#include "platform/ui.h"

namespace brevanth {

class TQVRDialogFrm;

class TBlockFrm : public TForm {
 public:
  static constexpr int kMinWidth = 300;
  static constexpr int kMinHeight = 250;

  // Owned by `owner` for one showing, as the dialogs use it.
  explicit TBlockFrm(TForm* owner);

  unsigned ShowForm(TForm& aCallingForm, TQVRDialogFrm& aSubForm);

  bool AlphaBlend = true;
  int AlphaBlendValue = 150;
  bool Borderless = false;

 private:
  TForm* pCallingForm = nullptr;
  TForm* pSubForm = nullptr;
  bool Localform = false;
};

}  // namespace brevanth
