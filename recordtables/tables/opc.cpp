/*
 * Keeps the inv_opc cross-references and answers look-ups in both directions. Single look-ups put
 * the code in d, search the loaded rows by a normalised key and read the row found back into d, so
 * d changes with each successful one. The bulk selections, and the fallback in readinvencode, run
 * a statement whose rows take the place of those loaded.
 */
#include "recordtables/tables/opc.h"

#include "foundation/conversions.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

constexpr tjarcolumn<invopcdefn> kOPCColumnTable[] = {
    {0, &invopcdefn::OPCcode},
    {1, &invopcdefn::OPCForm},
    {2, &invopcdefn::InvheaderKey},
    {3, &invopcdefn::OPCSource},
};

}  // namespace

bool tzyinvOPC::createinvopctable(tMysqlJardatabase& db) {
  return createzytable(*this, db, "inv_opc",
                       "CREATE TABLE `inv_opc` (`OPC` VARCHAR(20) NULL,`Form` CHAR(1) NULL,`Keyval` VARCHAR(40) "
                       "NULL,`Source` VARCHAR(40) NULL,PRIMARY KEY (`OPC`),INDEX `Index 2` (`Keyval`))");
}

bool tzyinvOPC::openprimary(const std::string& databasename) {
  open(databasename, "inv_opc", 0);
  return TableOpen;
}

bool tzyinvOPC::opensecondary(const std::string& databasename) {
  // Set before the open so that it already applies to the rows this open loads.
  limitcount = -1;
  open(databasename, "inv_opc", 2);
  return TableOpen;
}

// Only the search key is trimmed and put in upper case; loadfields writes d.OPCcode as it stands.
std::string tzyinvOPC::makekey() { return trimstr(uppercasestr(d.OPCcode)); }

std::string tzyinvOPC::makekey2() { return trimstr(uppercasestr(d.InvheaderKey)); }

bool tzyinvOPC::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyinvOPC::getself2() {
  // The key is an inventory code, so the object must have been opened with opensecondary.
  setkeys(makekey2());
  return findkey();
}

bool tzyinvOPC::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzyinvOPC::mapfields() {
  jarreadcolumns(*this, d, kOPCColumnTable);
}

void tzyinvOPC::loadfields() {
  jarwritecolumns(*this, d, kOPCColumnTable);
}

bool tzyinvOPC::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  const bool result = zywriterow(*this);
  if (!result) updatelogging("Add " + d.OPCcode + " " + zylayererror(), false);
  return result;
}

bool tzyinvOPC::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

void tzyinvOPC::findinvencodeforopc(const std::string& acode, std::string& result) {
  // The result is cleared before acode is used, so the two must not be the same string.
  result.clear();
  d.OPCcode = acode;
  if (!getself()) return;
  readdata();
  result = d.InvheaderKey;
}

void tzyinvOPC::readinvencode(const std::string& aOPC, std::string& result) {
  result.clear();
  d.OPCcode = aOPC;
  if (getself()) {
    readdata();
    // readdata has replaced d.OPCcode with the stored spelling, so this compares the row with the
    // request: ab12 may find AB12 through the upper-case key, but is not accepted.
    if (d.OPCcode == aOPC) result = d.InvheaderKey;
  }
  if (!result.empty()) return;
  if (runsql("select * from `inv_opc` where `opc` = " + zysqlliteral(aOPC)) && numberofrecords() > 0) {
    gotofirst();
    readdata();
    // Checked again because the server's comparison may ignore letter case too; only the first row
    // returned is considered.
    if (d.OPCcode == aOPC) result = d.InvheaderKey;
  }
}

void tzyinvOPC::findOPCcode(const std::string& acode, std::string& result) {
  result.clear();
  d.InvheaderKey = acode;
  if (getself2() && searchkey()) {
    readdata();
    result = d.OPCcode;
  }
}

bool tzyinvOPC::readopcforlens(const std::string& acode, const std::string& aformid) {
  // Form L and code 123 search for the prefix L-123, which L-1234 matches as well. True means the
  // statement ran, even if it found no rows.
  return runsql("select * from `inv_opc` where `keyval` like " + zysqllikeprefix(aformid + "-" + acode));
}

bool tzyinvOPC::readopcforlenscode(const std::string&, int32_t, int32_t, int32_t) { return false; }

int32_t tzyinvOPC::readallopcrecords() {
  if (!runsql("select * from `inv_opc`")) return 0;
  return numberofrecords();
}

int32_t tzyinvOPC::loadin(const std::string& column, const std::vector<std::string>& codes) {
  // An empty IN list is not valid SQL, so nothing is sent and the loaded rows stay as they were.
  if (codes.empty()) return 0;
  // The column name is not escaped, so it must be a fixed name, as both callers pass.
  if (!runsql("select * from `inv_opc` where `" + column + "` in " + zysqlinlist(codes))) return 0;
  return numberofrecords();
}

int32_t tzyinvOPC::readopcfromlist(const std::vector<std::string>& codes) { return loadin("Keyval", codes); }

int32_t tzyinvOPC::readopcs(const std::vector<std::string>& codes) { return loadin("OPC", codes); }

}  // namespace brevanth
