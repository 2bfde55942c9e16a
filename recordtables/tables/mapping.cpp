/*
 * Keeps pairs of internal and external codes and translates either way. The record methods build
 * both codes from their parts, refuse a pair whose external code is already there and write the
 * rest through adddata. The find methods position the cursor, read the row into d and accept it
 * only if its code really matches. All of them use d as working space, so its earlier content is
 * lost.
 */
#include "recordtables/tables/mapping.h"

#include "foundation/conversions.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

constexpr tjarcolumn<zymappingdefn> kMappingColumnTable[] = {
    {0, &zymappingdefn::internalcode},
    {1, &zymappingdefn::externalcode},
    {2, &zymappingdefn::mappingtype},
    {3, &zymappingdefn::notes},
};

}  // namespace

// The primary key on externalcode allows one row for each external code, while an internal code
// may appear in many.
bool tzymapping::createmappingtable(tMysqlJardatabase& db) {
  std::string sql = "CREATE TABLE `mappings` (";
  addvarcharcolumn(sql, "internalcode", 50);
  sql += "`externalcode` VARCHAR(50) NOT NULL DEFAULT \"\",";
  addcharcolumn(sql, "mappingtype", 1);
  addvarcharcolumn(sql, "notes", 255);
  sql += "PRIMARY KEY (`externalcode`), INDEX `Index 2` (`internalcode`))";
  return createzytable(*this, db, "mappings", sql);
}

bool tzymapping::openprimary(const std::string& database) {
  open(database, "mappings", 0);
  // Set without looking at the outcome: it tells which of the two ways of opening was used last,
  // not whether the table is open.
  primaryopened = true;
  return TableOpen;
}

bool tzymapping::opensecondary(const std::string& database) {
  open(database, "mappings", 1);
  primaryopened = false;
  return TableOpen;
}

bool tzymapping::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzymapping::mapfields() {
  jarreadcolumns(*this, d, kMappingColumnTable);
}

void tzymapping::loadfields() {
  jarwritecolumns(*this, d, kMappingColumnTable);
}

bool tzymapping::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzymapping::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

bool tzymapping::getself() {
  setkeys(makekey());
  return findkey();
}

int32_t tzymapping::loadall() {
  // The limit is changed for this one statement and put back before the result is looked at, so a
  // failed query does not leave it altered.
  const int32_t saved = limitcount;
  limitcount = -1;
  const bool read = zyrunsql(*this, "select * from `mappings`");
  limitcount = saved;
  return read ? numberofrecords() : 0;
}

std::string tzymapping::findexternalmapping(const std::string& ainternal) {
  d.clear();
  setkeys(ainternal);
  // The row under the cursor is compared below; a search that could not
  // be made leaves rows that are no answer.
  if (!findkey() && rowsstale()) return {};
  readdata();
  // Case is ignored, and a neighbouring row gives an empty text. That row stays in d, so use the
  // answer rather than d.
  return sametextignorecase(d.internalcode, ainternal) ? d.externalcode : std::string();
}

std::string tzymapping::findinternalmapping(const std::string& aexternal) {
  d.clear();
  if (!searchkey(2, aexternal) && rowsstale()) return {};
  readdata();
  return sametextignorecase(d.externalcode, aexternal) ? d.internalcode : std::string();
}

bool tzymapping::recordmapping(const std::string& externallens, const std::string& externalcoat,
                               const std::string& internallens, const std::string& internalcoat,
                               const std::string& alensdescrip, const std::string& acoatdescrip) {
  if (externallens.empty() || internallens.empty()) return false;
  // A code that maps to itself is not stored. Coats may be empty, but lens codes may not.
  if (externallens == internallens && externalcoat == internalcoat) return false;
  d.clear();
  // Lens L1 with coat C2 becomes L1+C2; without a coat it is just L1. It is set before getself
  // because d is otherwise empty and the key is made from it.
  d.externalcode = externalcoat.empty() ? externallens : externallens + "+" + externalcoat;
  // An existing mapping is left as it is, so false can mean already known as well as not written.
  if (getself()) return false;
  d.internalcode = internalcoat.empty() ? internallens : internallens + "+" + internalcoat;
  d.mappingtype = U'P';
  d.notes = acoatdescrip.empty() ? alensdescrip : alensdescrip + "+" + acoatdescrip;
  return adddata();
}

bool tzymapping::recordopcmapping(const std::string& internallens, const std::string& externallens,
                                  const std::string& pnotes) {
  // The internal code comes first in this method, the reverse of recordmapping; swapped arguments
  // would store the pair backwards without an error.
  if (internallens.empty() || externallens.empty() || internallens == externallens) return false;
  d.clear();
  d.externalcode = externallens;
  if (getself()) return false;
  d.internalcode = internallens;
  d.mappingtype = U'O';
  d.notes = pnotes;
  return adddata();
}

}  // namespace brevanth
