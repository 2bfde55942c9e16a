/*
 * Works out the bounds of a cover lying over a calling form, fits and centres a dialog on that
 * form, and runs the dialog modally. Sizes are settled before positions, because the screen check
 * and the centring both use them. The caller waits in ShowForm until the dialog closes and gets
 * its result.
 */
#include "foundation/blockform.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/qvrdialog.h"

namespace brevanth {

TBlockFrm::TBlockFrm(TForm* owner) {
  Name = "BlockFrm";
  Width = 445;
  Height = 200;
  (void)owner;
}

unsigned TBlockFrm::ShowForm(TForm& aCallingForm, TQVRDialogFrm& aSubForm) {
  try {
    Localform = false;
    pCallingForm = &aCallingForm;
    pSubForm = &aSubForm;
    AlphaBlendValue = 200;
    Borderless = true;

    // Lie over the calling form's client area.
    UI& ui = CurrentUI();
    const int frame = ui.FrameWidth();
    const int caption = ui.CaptionHeight() + frame;
    // With a frame of 4 and a caption height of 20, a form 600 high gives 600 - 24 - 4 = 572.
    Height = std::max(aCallingForm.Height - caption - frame, kMinHeight);
    Width = std::max(aCallingForm.Width - 2 * frame, kMinWidth);
    Top = aCallingForm.Top + caption;
    Left = aCallingForm.Left + frame;
    TForm monitor = ui.MonitorOf(aCallingForm);
    if (Left < monitor.Left || Left > monitor.Left + Width) Left = monitor.Left;
    if (Top < monitor.Top || Top > monitor.Top + Height) Top = monitor.Top;

    // The dialog is kept inside the calling form and centred on it.
    if (aSubForm.Width > aCallingForm.Width) aSubForm.Width = aCallingForm.Width - 50;
    if (aSubForm.Height > aCallingForm.Height) aSubForm.Height = aCallingForm.Height - 50;
    // Halves round away from zero: a height difference of 5 moves the dialog down by 3.
    aSubForm.Top = aCallingForm.Top +
                   static_cast<int>(std::lround((aCallingForm.Height - aSubForm.Height) / 2.0)) +
                   frame + ui.CaptionHeight();
    aSubForm.Left = aCallingForm.Left +
                    static_cast<int>(std::lround((aCallingForm.Width - aSubForm.Width) / 2.0)) +
                    frame;
    return static_cast<unsigned>(aSubForm.ShowModal(&aCallingForm));
  } catch (const std::exception&) {
    return mrCancel;
  }
}

}  // namespace brevanth
