// Job locations: where and in which status each job was seen (machine, area,
// user), one row per event.
//
// Location key: the job number filled with "0" to twelve digits, then the
// date and time upper-cased and blank-filled or cut to twelve characters.
// When the order-status tracking had loaded its configuration at the moment
// the table opened, every new row is also handed to it
// (foundation/externaltrack.h), whatever the write's outcome. A year of
// history always stays: removebefore deletes only before a date more than
// 365 days ago, and readafter2 reads only after a date within 30 days.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class locationdefn {
 public:
  std::string locationkey;
  int32_t jobnum = 0;
  std::string datetime;  // yymmddhhmmss
  int32_t orderstatus = 0;
  std::string machine;
  std::string Area;
  std::string user;
  std::string Failstr;

  void clear() { *this = locationdefn(); }
  std::string makekey() const;
  // The eight fields joined by the system list separator; every field after
  // the first is quoted when it holds the separator.
  std::string makecsvline() const;
};

class tzylocation : public tmysqljartable {
 public:
  locationdefn d;
  bool ext_track = false;
  std::string url;
  std::string urluser;
  std::string urlpass;
  std::vector<std::string> queue;
  std::string locationip;
  std::string savesqlstr;

  bool createlocationtable(tMysqlJardatabase& db);
  // True when the table opened (TableOpen).
  bool openprimary(const std::string& database);
  bool altertable();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.makekey(); }
  [[nodiscard]] bool getself();

  // One event stamped now; the job number keeps its low 32 bits, an empty
  // machine is this computer's address. False on a closed table.
  [[nodiscard]] bool addlocation(int64_t jobnum, int32_t status, const std::string& machine, const std::string& area,
                   const std::string& user, const std::string& failmess);
  // The loads answer 0 or false also when the rows could not be read (the
  // error record says why).
  int32_t loadforaday(const std::string& ayymmdd);
  [[nodiscard]] bool readafter2(const std::string& ayymmddhhmmss);
  // False when the server did not take the delete; true also when the date
  // deletes nothing.
  [[nodiscard]] bool removebefore(const std::string& ayymmdd);
  int32_t getlastlocation(const std::vector<std::string>& jobnumlist) { return 0; }
};

}  // namespace brevanth
