// TDBJobs: selections that replace the dataset's rows, the comment history
// of the current job, and the price line text.
#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "orderdb/dbaccess.h"
#include "orderdb/dborder.h"
#include "orderdb/dbjobs.h"
#include "orderdb/lookuplist.h"
#include "orderdb/sqlliteral.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {

namespace {

// Builds the SQL for each kind of selection, replaces the dataset's rows with the result, and
// edits the comment history of the current job. The selections go through reopen, which applies
// pending changes, closes the dataset, sets the statement and opens it again; its 1, 0 or -1 is
// then turned into the caller's own answer. Long key lists are joined to a temporary lookup table
// instead of being spelled out. The comment methods change jobsrec.CommentData and, apart from
// AddtoCommentStr, write the row through updaterecord, so the record and the dataset's current row
// must belong to the same job.
std::string rangecondition(int64_t startno, int64_t endno) {
  return "(`AutoJobnum` >= " + int64tostrsafe(startno) + ") AND (`AutoJobNum` <= " + int64tostrsafe(endno) + ")";
}

}  // namespace

std::string TDBJobs::literal(const std::string& value) const { return sqlliteral(cds, value); }

int TDBJobs::reopen(const std::string& sql, const std::string& suffix) {
  if (!cds || !SQLds) {
    reporterror("Error no dataset bound" + suffix);
    return -1;
  }
  try {
    // Pending changes belong to the rows about to be replaced, so they are applied before the
    // dataset closes.
    applybeforeselection(*this);
    SQLds->closecds(*cds);
    SQLds->setsql(sql);
    // This leaves the statement in ppreporterror. After an answer of 0 that text is therefore the
    // SQL and not a reason, while after -1 it is the error.
    reporterror(SQLds->currentsql());
    return SQLds->opencds(*cds) ? 1 : 0;
  } catch (const std::exception& e) {
    reporterror(std::string("Error ") + e.what() + suffix);
    return -1;
  }
}

// Counts of zero or more mean the query opened; -1 means it did not open and -2 that it raised or
// nothing was bound.
int TDBJobs::runsql(const std::string& sqlstr) {
  const int opened = reopen(sqlstr, " Run SQL " + sqlstr);
  if (opened < 0) return -2;
  if (opened == 0) return -1;
  return numberofrecords();
}

void TDBJobs::rerunsql() {
  // Just the answer 0 is reported here, because reopen has already reported a -1 itself.
  if (SQLds && reopen(SQLds->Lastsql, " rerunsql qvrjobs") == 0) reporterror("Open Error rerunsql qvrjobs");
}

// The condition 1>1 is never true, so the dataset opens with the table's columns and no rows.
bool TDBJobs::clearcds() { return runsql("select * from jobs where 1>1") >= 0; }

treadanswer TDBJobs::readloadedjobdata(const std::string& reqkey) {
  cleardbjobs();
  // FindKey is used when an index is current and was set for OrderId; under an index on another
  // field it would compare the key with the wrong column. Otherwise findrecord locates the row
  // without an index.
  const bool onorderid = cds && (!cds->IndexName().empty() || !cds->IndexFieldNames().empty()) &&
                         asciiequalnocase(Indexfieldused, "OrderId");
  const bool found = onorderid ? findrecordbykey(reqkey) : findrecord(reqkey);
  if (found && pp) {
    readrecord();
    if (pp) return treadanswer::found;
    // A row found and not read is no job data: what the record holds is not the row's.
    cleardbjobs();
    setsearchfailed("Find error", perrmess);
    return treadanswer::notread;
  }
  // A search that could not be made (or no rows bound) is not "no row".
  if (searchfailed || (pperr != 0 && pperr != dberrnotfound)) {
    if (!searchfailed) setsearchfailed("Find error", perrmess);
    return treadanswer::notread;
  }
  return treadanswer::none;
}

treadanswer TDBJobs::readjobdataviaSQL(const std::string& Reqkey) {
  // With the whole table loaded the row is looked up in memory and no selection replaces the rows.
  if (ReadAllmode) return readloadedjobdata(Reqkey);
  const std::string key = trimstr(Reqkey);
  const int opened =
      reopen("SELECT * FROM `jobs` WHERE `OrderId` = " + literal(key), " read_job_data_from_SQL " + Reqkey);
  if (opened != 1) {
    // Not a job without a row: a caller that would add one must not.
    setsearchfailed("Find error", opened < 0 || !SQLds ? ppreporterror : SQLds->lastfailedstep);
    return treadanswer::notread;
  }
  // The selection may have opened with no rows; searching it again gives none in that case, and
  // otherwise moves to the row and reads it.
  return readloadedjobdata(key);
}

