/*
 * Keeps a log of stock movements in `inv_tx`, one row per movement, keyed by the upper-cased item
 * code followed by a twelve-character time stamp. adddata builds key and id in loadfields and
 * posts the row; if the key is already taken it tries once more with an earlier time. mapfields
 * does the reverse and splits a stored key into code and time. Movements can also be collected as
 * text lines that flushlog appends to a file in batches. openprimary widens older tables and turns
 * this text log off, so set_logging has to be called after it.
 */
#include "recordtables/tables/stocktrans.h"

#include <chrono>
#include <thread>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "foundation/qvrlib.h"
#include "foundation/timingslots.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

namespace {

// Room for the item code and the 12 characters of the stamp, which leaves 40 for the code.
constexpr int32_t kCodeWidth = 52;
constexpr int32_t kSupplierWidth = 16;
constexpr int32_t kTxidWidth = 42;
constexpr int32_t kColumns = 12;
constexpr size_t kStampLength = 12;
constexpr int kDuplicateEntry = 1062;  // the server's error number for a taken key

// Makes 11 columns with a TxId of 30 characters. That is below the 12 and 42 which openprimary
// asks for, so the first opening widens the table and adds Lineno.
const char* const kCreate =
    "CREATE TABLE `inv_tx` ("
    "`Code` VARCHAR(52) NOT NULL DEFAULT \"\","
    "`TxType` CHAR(1) NULL DEFAULT NULL,"
    "`TxNum` INT(10) NULL DEFAULT NULL,"
    "`Quantity` INT(10) NULL DEFAULT NULL,"
    "`NewLevel` INT(10) NULL DEFAULT NULL,"
    "`Cost` FLOAT NULL DEFAULT NULL,"
    "`Reference` VARCHAR(50) NULL DEFAULT NULL,"
    "`Supplier` VARCHAR(10) NULL DEFAULT NULL,"
    "`TxId` VARCHAR(30) NULL DEFAULT NULL,"
    "`Operator` VARCHAR(10) NULL DEFAULT NULL,"
    "`DateTime` VARCHAR(12) NULL DEFAULT NULL,"
    "PRIMARY KEY (`Code`),"
    "INDEX `Index 2` (`TxId`),"
    "INDEX `Index 3` (`TxNum`))";

std::string nowstamp() { return datetimetoyymmddhhmmss(Now()); }

bool endswithnocase(const std::string& text, const std::string& tail) {
  // The length is tested first, as the subtraction would wrap around for a text shorter than the
  // tail.
  return text.size() >= tail.size() && sametextignorecase(text.substr(text.size() - tail.size()), tail);
}

// The condition that picks the latest line of one item before a time: the
// item's code followed by exactly one time stamp, so that the lines of a
// longer code beginning with it are not taken.
std::string latestlinecondition(const std::string& code, const std::string& adate) {
  // Each underscore stands for exactly one character, so "AB" matches keys of 14 characters and
  // not those of "ABC". With the code equal, max(code) picks the latest stamp, because year-first
  // stamps sort by time.
  return "code=(select max(code) from `inv_tx` where (`code` like \"" + mysqllikeescape(uppercasestr(code)) +
         std::string(kStampLength, '_') + "\") and (`datetime` < " + zysqlliteral(adate) + "))";
}

}  // namespace

tzyinvtx::~tzyinvtx() {
  try {
    if (loglist) closelog();
  } catch (...) {
    // A destructor must not throw; the log file's append reports its own
    // failure, and the lines not written go with the object.
  }
}

namespace {

// Columns 8 and 10, the id and the time, are missing because both are derived: mapfields reads
// them itself and loadfields passes them separately.
constexpr tjarcolumn<invtxdefn> kInvtxColumnTable[] = {
    {0, &invtxdefn::keycode},
    {1, &invtxdefn::txtype},
    {2, &invtxdefn::Txnum},
    {3, &invtxdefn::Qty},
    {4, &invtxdefn::NewLevel},
    {5, &invtxdefn::Cost},
    {6, &invtxdefn::Reference},
    {7, &invtxdefn::Supplier},
    {9, &invtxdefn::OperatorID},
    {11, &invtxdefn::Linenum},
};

}  // namespace

bool tzyinvtx::createinvtxtable(tMysqlJardatabase& db) { return createzytable(*this, db, "inv_tx", kCreate); }

bool tzyinvtx::openprimary(const std::string& databasename) {
  open(databasename, "inv_tx", 0);
  codefieldlen = findcodefieldlen();
  supplierfieldlen = findsupplierfieldlen();
  if (TableOpen && (codefieldlen < kCodeWidth || numberoffields() < kColumns || zycolumnwidth(*this, 8) < kTxidWidth)) {
    altertable();
    close();
    open(databasename, "inv_tx", 0);
    // Measured again after the change, since mapfields compares key lengths with codefieldlen.
    codefieldlen = findcodefieldlen();
    supplierfieldlen = findsupplierfieldlen();
  }
  discarderrors = true;
  changeloglistflushsize = 10;
  setforlogging();
  lastprodcodeadded.clear();
  lastdatetimeadded.clear();
  writelogging = false;
  return TableOpen;
}

