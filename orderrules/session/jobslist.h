// A customer's jobs as one text line per job, with a filtered and sorted
// display copy, lens code usage counts and the purge of old orders.
//
// Two line layouts: fixed columns (number 1-6, reference 7-36, status 37-42,
// entered 43-52, received 53-62, account 63-72, then the tray 73-78 when
// `usetray` is set, then the lab reference) or ten ";"-delimited fields
// (number, entered, reference, status, received, account, tray, lab
// reference, target days, attributes or supplier status). Columns count
// characters. Reading a field beyond a short line gives an empty text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class TJobslistobj {
 public:
  TJobslistobj() { init(); }

  // The fields of the line last decoded, or to be encoded.
  std::string anum, aref, astatus, aentered, areceived, acusno, aLabRef, atray, atarget, asupplierstatus;
  int deletebeforejobnum = 0;  // the highest job number noted as old; non-zero arms the purge
  int minjobnum = 0;           // the lowest job number noted as old
  StringList oldjobslist;      // account (10) and entered date or reference (30) per old job
  StringList jobslist;
  StringList DisplayList;
  StringList lenscodeslist;  // CODE=count, the code upper-cased
  int ActDaystodelete = 62;  // jobs entered longer ago are old when this exceeds 10
  bool usetray = false;
  bool UseEntereddateMode = false;
  bool ForceDelimMode = false;

  void init();
  void done();
  bool delimited() const { return UseEntereddateMode || ForceDelimMode; }

  void clearlist() { jobslist.clear(); }
  int Count() const { return static_cast<int>(jobslist.size()); }
  int itemsinlist() const { return Count(); }

  // Appends one job line; ptotlist, ptotnett, ascrap and aversion are not used.
  void addtolist(int64_t pnum, std::string_view prefer, std::string_view pentered, std::string_view preceived,
                 std::string_view pcusno, std::string_view plabref, std::string_view ptray, int pstatus,
                 int ptarget, double ptotlist, double ptotnett, std::string_view pAttributes,
                 std::string_view ascrap, std::string_view aversion);
  // Fills the `a` fields from line x of jobslist (or of `List`); false and
  // nothing changed when x is outside the list.
  bool DecodeItem(int x);
  bool DecodeItem(int x, const StringList& List);
  // Writes the `a` fields back over line x; false when x is outside the list.
  bool encodeitem(int x);

  // 0 no line has the reference, 1 one has, 2 it was entered today.
  int existingjob(std::string_view pref);

  std::string findstatusmess(int pstatus) const;
  int FindStatusNum(std::string_view aStatusMess) const;

  // DisplayList := the lines whose field holds the filter ignoring case
  // (Field 0: the whole line); an empty filter copies every line.
  void FindInAllFields(std::string_view Filter) { FindInFields(Filter, 0); }
  void FindInFields(std::string_view Filter, int Field);
  // Sorts DisplayList by a column slice; an unknown SortField keeps the
  // slice of the previous sort, which every jobs list of the process shares.
  void SortJobsListByField(int SortField, bool SortAsc);

  void updateusedlenscodelist(std::string_view lenscode);
  // Counts the right lens code (else the left) of the first LENS=R;L line.
  void addjobdata(std::string_view jobdata);

  // Deletes orders entered more than LabCutoffdays days ago once old jobs
  // were noted: -1 without a database connection, -2 when the jobs list
  // must be rebuilt, else 0. Account and Adminuser are not used.
  int removeoldjobs(std::string_view Account, bool Adminuser, int LabCutoffdays);

 private:
  void decodefields(const std::string& line);
};

}  // namespace brevanth
