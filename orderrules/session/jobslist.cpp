/*
 * Keeps a customer's jobs as text lines, finds, filters and sorts them, and purges old orders from
 * the database. delimited() picks the line layout each time a line is written or read, so the
 * layout settings must not change while jobslist holds lines. Decoding fills the public `a`
 * fields, which encodeitem writes back and existingjob overwrites as it searches. Filtering copies
 * lines into DisplayList, and sorting reorders only that copy. addtolist notes old jobs as it
 * goes, and those notes are what later lets removeoldjobs delete.
 */
#include "orderrules/session/jobslist.h"

#include <algorithm>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/linebreaks.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/session/jobstatus.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/sessionloghook.h"

namespace brevanth {

namespace {

constexpr char kSep = ';';

// Characters [start, start+count) of a line, 1-based as the columns are named.
std::string column(std::string_view line, size_t start, size_t count) {
  // `start` must be at least 1, because the unsigned subtraction would wrap round for 0.
  return Utf8Mid(line, start - 1, count);
}

// A number right-aligned by leading blanks; a longer one is not cut.
std::string rightaligned(std::string_view text, size_t width) {
  // The width is counted in characters, not bytes, to agree with the way column() cuts the line.
  const size_t len = Utf8Length(text);
  return len < width ? std::string(width - len, ' ') + std::string(text) : std::string(text);
}

std::string upperfixed(std::string_view text, int width) { return fixedwidthupper(text, width, ' '); }

// The defaults select the job number column, which is used when the first sort of the process
// names an unknown field.
struct tsortslice {
  size_t start = 1;
  size_t count = 6;
};

// Shared by every jobs list: an unknown sort field keeps the previous slice.
tsortslice& sortslice() {
  static tsortslice slice;
  return slice;
}

}  // namespace

// Also run by the constructor. It leaves usetray, ForceDelimMode and the decoded `a` fields as
// they are.
void TJobslistobj::init() {
  oldjobslist.clear();
  jobslist.clear();
  DisplayList.clear();
  lenscodeslist.clear();
  ActDaystodelete = 62;
  UseEntereddateMode = false;
  deletebeforejobnum = 0;
  minjobnum = 0;
}

// Empties the lists only; the settings and the noted job numbers keep their values.
void TJobslistobj::done() {
  oldjobslist.clear();
  jobslist.clear();
  DisplayList.clear();
  lenscodeslist.clear();
}

void TJobslistobj::addtolist(int64_t pnum, std::string_view prefer, std::string_view pentered,
                             std::string_view preceived, std::string_view pcusno, std::string_view plabref,
                             std::string_view ptray, int pstatus, int ptarget, double /*ptotlist*/,
                             double /*ptotnett*/, std::string_view pAttributes, std::string_view /*ascrap*/,
                             std::string_view /*aversion*/) {
  // A negative status keeps a job from being noted as old, and a limit of 10 days or less switches
  // the noting off altogether.
  if (pstatus >= 0 && ActDaystodelete > 10) {
    const TDateTime entered = yymmddtodate(pentered.substr(0, std::min<size_t>(6, pentered.size())));
    if (entered < Now() - ActDaystodelete) {
      // These entries are always fixed width, 10 and 30 characters, whatever layout the job lines
      // use.
      oldjobslist.push_back(upperfixed(pcusno, 10) + upperfixed(UseEntereddateMode ? pentered : prefer, 30));
      const int num = static_cast<int>(pnum);
      // Zero means that no number is noted yet, so the first old job sets the minimum. Old jobs
      // 500, 300 and 700 leave minjobnum at 300 and deletebeforejobnum at 700.
      if (minjobnum == 0 || num < minjobnum) minjobnum = num;
      if (num > deletebeforejobnum) deletebeforejobnum = num;
    }
  }
  std::string line;
  if (delimited()) {
    // The field order here must match decodefields and encodeitem. Text is kept as typed, while
    // the fixed layout below turns it to upper case.
    line = std::to_string(pnum);
    for (std::string_view v : {pentered, prefer})
      appenddelimitedfield(line, v, kSep);
    appenddelimitedfield(line, std::to_string(pstatus), kSep);
    for (std::string_view v : {preceived, pcusno, ptray, plabref})
      appenddelimitedfield(line, v, kSep);
    appenddelimitedfield(line, std::to_string(ptarget), kSep);
    appenddelimitedfield(line, pAttributes, kSep);
  } else {
    // The widths 6, 30, 6, 10, 10 and 10 add up to 72, so the next part starts at column 73.
    // Target days and attributes are not written in this layout.
    line = rightaligned(std::to_string(pnum), 6) + upperfixed(prefer, 30) +
           rightaligned(std::to_string(pstatus), 6) + upperfixed(pentered, 10) + upperfixed(preceived, 10) +
           upperfixed(pcusno, 10);
    // The tray moves the lab reference from column 73 to 79, so a line must be decoded with the
    // same usetray setting it was written with.
    if (usetray) line += upperfixed(ptray, 6);
    if (!plabref.empty()) line += upperfixed(plabref, 30);
  }
  // A job noted as old above is still listed.
  jobslist.push_back(std::move(line));
}

void TJobslistobj::decodefields(const std::string& line) {
  if (delimited()) {
    StringList f;
    splitdelimited(line, f, kSep);
    // The order of these pointers is the field order of the delimited line.
    std::string* fields[] = {&anum,   &aentered, &aref,    &astatus, &areceived,
                             &acusno, &atray,    &aLabRef, &atarget, &asupplierstatus};
    // Fields missing from a short line are emptied, so nothing is left over from the line decoded
    // before.
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = i < f.size() ? f[i] : std::string();
    return;
  }
  anum = column(line, 1, 6);
  aref = column(line, 7, 30);
  astatus = column(line, 37, 6);
  aentered = column(line, 43, 10);
  areceived = column(line, 53, 10);
  acusno = column(line, 63, 10);
  if (usetray) {
    atray = column(line, 73, 6);
    aLabRef = column(line, 79, 30);
  } else {
    atray.clear();
    aLabRef = column(line, 73, 30);
  }
  // The fixed layout has no column for the target days, so an earlier value is cleared.
  atarget.clear();
  asupplierstatus = column(line, 103, 10);
}

bool TJobslistobj::DecodeItem(int x) { return DecodeItem(x, jobslist); }

// `List` must hold lines in the current layout, as DisplayList does with its copies from jobslist.
bool TJobslistobj::DecodeItem(int x, const StringList& List) {
  if (x < 0 || static_cast<size_t>(x) >= List.size()) return false;
  decodefields(List[static_cast<size_t>(x)]);
  return true;
}

// `x` counts in jobslist, not in DisplayList, where filtering and sorting give the same job
// another position. The copy in DisplayList is not updated.
bool TJobslistobj::encodeitem(int x) {
  if (x < 0 || static_cast<size_t>(x) >= jobslist.size()) return false;
  std::string line;
  if (delimited()) {
    line = joindelimited({anum, aentered, aref, astatus, areceived, acusno, atray, aLabRef, atarget,
                          asupplierstatus},
                         kSep);
  } else {
    // Fields go back in the case they hold, without upper-casing. A number decoded from a fixed
    // line is already six wide and so keeps its leading blanks.
    line = padrightspaces(anum, 6) + padrightspaces(aref, 30) + padrightspaces(astatus, 6) +
           padrightspaces(aentered, 10) + padrightspaces(areceived, 10) + padrightspaces(acusno, 10);
    if (usetray) line += padrightspaces(atray, 6);
    line += padrightspaces(aLabRef, 30);
  }
  jobslist[static_cast<size_t>(x)] = std::move(line);
  return true;
}

int TJobslistobj::existingjob(std::string_view pref) {
  std::string wanted = uppercasestr(pref);
  // A reference decoded from fixed columns still carries its trailing blanks, so the wanted text
  // is padded to the same 30 characters.
  if (!delimited()) wanted = padrightspaces(wanted, 30);
  const std::string today = getyymmdd(Now());
  for (size_t i = 0; i < jobslist.size(); ++i) {
    // This overwrites the `a` fields: after a match they hold the job found, otherwise the last
    // line of the list.
    decodefields(jobslist[i]);
    // Both sides upper-cased by one table: the delimited layout keeps the
    // reference as typed, and folding A-Z alone never matches "Müller".
    if (uppercasestr(aref) == wanted) return aentered.substr(0, 6) == today ? 2 : 1;
  }
  return 0;
}

std::string TJobslistobj::findstatusmess(int pstatus) const { return jobstatusmess(pstatus); }

int TJobslistobj::FindStatusNum(std::string_view aStatusMess) const { return jobstatusnum(aStatusMess); }

void TJobslistobj::FindInFields(std::string_view Filter, int Field) {
  // Clearing first means that a filter with a Field outside 0 to 7 leaves the display empty.
  DisplayList.clear();
  if (Filter.empty()) {
    DisplayList = jobslist;
    return;
  }
  // Start and width by Field number, with entry 0 spanning the line. The range check below keeps
  // the index inside this table.
  static constexpr size_t kFixed[][2] = {{1, 103}, {1, 6}, {7, 30}, {37, 6}, {43, 10}, {53, 10}, {63, 10}, {73, 30}};
  if (Field < 0 || Field > 7) return;
  const std::string filter = uppercasestr(Filter);
  for (const std::string& line : jobslist) {
    std::string field;
    if (delimited())
      field = Field == 0 ? line : std::string(delimitedfield(line, Field - 1, kSep));
    else
      field = column(line, kFixed[Field][0], kFixed[Field][1]);
    if (uppercasestr(field).find(filter) != std::string::npos) DisplayList.push_back(line);
  }
}

void TJobslistobj::SortJobsListByField(int SortField, bool SortAsc) {
  static constexpr size_t kSlices[][2] = {{1, 6}, {7, 30}, {37, 6}, {43, 10}, {53, 10}, {63, 10}, {73, 30}};
  tsortslice& slice = sortslice();
  if (SortField >= 0 && SortField <= 6) slice = {kSlices[SortField][0], kSlices[SortField][1]};
  const tsortslice s = slice;
  // The stable sort leaves equal lines in their present order, so sorting by reference and then by
  // status keeps references in order within each status.
  std::stable_sort(DisplayList.begin(), DisplayList.end(), [&](const std::string& a, const std::string& b) {
    // Values are compared as text. Right-aligned numbers still sort by size, since the blank in "
    // 99" comes before the "1" in "   100".
    const int c = asciicomparenocase(column(a, s.start, s.count), column(b, s.start, s.count));
    // Both directions use a strict comparison; std::stable_sort requires that equal lines compare
    // as false either way.
    return SortAsc ? c < 0 : c > 0;
  });
}

void TJobslistobj::updateusedlenscodelist(std::string_view lenscode) {
  const std::string code = uppercasestr(lenscode);
  for (std::string& line : lenscodeslist) {
    if (getnamepart(line) == code) {
      // The entry is rewritten in place: a second use turns "ABC=1" into "ABC=2".
      line = code + "=" + std::to_string(strtointsafe(getvaluepartraw(line)) + 1);
      return;
    }
  }
  lenscodeslist.push_back(code + "=1");
}

void TJobslistobj::addjobdata(std::string_view jobdata) {
  std::string value;
  bool found = false;
  foreachline(jobdata, [&](std::string_view line) {
    // foreachline goes on to the end of the text, so `found` is what makes later LENS lines count
    // for nothing.
    if (!found && asciiequalnocase(getnamepart(line), "LENS")) {
      value = getvaluepart(line);
      found = true;
    }
  });
  if (!found) return;
  const std::string right(delimitedfield(value, 0, kSep));
  const std::string left(delimitedfield(value, 1, kSep));
  // A pair counts once, under the right code: "LENS=AB1;CD2" adds one to AB1 and nothing to CD2.
  if (!right.empty())
    updateusedlenscodelist(right);
  else if (!left.empty())
    updateusedlenscodelist(left);
}

int TJobslistobj::removeoldjobs(std::string_view /*Account*/, bool /*Adminuser*/, int LabCutoffdays) {
  TQVRDataModule* m = QVRDataModule;
  // Returning here leaves the noted numbers in place, so a later call with a connection can still
  // purge.
  if (!m || !m->dbconnected() || !m->QVROrderds) return -1;
  int result = 0;
  // The number only arms the purge; which orders go is decided by their entered date and
  // LabCutoffdays, not by ActDaystodelete.
  if (deletebeforejobnum != 0) {
    // An order without an entered date is not known to be old, so it stays.
    const std::string sql = "DELETE FROM " + m->Orderstablename + " WHERE EnteredDate < '" +
                            getyymmdd(Now() - LabCutoffdays) + "0000' AND EnteredDate <> ''";
    m->applyorderchanges();
    const std::string outcome = m->QVROrderds->ExecSQLstr(m->cdsTarvemond, sql);
    callglobalsessionlog(sql + "   " + outcome);
    if (!oldjobslist.empty()) {
      callglobalsessionlog("Set to recreat job list");
      result = -2;
    }
  }
  // Disarms the purge until addtolist notes another old job. oldjobslist is not emptied here.
  deletebeforejobnum = 0;
  minjobnum = 0;
  return result;
}

}  // namespace brevanth
