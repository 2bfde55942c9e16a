// Stock allocations, table inv_alloc: pieces of an inventory item set aside
// for one job line, keyed "invencode|jobnum|line" with the line number
// zero-filled to at least three digits. The sum over an inventory code is
// the stock allocated and not yet issued.
//
// loadallocation replaces stored allocations by a list of "key=quantity"
// lines: with a job number the job's rows give way to the list; without one
// the list is every allocation there is, so rows it lacks are deleted. A
// list line whose key is taken (twice in the list, or stored for another
// job) is dropped alone (the table's log names it). It answers false when
// the rows to replace could not be read or a delete or update did not reach
// the server: the rest is not replaced then, and the log says what. From
// its first call the table discards write errors and, outside
// loadallocation, applies its changes 25 at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class invallocdefn {
 public:
  std::string invencode;
  std::string jobnum;
  std::string linenum;
  int32_t quantity = 0;
  std::string lastupdated;  // yymmddhhmmss

  void clear() { *this = invallocdefn(); }
  std::string makeInvenJobLineno() const;
  // The first three "|" fields; a missing field gives an empty text and the
  // line number keeps its zeros.
  void decodekey(const std::string& s);
};

class tzyinvalloc : public tmysqljartable {
 public:
  invallocdefn d;

  bool createinvalloctable(tMysqlJardatabase& db);
  // True when the table is open.
  bool openprimary(const std::string& databasename);
  bool opensecondary(const std::string& databasename);
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makeInvenJobLineno(); }
  [[nodiscard]] bool getself();
  std::string makekey2() { return d.jobnum; }
  [[nodiscard]] bool getself2();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();

  // The numbers of rows loaded (0 when the query failed).
  int32_t readinvencode(const std::string& pInvencode);
  int32_t readjobnum(const std::string& pJobnum);
  int32_t readallrecords();
  int32_t getallocated(const std::string& pInvencode);
  [[nodiscard]] bool loadallocation(const std::vector<std::string>& alloclist, const std::string& jobnum);

 private:
  // Adds one row for each "key=quantity" line; false when a line was not
  // stored for another reason than its key being taken.
  [[nodiscard]] bool addallocations(const std::vector<std::string>& lines, const std::string& stamp);
};

}  // namespace brevanth
