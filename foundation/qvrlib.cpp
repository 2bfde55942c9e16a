#include "foundation/qvrlib.h"

#include "foundation/datetexts.h"

namespace brevanth {
namespace {

void fill(QVRLibState& s) {
  s = QVRLibState{};
  s.sysformatsettings = ProcessFormatSettings();
  const FormatSettings& fs = s.sysformatsettings;
  s.listseparatorchar = fs.ListSeparator;
  s.sysdecimalseparator = fs.DecimalSeparator;
  s.syslocaleinfo.decimalseparator = fs.DecimalSeparator;
  s.syslocaleinfo.dateseparator = fs.DateSeparator;
  s.syslocaleinfo.listseparator = fs.ListSeparator;
  s.syslocaleinfo.thousandseparator = fs.ThousandSeparator;
  s.syslocaleinfo.longmonthnames = fs.LongMonthNames;
  s.syslocaleinfo.shortmonthnames = fs.ShortMonthNames;
  s.defaultfielddelimiter = fs.ListSeparator;
}

QVRLibState& storage() {
  static QVRLibState state;
  return state;
}

}  // namespace

QVRLibState& qvrlib() {
  // Plain flag rather than a static initialiser: setmonthfirstdate() comes
  // back in here while the state is being set up.
  static bool started = false;
  if (!started) {
    started = true;
    fill(storage());
    setmonthfirstdate();
  }
  return storage();
}

void qvrlibstartup() {
  fill(qvrlib());
  setmonthfirstdate();
}

}  // namespace brevanth