bool tzyinvtx::altertable() {
  codefieldlen = findcodefieldlen();
  supplierfieldlen = findsupplierfieldlen();
  std::vector<std::string> changes;
  if (codefieldlen < kCodeWidth) changes.push_back("Code=VARCHAR(52) NOT NULL");
  if (supplierfieldlen < kSupplierWidth) changes.push_back("Supplier=VARCHAR(16) NULL");
  // The id is cut to 42 characters; a narrower column would refuse it.
  if (zycolumnwidth(*this, 8) < kTxidWidth) changes.push_back("TxId=VARCHAR(42) NULL DEFAULT NULL");
  if (!changes.empty()) Amendfields(changes);
  return Addnewfield({"Lineno=INT(5) Null"}, false);
}

int32_t tzyinvtx::findcodefieldlen() { return zycolumnwidth(*this, 0); }

int32_t tzyinvtx::findsupplierfieldlen() { return zycolumnwidth(*this, 7); }

// An empty time is filled in d itself, so later calls give the same key. A search without a time
// therefore looks for the present second.
std::string tzyinvtx::makekey() {
  if (d.DateTime.empty()) d.DateTime = nowstamp();
  return uppercasestr(d.prodcode) + d.DateTime;
}

bool tzyinvtx::getself() {
  const std::string key = makekey();
  setkeys(key);
  const bool found = findkey();
  updatelogging("Get self " + key + " " + booltotruefalse(found), false);
  return found;
}

bool tzyinvtx::readdata() {
  starttick(21);
  readrecord();
  stoptick(21);
  starttick(22);
  mapfields();
  stoptick(22);
  starttick(23);
  stoptick(23);
  return true;
}

void tzyinvtx::mapfields() {
  jarreadcolumns(*this, d, kInvtxColumnTable);
  const size_t length = Utf8Length(d.keycode);
  // The last 12 characters are the stamp: "AB1250105093000" has 15, so the code is the first 3,
  // "AB1". A key of 12 characters or fewer gives an empty code.
  const size_t codelength = length > kStampLength ? length - kStampLength : 0;
  d.prodcode = Utf8Left(d.keycode, codelength);
  d.DateTime = Utf8Mid(d.keycode, codelength, kStampLength);
  // The time column, when filled, wins over the stamp cut from the key.
  const std::string stamp = getfield(10);
  if (!stamp.empty()) d.DateTime = stamp;
  const std::string s = zychartext(d.txtype) + inttostrsafe(d.Txnum);
  const std::string txidcolumn = getfield(8);
  if (codefieldlen > 0 && length == static_cast<size_t>(codefieldlen) && endswithnocase(txidcolumn, s)) {
    // The key filled its column and may have lost the end of the code: the
    // id keeps the whole code.
    d.prodcode = txidcolumn.substr(0, txidcolumn.size() - s.size());
    // Codes beginning with "L-" get back a last digit: "L-1.2" becomes "L-1.25" and "L-1.5"
    // becomes "L-1.50".
    if (d.prodcode.rfind("L-", 0) == 0) {
      if (endswithnocase(d.prodcode, ".0") || endswithnocase(d.prodcode, ".5")) {
        d.prodcode += "0";
      } else if (endswithnocase(d.prodcode, ".2") || endswithnocase(d.prodcode, ".7")) {
        d.prodcode += "5";
      }
    }
    // Has to follow the corrections to prodcode and DateTime, from which the key is built.
    d.keycode = makekey();
    d.txid = txidcolumn;
  } else {
    d.txid = d.prodcode + s;
  }
}

void tzyinvtx::loadfields() {
  const std::string p = uppercasestr(d.prodcode);
  // A time set by the caller is kept. Otherwise the present second is used, and a second line for
  // the same item within it waits for a new stamp, as both would get the same key.
  if (d.DateTime.empty()) {
    d.DateTime = nowstamp();
    // Keys are upper-cased, so codes differing in case would share a key.
    if (p == uppercasestr(lastprodcodeadded) && d.DateTime == lastdatetimeadded) {
      std::this_thread::sleep_for(samesecondwait);
      d.DateTime = nowstamp();
    }
  }
  d.keycode = p + d.DateTime;
  // The id is code, type and number: code "AB1", type S and number 17 give "AB1S17".
  d.txid = Utf8Left(p + uppercasestr(zychartext(d.txtype)) + inttostrsafe(d.Txnum), kTxidWidth);
  jarwritecolumns(*this, d, kInvtxColumnTable, {{8, d.txid}, {10, d.DateTime}});
}

void tzyinvtx::watchrefusals() {
  // Each dataset is hooked once; hooking it again would chain the handler to itself.
  if (!cds || cds.get() == watched_) return;
  auto previous = cds->OnReconcileError;
  cds->OnReconcileError = [this, previous](TClientDataSet& c, const EDatabaseError& e, TUpdateKind kind,
                                           TReconcileAction& action) {
    lastrefusalcode_ = e.ErrorCode();
    lastrefusal_ = e.Message();
    // The earlier handler still runs and decides the action; this one only notes the error for
    // keytaken.
    if (previous) previous(c, e, kind, action);
  };
  watched_ = cds.get();
}

