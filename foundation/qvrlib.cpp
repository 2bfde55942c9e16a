#include "foundation/qvrlib.h"

#include "platform/asciicase.h"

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

// 1-based place of a letter in a date format, without regard to case; 0 when absent.
size_t placeof(char letter, std::string_view format) {
  const size_t at = asciifindnocase(format, std::string_view(&letter, 1));
  return at == std::string_view::npos ? 0 : at + 1;
}

// Dates are shown month first when the short date format names the month
// before the day and the day before the year.
void setmonthfirstdate(QVRLibState& s) {
  const std::string& f = s.sysformatsettings.ShortDateFormat;
  const size_t pm = placeof('M', f), pd = placeof('D', f), py = placeof('Y', f);
  s.monthfirstdate = pm < pd && pd < py;
}

QVRLibState& storage() {
  static QVRLibState state;
  return state;
}

}  // namespace

QVRLibState& qvrlib() {
  static bool started = false;
  if (!started) {
    started = true;
    fill(storage());
    setmonthfirstdate(storage());
  }
  return storage();
}

void qvrlibstartup() {
  fill(qvrlib());
  setmonthfirstdate(qvrlib());
}

}  // namespace brevanth
