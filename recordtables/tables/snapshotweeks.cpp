// tzyinvsnap: period ids and the week calendars.
#include <cctype>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "platform/codepage.h"
#include "recordtables/tables/snapshot.h"

namespace brevanth {

namespace {

std::string twodigits(int value) { return inttostr2digits(value); }

// The day's two-digit year and ISO week: the week key "yyww".
std::string weekkey(TDateTime day) { return twodigits(DecodeDateTime(day).year) + twodigits(WeekOfTheYear(day)); }

std::string joindays(const std::vector<std::string>& days) {
  std::string out;
  for (size_t i = 0; i < days.size(); ++i) out += (i ? ":" : "") + days[i];
  return out;
}

}  // namespace

// The year digits come from the text itself and the week number from the calendar, so "260105"
// gives "W2602".
std::string tzyinvsnap::findweekid(const std::string& ayymmdd) {
  return "W" + Utf8Left(ayymmdd, 2) + twodigits(WeekOfTheYear(yymmddtodate(ayymmdd)));
}

std::string tzyinvsnap::findmonthid(const std::string& ayymmdd) { return "M" + Utf8Left(ayymmdd, 4); }

// Reads the year at positions 1-2 and the week at 3-4, so "W2602" gives "260105", the Monday of
// that week. Text that is too short or not numeric, or a week the year does not have, falls back
// to getyymmdd(0).
std::string tzyinvsnap::startofweekid(const std::string& aweekid) {
  auto digits = [&](size_t at) {
    return aweekid.size() >= at + 2 && isdigit(static_cast<unsigned char>(aweekid[at])) &&
           isdigit(static_cast<unsigned char>(aweekid[at + 1]));
  };
  TDateTime monday = 0;
  // The digit tests must come first, because std::stoi throws on text that is not a number.
  if (digits(1) && digits(3) &&
      TryEncodeDateWeek(2000 + std::stoi(aweekid.substr(1, 2)), std::stoi(aweekid.substr(3, 2)), 1, monday))
    return datetoyymmdd(monday);
  return getyymmdd(0);
}

void tzyinvsnap::buildcalendars(TDateTime today) {
  const int year = DecodeDateTime(today).year;
  dayweeknolist.clear();
  weeknodaylist.clear();
  weeknonv.clear();

  // Downwards, so that each week's days come latest first and the week is
  // keyed by the year of its latest day.
  std::vector<std::string> group;
  std::string groupkey;
  int previous = -1;
  // ISO week 1 contains 4 January, so the walk starts inside next year's first week.
  for (TDateTime day = EncodeDate(year + 1, 1, 4); day >= EncodeDate(year - 1, 1, 1); day -= 1) {
    const std::string yymmdd = datetoyymmdd(day);
    const int week = WeekOfTheYear(day);
    dayweeknolist.push_back(yymmdd + "=" + weekkey(day));
    if (week != previous && !group.empty()) {
      weeknodaylist.push_back(groupkey + "=" + joindays(group));
      group.clear();
    }
    // The first day put into an empty group names it: 260104 down to 251229 all go under "2601".
    if (group.empty()) groupkey = weekkey(day);
    group.push_back(yymmdd);
    previous = week;
  }
  // The loop stores a group only when the week changes, so the last one is stored here.
  if (!group.empty()) weeknodaylist.push_back(groupkey + "=" + joindays(group));

  int running = 0;
  previous = -1;
  for (TDateTime day = EncodeDate(year - 1, 1, 1); day <= EncodeDate(year + 1, 1, 3); day += 1) {
    const int week = WeekOfTheYear(day);
    // Starting from -1 makes the first day count as a change, so numbering begins at 1.
    if (week != previous) ++running;
    previous = week;
    weeknonv.setnamevalue(findweekid(datetoyymmdd(day)), inttostrsafe(running));
  }
}

}  // namespace brevanth
