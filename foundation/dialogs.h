// The system's message boxes and input query, shown on its own dialog over
// the blocking overlay.
//
// Each routine builds one dialog for one question and frees it again. A box
// asked for while the program has no form to show it over is not shown (the
// input query then answers false). Unattended runs are answered by the
// process's UI (platform/ui.h) with the default button.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui.h"

namespace brevanth {

class TQVRDialogFrm;

// A warning box with an OK button.
void showwarningbox(std::string_view message, std::string_view title);

// An OK box over the active form (the main form when the active one is a
// small floating window). Only a warning shows the title.
void showmessagebox(std::string_view message, bool warning, std::string_view title);

// True when confirmed with OK, `value` then holding the text entered;
// false otherwise with `value` unchanged.
bool showinputquery(std::string& value, std::string_view title, std::string_view prompt);

// Shows `dialog` modally over a blocking overlay on `owner` and gives its
// modal result; 0 at once, showing nothing, without an owner.
int showoverblock(TForm* owner, TQVRDialogFrm& dialog);

}  // namespace brevanth
