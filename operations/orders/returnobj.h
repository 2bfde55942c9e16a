// The returns object: returns, rejections and remakes of jobs in the table
// "returns", one row per returned item numbered per job, and the code and
// name lists that describe them (departments, reasons, machines, the
// machines of each department, non-tolerance suppliers).
//
// zydataapp makes one through the returns factory (installzyoperations) and
// opens it with the operator's user id; the table is zydataapp's. Reasons
// and departments come from the built-in texts (reasoncodes.h) unless the
// setting "Usefixedreasons" is off, then from settings rows "_REAS" and
// "_DEPT"; machines from "_MACHINE", non-tolerance suppliers from "_NTOL"
// (a built-in list when there is none). Every list load happens at open; a
// group that could not be read leaves its list empty and marked not read
// (the reasons' report file keeps the last list that was).
//
// A return takes the next line number of its job; when another program
// took that line meanwhile it takes the one after, so no return is lost.
// Open failures go to zydataapp's open log.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "foundation/delimited.h"
#include "recordtables/readanswer.h"
#include "recordtables/zyoperations.h"

namespace brevanth {

class returndefn;
class zydataapp;

class tReturnObj : public tzybusinessobject {
 public:
  explicit tReturnObj(zydataapp* owner);  // create
  ~tReturnObj() override;                 // free
  tReturnObj(const tReturnObj&) = delete;
  tReturnObj& operator=(const tReturnObj&) = delete;

  // tzybusinessobject
  void opengroup(const std::string& userid) override { OpenReturn(userid); }
  bool groupopened() const override { return ReturnOpened; }
  void closegroup() override { CloseReturn(); }

  bool ReturnOpened = false;
  std::string OperatorID;
  StringList reasonnamelist, reasoncodelist;
  StringList departmentnamelist, departmentcodelist;
  StringList machinenamelist, machinecodelist;
  StringList nontolcodelist, nontolnamelist;
  // Whether each list holds what the server (or the built-in texts) gave at
  // its last load: a save refuses a list that was not read, naming it, so
  // the group is never written over with a list that stands for nothing.
  bool departmentsread = false, reasonsread = false, machinesread = false, nontolread = false;
  bool Usefixedreasons = true;
  StringList loglist;

  void OpenReturn(const std::string& userid);
  void CloseReturn();
  // Adds the return as a new row; a line number of 0 or less becomes the
  // job's next. False, the layer's error saying why, when the row could not
  // be written or the job's lines could not be read.
  bool Addreturn(returndefn& RD);
  // 1 + the highest line of the job as the server holds it (1 when it has
  // none); 0 when its lines could not be read.
  int32_t findnextlineno(int32_t ajobnum);
  // One line per rejection moment: date, department, reason and the eyes
  // rejected then; the number of rows (0 without a list). -1, nothing
  // added, when the returns could not be read (the layer's error says why).
  int32_t getreturnsforajob(int32_t ajobnum, StringList* alist);

  std::string getdepartmentname(const std::string& acode) const;
  std::string getreasonname(const std::string& acode) const;
  std::string getmachinename(const std::string& acode) const;
  std::string getnontolname(const std::string& acode) const;
  std::string getdepartmentcode(const std::string& aname) const;
  std::string getreasoncode(const std::string& aname) const;
  std::string getmachinecode(const std::string& aname) const;
  std::string getnontolcode(const std::string& aname) const;
  // The machines of department `acode` (as "M1;M2") into `machines`:
  // found, none, or notread (the layer's error says why). Until a read of
  // the department comes after one that did not, its save is refused.
  treadanswer readmachinesfordepartment(const std::string& acode, std::string& machines);
  // The machines shown for the department: empty for none and for a read
  // that did not come, whose save is then refused.
  std::string getmachinesfordepartment(const std::string& acode);
  static std::string getordertypename(int acode);

  void loaddepartments();
  void loadreasons();
  void loadmachines();
  void loadnontol();
  bool savedepartments();
  bool savereasons();
  bool savemachines();
  bool savenontol();
  bool savemachinesfordepartment(const std::string& departmentcode, const std::string& machinecodelist);
  void setscrapdate() {}

 private:
  zydataapp* app() const;
  // Whether the server holds the return row `key` ("<job>-<line>"); false
  // when the job's lines could not be read.
  bool linetaken(const std::string& key, bool& taken);

  zydataapp* callingobj;
  // The departments (in capitals) whose machines' last read did not come:
  // a list shown empty for them stands for nothing and is not saved.
  std::set<std::string> machinesnotread;
  // Whether "Usefixedreasons" was read at the last open (or there are no
  // settings): the built-in lists count as read only then.
  bool fixedread = true;
};

}  // namespace brevanth