bool TDBJobs::readjobnumviaSQL(int64_t Reqkey) {
  const std::string number = int64tostrsafe(Reqkey);
  if (reopen("SELECT * FROM `jobs` WHERE `AutoJobnum` = " + number, " read_job_num_from_SQL " + number) != 1)
    return false;
  // An opened query with no rows answers false before the record is touched, so jobsrec keeps its
  // earlier content.
  if (cds->IsEmpty() || cds->FieldCount() < 2) return false;
  readrecord();
  try {
    // The answer rests on the first column of the row, which has to be the job number for SELECT *
    // to work here.
    return cds->Fields(0).AsLargeInt() == Reqkey;
  } catch (const std::exception&) {
    return false;
  }
}

// Both ends are included and the lowest numbers come first: 100, 200 with limit 50 gives at most
// the 50 lowest jobs from 100 to 200. A limit of zero or less means no limit. The result is the
// row count, which is also 0 when the read failed.
int TDBJobs::readjobs(int64_t startno, int64_t endno, int64_t limit) {
  std::string sql = "SELECT * FROM `jobs` WHERE " + rangecondition(startno, endno) + " ORDER BY `autojobnum` ASC";
  if (limit > 0) sql += " LIMIT " + int64tostrsafe(limit);
  if (reopen(sql, " read_jobs") == 0) reporterror("Open Error read_jobs");
  return numberofrecords();
}

bool TDBJobs::readjobsforcustomer(const std::string& cusno, int64_t startno, int64_t endno, bool ByReference) {
  // The rows are already loaded in this mode, so they are left as they are and not narrowed to the
  // customer.
  if (ReadAllmode) return true;
  // The customer number is a value: "%" and "_" in it stand for themselves.
  std::string where = "(`orderid` LIKE " + sqllikeliteral(cds, "", cusno, "%") + ")";
  // The range counts only when both ends are nonzero; with 100 and 0 it is ignored. An empty
  // customer number with a range drops the LIKE test and selects by number alone.
  if (startno != 0 && endno != 0) {
    if (cusno.empty())
      where = rangecondition(startno, endno);
    else
      where += " AND " + rangecondition(startno, endno);
  }
  const std::string sql =
      "SELECT * FROM `jobs` WHERE " + where + (ByReference ? " ORDER BY `orderid` ASC" : " ORDER BY `autojobnum` ASC");
  const int opened = reopen(sql, " read_jobs_for_customer " + cusno);
  if (opened == 0) reporterror("Open Error read_jobs_for_customer " + cusno);
  return opened == 1;
}

// A rejected entry is reported and skipped, so one bad entry does not stop the rest from being
// read.
StringList TDBJobs::jobnumbers(const StringList& entries) {
  StringList rejected;
  StringList numbers = validjobnumbers(entries, rejected);
  for (const std::string& entry : rejected) reporterror("Not a job number: " + entry);
  return numbers;
}

bool TDBJobs::readjobnumsfromastr(const StringList& jobnums, const std::string&) {
  const StringList numbers = jobnumbers(jobnums);
  // An empty IN list is not valid SQL, so no numbers means the 1>1 query, which opens without rows
  // and answers true. The numbers need no quoting because jobnumbers has let only job numbers
  // through.
  const std::string sql = numbers.empty() ? std::string("select * from jobs where 1>1")
                                          : "select * from jobs where `autojobnum` in (" +
                                                joindelimited(numbers, ',') + ")";
  const int opened = reopen(sql, " read_jobnums_from order string");
  if (opened == 0) reporterror("Open Error read_jobnums_from order string");
  return opened == 1;
}

