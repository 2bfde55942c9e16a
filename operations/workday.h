// The working-day calendar: turns order dates into working-day dates over the
// working-day table of the business database.
//
// The application database object makes one, through the factory that
// installzyoperations installs, when it opens the working-day table and
// frees it when it closes. It keeps its look-up caches for its
// lifetime: settings or calendar rows changed meanwhile are not seen. A date
// or number whose read did not come is answered as one the table lacks for
// that call only, never kept: the next use reads it again.
// Dates are yymmdd texts (longer texts use their first six characters);
// in the table a date's number counts working days and a non-working date
// carries the number of the working day after it. Nothing here raises: a
// date the table lacks comes back as given, a number without a date as
// the text "-1", missing settings count as 0 days.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "recordtables/zyoperations.h"

namespace brevanth {

class tzyworkingday;

class tzyworkday : public tzyoperationobject {
 public:
  std::vector<std::string> targetdatalist;
  std::vector<std::string> primarylist;
  std::vector<std::string> secondarylist;
  std::vector<std::string> outsourcelist;
  bool outsourcelistmade = false;
  std::vector<std::string> delaylist;
  std::vector<std::string> treatcodelist;
  bool treatcodelistmade = false;
  std::vector<std::string> lastcalclist;
  // Fixed at creation: 30 days back, and the Sunday before today (a Sunday
  // gives the Sunday one week earlier).
  std::string onemonthago;
  std::string startofthisweek;
  // The local clock read for the time-of-day cut-offs.
  std::function<TDateTime()> clock;

  tzyworkday();  // create
  // As create, with the fixed moment `now` in place of the clock.
  explicit tzyworkday(double now);
  ~tzyworkday() override;  // free
  tzyworkday(const tzyworkday&) = delete;
  tzyworkday& operator=(const tzyworkday&) = delete;

  // The date `atarget` working days after `ain`; empty for a negative
  // target.
  std::string calctargetdate(const std::string& ain, int atarget);
  // The planned and the estimated completion date of a job; `asuffix` gets
  // C (cancelled), S (sent), T (target) or A (revised) and lastcalclist the
  // explanation.
  std::string calcplanneddate(const std::string& aentered, const std::string& asent, const std::string& areject,
                              const std::string& atodayyymmdd, int atarget, int astatuscode, char& asuffix,
                              const std::string& aattr, const std::string& version);
  std::string calcestimatedate(const std::string& aentered, const std::string& asent, const std::string& areject,
                               const std::string& atodayyymmdd, int atarget, int astatuscode, char& asuffix,
                               const std::string& aattr, const std::string& version);
  // Target days of a job in hundredths of a day.
  int targetdayscalc(bool afinished, bool aoutsource, int aindex, const std::string& aglazestr, char acoattype,
                     const std::string& atintstr, double lensoverride, const std::string& coatcode,
                     const std::string& tintcode, const std::string& uvcode, const std::string& sundries,
                     int framedays, const std::string& outsource);
  // The catalogue's manufacturers with their "Outsource" flag and
  // "Delayweight" setting; empty while zyorderdata is unset. Marked made
  // only when every setting was read.
  void makeoutsourcelist();
  // "Targetcoat" settings: treatment code = days; marked made only when the
  // rows were read, so a read that did not come is tried again next time.
  void maketreatcodelist();
  bool outsourcedmanuf(const std::string& amanuf);
  int elapseddays(const std::string& fromdayyymmdd, const std::string& todayyymmdd);
  bool isworkingday(const std::string& ayymmdd);
  std::string getnextworkingday(const std::string& ayymmdd);
  // The despatch date of `adt`: the next working day once its time is past
  // the hhmm `cutoff` or it falls on a non-working day.
  std::string getnextsentdate(TDateTime adt, const std::string& cutoff);

 private:
  int datenumber(const std::string& yymmdd);
  std::string numberdate(int number);
  std::string productiondate(const std::string& today);
  // Step 4 of a planned date: from the entry, or from the reject.
  std::string fromentryorreject(const std::string& aentered, const std::string& areject, int atarget,
                                const std::string& version);
  double targetsetting(const std::string& item, const std::string& category);
};

// The value after "=" of the name (ignoring case) in name=value lines;
// empty when absent.
std::string workdaylistvalue(const std::vector<std::string>& lines, const std::string& name);

}  // namespace brevanth
