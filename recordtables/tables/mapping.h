// The mappings table: product codes of outside parties mapped to the
// laboratory's own codes, keyed by the outside code.
//
// Kinds: "P" lens (or lens "+" coating) pairs recorded from outside orders,
// "O" lens codes of outside orders. The owner keeps two objects: one opened
// with openprimary, ordered by the laboratory's code, for findexternalmapping;
// one opened with opensecondary, ordered by the outside code, for
// findinternalmapping and the two record operations, which look a mapping up
// among the loaded rows before adding it.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class zymappingdefn {
 public:
  std::string internalcode;
  std::string externalcode;
  char32_t mappingtype = U' ';
  std::string notes;

  void clear() { *this = zymappingdefn(); }
};

class tzymapping : public tmysqljartable {
 public:
  zymappingdefn d;
  bool primaryopened = false;

  bool createmappingtable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool opensecondary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.externalcode; }
  [[nodiscard]] bool getself();
  // Every row, without the row limit; the number of rows (0 when they
  // could not be read). The look-ups answer empty when their search could
  // not be made.
  int32_t loadall();

  std::string findexternalmapping(const std::string& ainternal);
  std::string findinternalmapping(const std::string& aexternal);
  // False when a code is missing, the pairs are the same, the outside code
  // is already mapped, or the row did not reach the server.
  [[nodiscard]] bool recordmapping(const std::string& externallens, const std::string& externalcoat,
                     const std::string& internallens, const std::string& internalcoat,
                     const std::string& alensdescrip, const std::string& acoatdescrip);
  [[nodiscard]] bool recordopcmapping(const std::string& internallens, const std::string& externallens,
                                      const std::string& pnotes);
};

}  // namespace brevanth