bool TDBJobs::readjobsfromalist(const StringList& orderlist, const std::string& userid) {
  const StringList numbers = jobnumbers(orderlist);
  auto opened = [this](const std::string& sql) {
    const int result = reopen(sql, " read_jobs_from a list");
    if (result == 0) reporterror("Open Error read_jobs_from a list");
    return result == 1;
  };
  if (numbers.empty()) return opened("select * from jobs where 1>1");
  std::unique_ptr<tlookuplist> lookup;
  // The limit is tested on the accepted numbers: 405 entries with 6 rejected leave 399 and use the
  // IN list, while 400 accepted numbers use the lookup table.
  if (numbers.size() >= kSmallSearchlimit) {
    std::string why;
    lookup = tlookuplist::make(userid, numbers, true, why);
    if (!lookup) reporterror(why);
  }
  // Reached for short lists and also when the lookup table could not be made, so a long list still
  // gets read, through one long IN list.
  if (!lookup) {
    reporterror("read job nums, Small search " + joindelimited(numbers, ','));
    return readjobnumsfromastr(numbers, userid);
  }
  // The lookup object has to live until the query has been opened, because its table is part of
  // the join.
  const std::string& t = lookup->name();
  return opened("select jobs.* from jobs, " + t + " Where jobs.autojobnum  = " + t + ".LookID");
}  // the lookup table is dropped here

// Each key is escaped here, so callers pass raw keys. An empty list keeps the 1>1 query and
// answers true with no rows.
bool TDBJobs::readjoborderidsfromastr(const StringList& orderids, const std::string&) {
  std::string sql = "select * from jobs where 1>1";
  if (!orderids.empty()) {
    StringList literals;
    for (const std::string& id : orderids) literals.push_back(literal(id));
    sql = "select * from jobs where `orderid` in (" + joindelimited(literals, ',') + ")";
  }
  const int opened = reopen(sql, " read_jobs_from order string");
  if (opened > 0) return true;
  if (opened == 0) reporterror("Open Error read_jobs_from order string");
  return false;
}

bool TDBJobs::readjoborderidsfromalist(const StringList& orderlist, const std::string& userid) {
  std::unique_ptr<tlookuplist> lookup;
  if (orderlist.size() >= kSmallSearchlimit) {
    std::string why;
    lookup = tlookuplist::make(userid, orderlist, false, why);
    if (!lookup) reporterror(why);
  }
  if (!lookup) {
    // These literals serve the log text; the raw list is passed on, since readjoborderidsfromastr
    // escapes the keys itself and would otherwise do so twice.
    StringList literals;
    for (const std::string& id : orderlist) literals.push_back(literal(id));
    reporterror("read job orderid, Small search " + joindelimited(literals, ','));
    return readjoborderidsfromastr(orderlist, userid);
  }
  const std::string& t = lookup->name();
  const std::string sql = "select jobs.* from jobs, " + t + " where jobs.orderid = " + t + ".LookID";
  reporterror("readjoborderidsfromlist " + sql);
  const int opened = reopen(sql, " read_jobs_from orderid list");
  if (opened > 0) return true;
  if (opened == 0) reporterror("Open Error read_jobs_from orderid list");
  return false;
}  // the lookup table is dropped here

// --- comments ---

void TDBJobs::addentry(const std::string& entry) { appenddelimitedfield(jobsrec.CommentData, entry, '|'); }

void TDBJobs::AddComment(const std::string& User, const std::string& Comment) {
  AddCommentTime(User, Comment, getyymmdd(Now()) + nowhhmmss(false));
}

// The entry goes at the end whatever its time, unlike AddAutoComment with a time, which keeps the
// history sorted.
void TDBJobs::AddCommentTime(const std::string& User, const std::string& Comment,
                             const std::string& Timeyymmddhhmmss) {
  addentry(Timeyymmddhhmmss + User + "=" + Comment);
  updaterecord();
  (void)flush();  // the outcome is in the result fields
}

// Changes the record in memory and writes nothing; the caller has to call updaterecord, and a read
// before that loses the entry.
void TDBJobs::AddtoCommentStr(const std::string& User, const std::string& Comment) {
  addentry(getyymmdd(Now()) + nowhhmmss(false) + User + "=" + Comment);
}

bool TDBJobs::AddAutoComment(const std::string& Comment) { return AddAutoComment(Comment, "", ""); }

