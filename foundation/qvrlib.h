// The shared state of the foundation library: the format settings captured
// once at start, the separators the delimited-text and key-index routines
// default to, and the library's last-error variables.
//
// One instance per process, set by qvrlibstartup() (also run on first use of
// qvrlib(), so code that runs before main still sees set values), then read
// and changed by callers on the one main thread. Callers that change a
// separator for a while restore it themselves.
#pragma once

#include <array>
#include <string>

#include "platform/formatsettings.h"

namespace brevanth {

struct QVRLibState {
  // A copy of the process format settings taken at start; later changes to
  // ProcessFormatSettings() do not reach it.
  FormatSettings sysformatsettings;
  char sysdecimalseparator = '.';
  char listseparatorchar = ',';
  char defaultfielddelimiter = ',';
  // Separator of line numbers in key indexes.
  char hashlistseparator = ':';
  struct LocaleInfo {
    char decimalseparator = '.';
    char dateseparator = '/';
    char listseparator = ',';
    char thousandseparator = ',';
    std::array<std::string, 12> longmonthnames;
    std::array<std::string, 12> shortmonthnames;
  } syslocaleinfo;
  bool monthfirstdate = false;
  int lasterrorcode = 0;
  int lastioresult = 0;
  std::string lasterrortext;
  std::string opentextfileerror;
};

// The process's library state.
QVRLibState& qvrlib();

// Takes the format settings from ProcessFormatSettings() and sets every
// variable from them (separators, locale info, month-first flag). Safe to
// call again, e.g. from a test after changing the process settings; the
// separators and error variables are reset to their start values.
void qvrlibstartup();

}  // namespace brevanth
