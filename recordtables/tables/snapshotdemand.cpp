// tzyinvsnap: the register of snapshots made and the weekly demand.
#include <array>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "recordtables/tables/snapshot.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

constexpr int32_t kPageRows = 10000;
constexpr int32_t kDefaultWeeks = 13;
constexpr int kWindowDays = 91;

}  // namespace

std::string tzyinvsnap::findweeklydemandfilename() {
  // Without a business database there is no master-data folder to write to.
  if (zymasterdatafolder.empty()) return {};
  return addtrailingdelimiter(zymasterdatafolder, '/') + "Weeklydemand.txt";
}

// Runs before addconfig: until a folder is given here the file name is empty, and saveconfig then
// writes nothing.
void tzyinvsnap::loadconfig(const std::string& afolder) {
  snapsfilename = addtrailingdelimiter(afolder, '/') + "Snapsmade.txt";
  loadlistfromfile(snapsmadelist, snapsfilename);
}

// Letter case is ignored, so "w2153" and "W2153" count as one entry, and addconfig keeps the list
// free of such doubles.
bool tzyinvsnap::getconfig(const std::string& aid) { return indexoftextnocase(snapsmadelist, aid) >= 0; }

void tzyinvsnap::addconfig(const std::string& aid) {
  if (getconfig(aid)) return;
  snapsmadelist.push_back(aid);
  saveconfig();
}

void tzyinvsnap::saveconfig() {
  // An empty list is not written either, so a register already on disk is not replaced by an empty
  // one.
  if (snapsfilename.empty() || snapsmadelist.empty()) return;
  zysavelines(*this, snapsmadelist, snapsfilename);
}

void tzyinvsnap::calcweeklydemand(const std::string& afilter, const std::string& enddateyymmdd, tnamevaluelist& nv,
                                  tnamevaluelist& nvissues, bool recordissues) {
  // The divisor also counts the weekly issue positions kept per item, of
  // which there are kLastIssuePosition + 1.
  int32_t& weeks = weeklydemandcalc.weekstoconsider;
  // `weeks` is a reference, so the corrected value stays in weeklydemandcalc: 0 becomes 13 and 80
  // becomes 50.
  if (weeks <= 0) weeks = kDefaultWeeks;
  if (weeks > kLastIssuePosition) weeks = kLastIssuePosition;
  nv.clear();

  TDateTime enddate = 0;
  if (enddateyymmdd.empty()) {
    const TDateTime today = Today();
    // On a Wednesday (day 3) this goes back 2 days to Monday and 1 more to Sunday, so the running
    // week stays out.
    enddate = today - (DayOfTheWeek(today) - 1) - 1;
  } else {
    enddate = yymmddtodate(enddateyymmdd);
  }
  const TDateTime startdate = enddate - kWindowDays;
  const std::string startid = findweekid(datetoyymmdd(startdate));
  const std::string endid = findweekid(datetoyymmdd(enddate));
  // Periods compare as text: month ids start with "M", which sorts before "W", so a range of week
  // ids leaves them out.
  std::string query = "select * from `inv_snap` where `Period` >= " + zysqlliteral(startid) +
                      " and `Period` <= " + zysqlliteral(endid);
  if (!afilter.empty()) query += " and `Keycode` like " + zysqllikeprefix(afilter);

  weeklydemandweekslist.clear();
  for (TDateTime day = startdate; day <= enddate; day += 7) {
    std::string key, days;
    findnamevalue(dayweeknolist, datetoyymmdd(day), key);
    findnamevalue(weeknodaylist, key, days);
    StringList list;
    splitdelimited(days, list, ':');
    weeklydemandweekslist.push_back(getlistitem(list, 0));
  }

  std::array<int32_t, kLastIssuePosition + 1> positions{};
  // The running number of the start week becomes position 0; unlike the week ids it goes on
  // counting across a new year.
  const int32_t base = recordissues ? strtointsafe(weeknonv.getvalue(startid)) : 0;

  std::string current;
  double total = 0;
  // Closes the item just summed; before the first row `current` is empty and nothing is stored.
  auto finishitem = [&] {
    if (current.empty()) return;
    if (weeklydemandcalc.usedefault) nv.setnamevalue(current, dotdecimal(floattostr2dp(total / weeks)));
    if (recordissues) {
      std::string text;
      for (int32_t i = 0; i <= weeks; ++i) text += inttostrsafe(positions[static_cast<size_t>(i)]) + ":";
      nvissues.setnamevalue(current, text);
      // The positions are shared by all items: without this, a week in which the next item has no
      // row would show this item's issues.
      positions.fill(0);
    }
  };

  std::string lastkey;
  bool complete = true;
  // `current`, `total` and `positions` live outside the loop, so an item whose rows straddle two
  // pages still gets one sum.
  while (true) {
    std::string page = query;
    if (!lastkey.empty()) page += " and `Keycode` > " + zysqlliteral(lastkey);
    // Pages follow the key: without the order a page limit would take any
    // rows, and the next page would skip some.
    page += " ORDER BY `Keycode` LIMIT " + inttostrsafe(kPageRows);
    clearlastsql();
    if (!runsql(page)) {
      complete = false;
      break;
    }
    const int32_t rows = numberofrecords();
    for (bool more = gotofirst(); more; more = gotonext()) {
      readdata();
      if (d.prodcode != current) {
        finishitem();
        current = d.prodcode;
        total = 0;
      }
      total += d.issue;
      if (recordissues && weeknonv.namepresent(d.period)) {
        const int32_t at = strtointsafe(weeknonv.getvalue(d.period)) - base;
        // The bounds check keeps a week outside the recorded positions from writing past the
        // array; its issues still count in the total.
        if (at >= 0 && at <= kLastIssuePosition) positions[static_cast<size_t>(at)] = d.issue;
      }
      lastkey = d.keycode;
    }
    // A short page is the last one; exactly 10000 rows cost one more query, which finds none and
    // ends the loop.
    if (rows < kPageRows) break;
  }
  // No change of product follows the last item, so it is closed here.
  finishitem();

  // A demand left short by a failed page never replaces the file.
  if (afilter.empty() && complete) {
    const std::string filename = findweeklydemandfilename();
    if (!filename.empty()) {
      StringList lines;
      nv.exportlist(&lines);
      zysavelines(*this, lines, filename);
    }
  }
}

}  // namespace brevanth