// A taken key can show in the database layer's own error or in the server's refusal, so both are
// looked at.
bool tzyinvtx::keytaken() {
  if (posignorecase("Key violat", zylayererror()) > 0) return true;
  return lastrefusalcode_ == kDuplicateEntry || posignorecase("Duplicate entry", lastrefusal_) > 0;
}

bool tzyinvtx::adddata() {
  watchrefusals();
  if (!setupdatemode(false)) return false;
  // The line number comes from settxlinenum and replaces whatever d held.
  d.Linenum = txlinenum;
  loadfields();
  // Noted after loadfields, which compares the new line with the one before it and settles the
  // time.
  lastprodcodeadded = d.prodcode;
  lastdatetimeadded = d.DateTime;
  bool result = true;
  if (d.prodcode.empty()) {
    // Nothing to store: the insert is abandoned.
    try {
      cds->Cancel();
    } catch (...) {
      // An insert that cannot be cancelled stores nothing either: no row
      // is posted, and the next open reads the table afresh.
    }
    updatemode = '0';
  } else {
    // Cleared so that the refusal of an earlier row is not taken for this one.
    lastrefusalcode_ = 0;
    lastrefusal_.clear();
    result = writerecord();
    if (!result) {
      updatelogging("Add " + d.prodcode + " " + zychartext(d.txtype) + " " + d.txid + " " + d.DateTime + " " +
                        zylayererror(),
                    false);
      if (keytaken()) {
        // Another line of the item holds this second: two seconds earlier.
        d.DateTime = datetimetoyymmddhhmmss(yymmddhhmmsstodatetime(d.DateTime) - 2.0 / 86400.0);
        result = setupdatemode(false);
        if (result) {
          loadfields();
          result = writerecord();
        }
      }
    }
  }
  if (writelogging) writetolog();
  return result;
}

bool tzyinvtx::updatedata() {
  bool result = setupdatemode(true);
  if (result) {
    loadfields();
    discarderrors = true;
    result = writerecord();
  }
  updatelogging("Update " + d.keycode + " " + booltotruefalse(result), false);
  return result;
}

void tzyinvtx::settxlinenum(int32_t anum) {
  if (anum == lasttxnum) {
    ++txlinenum;
  } else {
    txlinenum = 1;
    lasttxnum = anum;
  }
}

bool tzyinvtx::loadlasttxforitem(const std::string& Acode, const std::string& adate) {
  return runsql("SELECT * FROM `inv_tx` WHERE " + latestlinecondition(Acode, adate));
}

bool tzyinvtx::loadlasttxforitems(const std::vector<std::string>& codes, const std::string& adate) {
  // Without codes the WHERE would have no condition, so no query is run.
  if (codes.empty()) return false;
  std::string sql = "SELECT * FROM `inv_tx` WHERE ";
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i) sql += " or ";
    sql += latestlinecondition(codes[i], adate);
  }
  return runsql(sql);
}

void tzyinvtx::set_logging(const std::string& alogname, int32_t alogflushcount) {
  logname = alogname;
  logflushcount = alogflushcount;
  // Starts a new list; lines still waiting in an old one are dropped, so call forceflushlog first
  // to keep them.
  loglist = std::make_unique<std::vector<std::string>>();
  writelogging = true;
}

void tzyinvtx::writetolog() {
  if (logname.empty() || d.OperatorID == "ZUVO" || d.OperatorID == "TQX") return;
  if (!loglist) return;
  const StringList fields = {d.prodcode,
                             zychartext(d.txtype),
                             inttostrsafe(d.Txnum),
                             inttostrsafe(d.Qty),
                             d.DateTime,
                             dotdecimal(floattostr2dp(d.Cost)),
                             d.Supplier,
                             inttostrsafe(d.Linenum)};
  // The cost is written with a decimal point, so that it is not split where the list separator is
  // a comma.
  loglist->push_back(joindelimited(fields, qvrlib().sysformatsettings.ListSeparator));
  flushlog();
}

void tzyinvtx::flushlog() {
  if (!loglist || !writelogging) return;
  // With a count of 5 the fifth line triggers the append; with 0 nothing is held back.
  if (static_cast<int32_t>(loglist->size()) < logflushcount) return;
  // A failed append loses these lines (recorded as a file error); the table
  // keeps the transactions.
  zyappendlines(*this, *loglist, logname);
  loglist->clear();
}

void tzyinvtx::forceflushlog() {
  // With a count of 0 lines are not held back, so none are waiting.
  if (logflushcount == 0) return;
  const int32_t saved = logflushcount;
  logflushcount = 0;
  flushlog();
  logflushcount = saved;
}

void tzyinvtx::closelog() {
  // The flush must come before writelogging is switched off, because flushlog does nothing once it
  // is false.
  logflushcount = 0;
  flushlog();
  loglist.reset();
  writelogging = false;
}

}  // namespace brevanth
