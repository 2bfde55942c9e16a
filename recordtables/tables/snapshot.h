// Inventory snapshots, table inv_snap: the stock movements of one item in
// one period (an ISO week or a calendar month), built from the inventory
// transactions, and the average weekly demand computed from the weekly ones.
//
// Period ids: a week "W" + yy + ww, where yy is the calendar year of the day
// and ww its ISO 8601 week (1 January 2021 lies in week 53 of 2020, so its id
// is W2153); a month "M" + yy + mm. Key: the upper-cased code followed by
// the upper-cased id cut or filled with "." to 5 characters.
//
// The object keeps three calendars of the days from 1 January of the year
// before its first open to 4 January of the year after:
// - dayweeknolist: "yymmdd=yyww" for every day (the day's year and week);
// - weeknodaylist: "yyww=<days>" for every week, its days latest first
//   joined by ":", keyed by the year of its latest day;
// - weeknonv: week id to a running week number that goes up at each Monday.
//
// The register of snapshots made ("Snapsmade.txt", one period id a line) and
// the weekly demand file ("Weeklydemand.txt" in the master-data folder, code
// = average weekly issues with two decimals) are written whole; a file that
// cannot be written is recorded as error 18 naming it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/namevaluelist.h"
#include "platform/datetime.h"
#include "recordtables/tables/zytable.h"

namespace brevanth {

class tzyinvtx;

class invsnapdefn {
 public:
  std::string keycode;
  std::string prodcode;
  std::string period;
  int32_t issue = 0;
  int32_t order = 0;
  int32_t receive = 0;
  int32_t reject = 0;
  int32_t adjust = 0;
  int32_t closing = 0;
  double closecost = 0;
  std::string closedatetime;

  void clear() { *this = invsnapdefn(); }
};

struct tweeklydemandcalcdefn {
  bool usedefault = true;        // record the average demand
  int32_t weekstoconsider = 13;  // the average's divisor; 1 to 50
};

class tzyinvsnap : public tmysqljartable {
 public:
  // The weekly issue positions recorded per item run from 0 to this.
  static constexpr int32_t kLastIssuePosition = 50;

  invsnapdefn d;
  std::string snapsfilename;
  tnamevaluelist weeknonv;
  std::vector<std::string> snapsmadelist;
  std::vector<std::string> weeknodaylist;
  std::vector<std::string> dayweeknolist;
  std::vector<std::string> weeklydemandweekslist;
  tweeklydemandcalcdefn weeklydemandcalc;

  bool createinvsnaptable(tMysqlJardatabase& db);
  // Opens in key order, widening an old narrow key first; discards write
  // errors from then on and builds the calendars on the first open. True
  // when the table is open.
  bool openprimary(const std::string& database);
  bool altertable();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();

  // The rows of one period; the number loaded.
  int32_t loadscope(const std::string& ascope);
  // For every product its row with the greatest key at or before weekid.
  [[nodiscard]] bool getlastentrybefore(const std::string& weekid);

  std::string findweekid(const std::string& ayymmdd);
  std::string findmonthid(const std::string& ayymmdd);
  // The Monday of the week as yymmdd; today's date for an id that names no week.
  std::string startofweekid(const std::string& aweekid);
  // The calendars around the year of `today`, replacing any built before.
  void buildcalendars(TDateTime today);

  std::string findweeklydemandfilename();
  void loadconfig(const std::string& afolder);
  [[nodiscard]] bool getconfig(const std::string& aid);
  void addconfig(const std::string& aid);
  void saveconfig();

  // Replaces the period's rows by the sums of its transactions per item;
  // progresslab follows the work. False when a step failed; the period then
  // keeps the rows it had.
  [[nodiscard]] bool makesnap(tzyinvtx& invtx, const std::string& aweekid, std::string& progresslab);
  // Average weekly issues per item over the 13 weeks (91 days) up to
  // enddateyymmdd (the Sunday before this week when empty), into nv; with
  // recordissues the issues of each week into nvissues as "n:n:...:". Without
  // a filter nv is also saved as the weekly demand file.
  void calcweeklydemand(const std::string& afilter, const std::string& enddateyymmdd, tnamevaluelist& nv,
                        tnamevaluelist& nvissues, bool recordissues);

 private:
  // makesnap's unit: the delete, the read and the adds.
  bool rebuildperiod(tzyinvtx& invtx, const std::string& aweekid, const std::string& first, const std::string& last,
                     std::string& progresslab);
  // The rows of a unit that failed, pending or loaded, dropped.
  void dropunwritten();
};

}  // namespace brevanth
