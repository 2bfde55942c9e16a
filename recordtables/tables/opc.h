// The OPC cross-references, table inv_opc: the code a supplier prints on a
// packet (the OPC code, the key) to the laboratory's inventory code, with
// the item's form letter ("L" lens, "C" contact lens) and where the
// reference came from. One OPC code points to one inventory code; an
// inventory code may have several OPC codes.
//
// The owner keeps two objects: one opened with openprimary (OPC order) for
// look-ups by OPC code, one with opensecondary (inventory-code order, every
// row) for findOPCcode and getself2.
//
// Codes reach SQL as escaped literals; an IN list holds each code as it
// arrives, quotes and all, so a code can never end the list early.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class invopcdefn {
 public:
  std::string OPCcode;
  char32_t OPCForm = 0;
  std::string InvheaderKey;
  std::string OPCSource;

  void clear() { *this = invopcdefn(); }
};

class tzyinvOPC : public tmysqljartable {
 public:
  invopcdefn d;

  bool createinvopctable(tMysqlJardatabase& db);
  // True when the table is open.
  bool openprimary(const std::string& databasename);
  bool opensecondary(const std::string& databasename);
  void cleardata() { d.clear(); }
  std::string makekey();
  std::string makekey2();
  [[nodiscard]] bool getself();
  [[nodiscard]] bool getself2();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();

  // The inventory code of an OPC code (any letter case); empty when none.
  void findinvencodeforopc(const std::string& acode, std::string& result);
  // As findinvencodeforopc, but only a row whose OPC code is exactly aOPC
  // counts; falls back to asking the server, which leaves the loaded rows
  // those of that query.
  void readinvencode(const std::string& aOPC, std::string& result);
  // An OPC code of an inventory code; empty when none.
  void findOPCcode(const std::string& acode, std::string& result);
  // The references whose inventory code begins with aformid + "-" + acode.
  [[nodiscard]] bool readopcforlens(const std::string& acode, const std::string& aformid);
  [[nodiscard]] bool readopcforlenscode(const std::string& acode, int32_t adia, int32_t asph, int32_t acyl);
  // The numbers of rows loaded; 0 for an empty list or a failed query.
  int32_t readallopcrecords();
  int32_t readopcfromlist(const std::vector<std::string>& codes);
  int32_t readopcs(const std::vector<std::string>& codes);

 private:
  int32_t loadin(const std::string& column, const std::vector<std::string>& codes);
};

}  // namespace brevanth