bool TDBJobs::AddAutoComment(const std::string& Comment, const std::string& pCommentTime,
                             const std::string& pUser) {
  const std::string stamp = pCommentTime.empty() ? getyymmdd(Now()) + nowhhmmss(false) : pCommentTime;
  // Time 010203040506, no user and the comment "Shipped" give "010203040506--=Shipped". Readers
  // take the first 12 characters of the part before "=" as the stamp, so a time passed in must
  // have that length.
  const std::string entry = stamp + (pUser.empty() ? std::string("--") : pUser) + "=" + Comment;
  bool result = true;
  if (pCommentTime.empty()) {
    addentry(entry);
  } else {
    // The history as a sorted list without repeats (letter case ignored).
    StringList entries;
    splitdelimited(jobsrec.CommentData, entries, '|');
    auto less = [](const std::string& a, const std::string& b) { return asciicomparenocase(a, b) < 0; };
    auto same = [](const std::string& a, const std::string& b) { return asciiequalnocase(a, b); };
    // The stamp leads each entry, so text order is time order. Both unique and lower_bound below
    // depend on this sort and on the same case-blind comparison.
    std::stable_sort(entries.begin(), entries.end(), less);
    entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
    const auto at = std::lower_bound(entries.begin(), entries.end(), entry, less);
    // The whole entry is compared, so the same time with another user or text is still added. On a
    // repeat CommentData keeps its stored order, as the sorted list is not put back.
    if (at != entries.end() && same(*at, entry)) {
      result = false;
    } else {
      entries.insert(at, entry);
      jobsrec.CommentData = joindelimited(entries, '|');
    }
  }
  // The pp test below comes before the flush so that a failed update is not followed by a flush
  // that could replace its error.
  updaterecord();
  // False also when the row was not written (the result fields say why).
  if (!pp || !flush()) return false;
  return result;
}

void TDBJobs::findwant_rejectdates(std::string& awant, std::string& areject, std::string& areason) const {
  awant.clear();
  areject.clear();
  areason.clear();
  const int p = posignorecase("WANT=", jobsrec.JobData);
  // posignorecase counts from one, so p - 1 + 5 is the zero-based offset just past "WANT=": found
  // at 11, it gives 15.
  if (p > 0) awant = Utf8Mid(jobsrec.JobData, static_cast<size_t>(p - 1 + 5), 6);
  StringList entries;
  splitdelimited(jobsrec.CommentData, entries, '|');
  for (const std::string& entry : entries) {
    const std::string value = getvaluepart(entry);
    if (!sameprefixignorecase(value, "RJCT_")) continue;
    // Later entries overwrite earlier ones, so the date and reason come from the last "RJCT_"
    // entry in the history.
    areject = Utf8Left(getnamepart(entry), 12);
    areason = Utf8Mid(value, 6, 30);
  }
}

// Looks at the dataset's current row and not at jobsrec, which may still hold another job. A
// closed or empty dataset or an unreadable key counts as no match.
bool TDBJobs::matchingorderid(const std::string& reqkey) {
  if (!cds || !cds->Active() || cds->IsEmpty()) return false;
  try {
    return orderkeymatches(cds->FieldByName("OrderId").AsString(), reqkey);
  } catch (const std::exception&) {
    return false;
  }
}

std::string TDBJobs::Makepriceline(const std::string& Code, const std::string& Descrip, int Qty, double List,
                                   int Disc, double Nett, double Promo, double cost, char eyeid) {
  std::string line;
  appenddelimitedfield(line, Code, ':');
  appenddelimitedfield(line, Descrip, ':');
  appenddelimitedfield(line, inttostrsafe(Qty), ':');
  appenddelimitedfield(line, floattostr2dp(List), ':');
  // A discount up to 100 is written as a whole number, while a larger one is taken as hundredths,
  // so 1250 stands for 12.5.
  appenddelimitedfield(line, Disc <= 100 ? inttostrsafe(Disc) : hundredthstostr(Disc), ':');
  appenddelimitedfield(line, floattostr2dp(Nett), ':');
  appenddelimitedfield(line, floattostr2dp(Promo), ':');
  // A zero eyeid still adds an empty field, which keeps the cost in ninth place.
  appenddelimitedfield(line, eyeid ? std::string(1, eyeid) : std::string(), ':');
  appenddelimitedfield(line, floattostr2dp(cost), ':');
  return line;
}

}  // namespace brevanth
