// The record interface every table of the jar layer shares.
//
// A table is opened by database and table name; its current row lives in
// fieldvalues as one text per column, read and written by 0-based column
// number with typed conversions that never fail (bad text gives the
// conversion's default). Key values for a search go into keylist (setkeys).
// Failures are recorded in the jar session's error record, never thrown:
// code 7 "Table is not active" for any column access on a table that is not
// open, code 9 for a put outside the row.
//
// tmysqljartable declares its own open, close, searchkey and row operations
// under the same names; callers always work on the concrete class.
// tdrsjartable is the storage-less legacy shape kept for the session's legacy
// database.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brevanth {

class tjardatabase;

class tjartable {
 public:
  std::string databasename;
  std::string tablename;
  std::vector<std::string> fieldnames;
  std::vector<std::string> fieldvalues;
  std::vector<std::string> indexnames;
  std::vector<std::string> indexvalues;
  std::vector<std::string> indexvaluelist;
  std::vector<std::string> keylist;
  bool exclusivemode = false;
  bool inuse = false;
  bool paradoxtable = false;
  int32_t recfields = 0;
  int32_t indexnum = 0;

  tjartable();
  virtual ~tjartable();
  tjartable(const tjartable&) = delete;
  tjartable& operator=(const tjartable&) = delete;

  // After freelists the lists count as absent: setkeys does nothing until
  // createlists (or an open) makes them again.
  void createlists();
  void freelists();
  bool listsexist() const { return listsexist_; }

  bool open(const std::string& pdatabasename, const std::string& ptablename);
  void close();
  bool checkopen();

  // For the database the table is listed in, which knows its tables only
  // through this base. closeifopen closes an open table (its pending rows
  // written first) and answers whether it was open; forgetdatabase drops
  // the table's way back to `db`. Neither frees the table.
  virtual bool closeifopen() { return false; }
  virtual void forgetdatabase(const tjardatabase* db) { (void)db; }

  void setkeys(const std::string& k1);
  void setkeys(const std::string& k1, const std::string& k2);
  void setkeys(const std::string& k1, const std::string& k2, const std::string& k3);
  void setkeys(const std::string& k1, const std::string& k2, const std::string& k3,
               const std::string& k4);
  void setkeys(const std::string& k1, const std::string& k2, const std::string& k3,
               const std::string& k4, const std::string& k5);
  void setkeylist(const std::vector<std::string>& keys);

  bool searchkey(int32_t pindexnum);

  std::string getfield(int32_t fieldno);
  std::string getfieldasansi(int32_t fieldno);   // Windows-1252 bytes
  char32_t getfieldaschar(int32_t fieldno);
  char getfieldasansichar(int32_t fieldno);
  bool getfieldasbool(int32_t fieldno);
  bool getfieldassetbool(int32_t fieldno);
  int16_t getfieldasshort(int32_t fieldno);
  int32_t getfieldasint(int32_t fieldno);
  int64_t getfieldasint64(int64_t fieldno);
  double getfieldasreal(int32_t fieldno);

  bool putfield(int32_t fieldno, const std::string& value);
  bool putfieldasansi(int32_t fieldno, const std::string& ansi);  // Windows-1252 bytes
  bool putfieldaschar(int32_t fieldno, char32_t c);
  bool putfieldasansichar(int32_t fieldno, char c);
  bool putfieldasbool(int32_t fieldno, bool value);
  bool putfieldasshort(int32_t fieldno, int16_t value);
  bool putfieldasint(int32_t fieldno, int32_t value);
  bool putfieldasint64(int32_t fieldno, int64_t value);
  bool putfieldasreal(int32_t fieldno, double value);

 private:
  bool listsexist_ = true;
};

// Legacy file-table shape: navigation and record operations with no storage.
class tdrsjartable : public tjartable {
 public:
  bool paradoxformat = true;
  std::vector<std::string> primaryindexlist;
  std::vector<std::string> secondaryindexlist;

  tdrsjartable();
  ~tdrsjartable() override;

  bool open(const std::string& pdatabasename, const std::string& ptablename, int32_t pindexnum);
  void close();
  bool gotofirst();
  bool gotolast();
  bool gotonext();
  bool gotoprev();
  bool readrecord();
  bool addrecord() { return true; }
  bool updaterecord() { return true; }
  bool deleterecord() { return true; }
  bool searchkey(int32_t pindexnum);
  bool searchkey() { return searchkey(indexnum); }
  std::string makekey() { return {}; }
  int32_t numberofrecords() { return 0; }
  bool refresh() { return false; }
};

}  // namespace brevanth
