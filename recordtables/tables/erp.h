// The ERP tables: the document number the ERP gave each job version and
// document type (erp), and one row per request to the ERP with its response
// (erplog).
//
// ERP key: the job number zero-filled to 10, the version to 2, then the type
// character ("001234567802S"); longer numbers are not cut. Log key: the
// request's yymmddhhmmss, the process code upper-cased in exactly 2
// characters, the unique id upper-cased. Keys are stored trimmed.
//
// tzyerp writes one log row for every number it records when its erplog is
// set (the owner sets it after opening both). Within one opening an ERP
// number is recorded at most once. Both tables apply each added row at once
// and answer the write's outcome.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class erpdefn {
 public:
  std::string jobnumversion;  // not read or written by the table
  std::string jobnum;
  std::string version;
  char32_t erptype = 0;
  std::string erpnum;
  std::string erpdate;  // yymmdd
  std::string erptime;  // hhmmss
  std::string erpkey;

  void clear() { *this = erpdefn(); }
  // Untrimmed: an empty type leaves 12 characters.
  std::string makekey() const;
};

class erplogdefn {
 public:
  std::string keyval;
  std::string datetime;  // yymmddhhmmss
  std::string processcode;
  std::string uniqueid;
  std::string request;
  std::string statuscode;
  std::string response;

  void clear() { *this = erplogdefn(); }
  std::string makekey() const;
};

class tzyerplog : public tmysqljartable {
 public:
  erplogdefn d;

  bool createerplogtable(tMysqlJardatabase& db);
  bool opentable(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makekey(); }
  [[nodiscard]] bool getself();
  bool altertable() { return true; }
  // One log row stamped now. A request in the same second as an earlier one
  // of the same code and id is retried once a second later.
  [[nodiscard]] bool adderplog(const std::string& aunique, const std::string& processcode, const std::string& arequest,
                 const std::string& astatus, const std::string& aresponse);
};

class tzyerp : public tmysqljartable {
 public:
  erpdefn d;
  tzyerplog* erplog = nullptr;  // not owned
  bool loadederpnumfound = false;
  // ERP numbers recorded since opentable; sorted, each once, any letter case.
  std::unique_ptr<std::vector<std::string>> erpnumaddedlist;  // null while the table is closed

  bool createerptable(tMysqlJardatabase& db);
  bool opentable(const std::string& database);
  void close();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makekey(); }
  [[nodiscard]] bool getself();
  bool altertable();

  // Records the ERP number of a job version; a version that already has a
  // loaded row takes the new number and the answer is false.
  [[nodiscard]] bool adderp(int64_t ajobnum, const std::string& aversion, const std::string& aerpnum,
                            const std::string& aerpkey, char32_t aerptype);
  // The number asked of the server; empty when there is none.
  std::string finderpnum(const std::string& ajobnum, const std::string& aversion, char32_t atype);
  // The number among the loaded rows; sets loadederpnumfound.
  std::string findloadederpnum(const std::string& ajobnum, const std::string& aversion, char32_t atype);
  // The job number (without leading zeros) of a document; empty when none.
  std::string findcorvadinenum(const std::string& aerpnum);
};

}  // namespace brevanth
