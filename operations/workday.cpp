/*
 * Works out job dates by turning a date into its working-day number, adding the target days and
 * turning the sum back into a date. calctargetdate does this through datenumber and numberdate,
 * which keep their answers in primarylist and secondarylist; the planned and estimated dates are
 * built on it. Each of those two calculations empties lastcalclist first and leaves its own
 * explanation there, so it must be read before the next one. The working-day tests and the
 * despatch date bypass the caches and ask the table at each call.
 */
#include "operations/workday.h"

#include <cmath>

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "platform/asciicase.h"
#include "recordtables/tables/workingday.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

std::string first6(const std::string& text) { return text.substr(0, 6); }

// Goes through a real date, so month and year ends roll over: 250131 gives 250201.
std::string dayafter(const std::string& yymmdd) { return datetoyymmdd(yymmddtodate(yymmdd) + 1); }

// The table's number of a date in `number`; not read without the table.
treadanswer readtablenumber(const std::string& yymmdd, std::string& number) {
  number.clear();
  tzyworkingday* table = zyworkingdayobj();
  // A missing table counts as a failed read, not as an unknown date, so datenumber does not cache
  // it.
  return table ? table->findworkingday(yymmdd, number) : treadanswer::notread;
}

// The number for answers made anew at each call, which keep nothing: a date
// not read counts as one the table lacks (empty).
std::string tablenumber(const std::string& yymmdd) {
  std::string number;
  if (!readcame(readtablenumber(yymmdd, number))) number.clear();
  return number;
}

bool statusin(int status, std::initializer_list<int> set) {
  for (int s : set)
    if (s == status) return true;
  return false;
}

}  // namespace

// The first matching line wins. An empty value looks the same as a missing name, which is why the
// caches store -1 for what the table lacks.
std::string workdaylistvalue(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& line : lines) {
    const auto eq = line.find('=');
    if (eq != std::string::npos && asciiequalnocase(std::string_view(line).substr(0, eq), name))
      return line.substr(eq + 1);
  }
  return std::string();
}

// The moment of creation fixes onemonthago and startofthisweek; the clock is then replaced by the
// live one, so the 14:00 cut-offs follow the real time.
tzyworkday::tzyworkday() : tzyworkday(Now()) { clock = &Now; }

tzyworkday::tzyworkday(double now) : clock([now] { return now; }) {
  const double today = std::floor(now);
  onemonthago = datetoyymmdd(now - 30);
  // Day 0 (1899-12-30) was a Saturday: Monday gives 1 ... Sunday 7.
  int isoweekday = static_cast<int>(std::fmod(std::fmod(today, 7.0) + 7.0 + 5.0, 7.0)) + 1;
  // On Wednesday 250101 the weekday is 3, which gives Sunday 241229.
  startofthisweek = datetoyymmdd(today - isoweekday);
}

tzyworkday::~tzyworkday() = default;

int tzyworkday::datenumber(const std::string& yymmdd) {
  std::string cached = workdaylistvalue(primarylist, yymmdd);
  if (cached.empty()) {
    // A date not read is no date the table lacks: it is not kept, and is
    // read again at its next use.
    if (!readcame(readtablenumber(yymmdd, cached))) return -1;
    if (cached.empty()) cached = "-1";
    primarylist.push_back(yymmdd + "=" + cached);
  }
  return strtointsafe(cached);
}

std::string tzyworkday::numberdate(int number) {
  const std::string key = std::to_string(number);
  std::string cached = workdaylistvalue(secondarylist, key);
  if (cached.empty()) {
    tzyworkingday* table = zyworkingdayobj();
    // As a date not read, a number not read is not kept.
    if (!table || !readcame(table->finddateofworkingday(number, cached))) return "-1";
    if (cached.empty()) cached = "-1";
    secondarylist.push_back(key + "=" + cached);
  }
  return cached;
}

std::string tzyworkday::calctargetdate(const std::string& ain, int atarget) {
  if (atarget < 0) return std::string();
  const std::string key = first6(ain);
  const int number = datenumber(key);
  // Without a number there is nothing to add to, so the target is dropped and the date itself
  // returned. A Saturday shares its number with the Monday after it, so a target counted from
  // either ends on the same date.
  if (number == -1) return key;
  return numberdate(number + atarget);
}

std::string tzyworkday::productiondate(const std::string& today) {
  // The comparison is strict: at 14:00:00 the job still counts for today, a second later for the
  // next working day.
  return calctargetdate(today, timetohhmmss(clock()) > "140000" ? 1 : 0);
}

std::string tzyworkday::fromentryorreject(const std::string& aentered, const std::string& areject, int atarget,
                                          const std::string& version) {
  if (areject.empty()) return calctargetdate(first6(aentered), atarget);
  // A version ending in F gets 4 working days from the reject, whatever the target.
  if (!version.empty() && version.back() == 'F') return calctargetdate(first6(areject), 4);
  return calctargetdate(first6(areject), atarget);
}

std::string tzyworkday::calcplanneddate(const std::string& aentered, const std::string& asent,
                                        const std::string& areject, const std::string& atodayyymmdd, int atarget,
                                        int astatuscode, char& asuffix, const std::string& aattr,
                                        const std::string& version) {
  (void)asent;
  (void)atodayyymmdd;
  (void)aattr;
  // Neither today nor the clock is used, so the planned date stays put from day to day while
  // entry, reject and target are unchanged.
  lastcalclist.clear();
  if (astatuscode == 13) {
    asuffix = 'C';
    lastcalclist.push_back("Cancelled");
    return first6(aentered);
  }
  lastcalclist.push_back("In:" + aentered + "  Target days=" + std::to_string(atarget));
  std::string result = fromentryorreject(aentered, areject, atarget, version);
  lastcalclist.push_back("Planned=" + result);
  asuffix = 'T';
  return result;
}

std::string tzyworkday::calcestimatedate(const std::string& aentered, const std::string& asent,
                                         const std::string& areject, const std::string& atodayyymmdd, int atarget,
                                         int astatuscode, char& asuffix, const std::string& aattr,
                                         const std::string& version) {
  const bool framewait = aattr.find('5') != std::string::npos;
  lastcalclist.clear();
  if (astatuscode == 13) {
    asuffix = 'C';
    lastcalclist.push_back("Cancelled");
    return first6(aentered);
  }
  // Cancellation is tested first, so a cancelled job with a sent date still gets C.
  if (!asent.empty()) {
    asuffix = 'S';
    lastcalclist.push_back("Veza");
    return first6(asent);
  }
  lastcalclist.push_back("In:" + aentered + "  Target days=" + std::to_string(atarget));
  const bool production = astatuscode == 21 || astatuscode > 40;
  std::string result;
  if (production) {
    result = productiondate(atodayyymmdd);
    lastcalclist.push_back("Prod=" + result);
  } else {
    result = fromentryorreject(aentered, areject, atarget, version);
    lastcalclist.push_back("Target=" + result);
  }
  asuffix = 'T';

  std::string limit = atodayyymmdd;
  // The dates compare as text and today is not cut to six characters here, so it must come as
  // plain yymmdd. A result of -1 sorts before any date and so counts as overdue.
  if (result < atodayyymmdd) {
    // An overdue job gets two more working days at these statuses, one in the next case, and
    // otherwise today as its limit.
    if (statusin(astatuscode, {5, 6, 8, 9, 10, 11, 15}))
      limit = calctargetdate(atodayyymmdd, 2);
    else if (astatuscode == 12 || (astatuscode == 7 && timetohhmmss(clock()) > "140000"))
      limit = calctargetdate(atodayyymmdd, 1);
    lastcalclist.push_back("Limit date=" + limit);
    if (framewait) {
      // For old entries the wait runs seven working days from the Sunday, which in a week of five
      // working days is Wednesday of the following week. It can only push the limit later.
      const std::string framedate =
          aentered < onemonthago ? calctargetdate(startofthisweek, 7) : calctargetdate(atodayyymmdd, 1);
      if (framedate > limit) {
        limit = framedate;
        lastcalclist.push_back("Frame wait so limit date=" + limit);
      }
    }
  }

  bool revised = false;
  // Production jobs can only move earlier here, and the limit is not applied to them. Others only
  // move later: 250312 at status 5, seen on Friday 250314, becomes Tuesday 250318 if Monday and
  // Tuesday are working days.
  if (production) {
    const std::string prod = productiondate(atodayyymmdd);
    if (prod < result) {
      result = prod;
      revised = true;
    }
  } else if (limit > result) {
    result = limit;
    revised = true;
  }
  if (revised) {
    asuffix = 'A';
    lastcalclist.push_back(fmt::format("Revised={} Limit={} {}{:>6}", result, limit, framewait ? "TRUE" : "FALSE",
                                       astatuscode));
  }
  return result;
}

int tzyworkday::elapseddays(const std::string& fromdayyymmdd, const std::string& todayyymmdd) {
  tzyworkingday* table = zyworkingdayobj();
  // Kept nowhere: a count not read is 0 for this call only.
  int32_t days = 0;
  if (!table || !table->findworkdaysbetween(fromdayyymmdd, todayyymmdd, days)) return 0;
  return days;
}

bool tzyworkday::isworkingday(const std::string& ayymmdd) {
  const std::string day = first6(ayymmdd);
  // The number rises only after a working day. With Friday 100 and Saturday to Monday 101, Friday
  // gives 1 and is one, while Saturday gives 0 and is not.
  return strtointsafe(tablenumber(dayafter(day))) - strtointsafe(tablenumber(day)) > 0;
}

std::string tzyworkday::getnextworkingday(const std::string& ayymmdd) {
  std::string result = dayafter(first6(ayymmdd));
  const std::string number = tablenumber(result);
  for (;;) {
    const std::string next = dayafter(result);
    const std::string nextnumber = tablenumber(next);
    // The last date sharing a number is the working day itself: from Friday the walk passes
    // Saturday and Sunday and stops at Monday, as Tuesday's number differs. A date the table lacks
    // also ends the walk.
    if (nextnumber.empty() || nextnumber != number) break;
    result = next;
  }
  return result;
}

std::string tzyworkday::getnextsentdate(TDateTime adt, const std::string& cutoff) {
  const std::string day = datetoyymmdd(adt);
  if (cutoff.empty()) return day;
  // A cutoff of 1630 becomes 163000, so 16:30:00 is still in time. With no cutoff the day is
  // returned above even when it is not a working day.
  if (timetohhmmss(adt) > cutoff + "00") return getnextworkingday(day);
  return isworkingday(day) ? day : getnextworkingday(day);
}

}  // namespace brevanth
