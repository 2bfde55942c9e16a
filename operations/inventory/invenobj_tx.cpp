// tInvenObj: transaction numbers, the common steps of a stock movement, the
// counts, receipts, adjustments, rejects, orders and cost changes, the
// clearing of uncounted items and the action dispatcher.
#include <algorithm>
#include <chrono>
#include <exception>
#include <set>
#include <thread>

#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/listfiles.h"
#include "foundation/processes.h"
#include "operations/inventory/invenobj.h"
#include "operations/inventory/stocklock.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

// Changes stock items and records each movement as a line in inv_tx. AddTx and AddSFTx make an
// item code, and AddTxcode reads or adds the item and picks the action. A movement takes the
// stocklock, which loads the server's row into the shared header's d, then writes the line and the
// item row and commits; leaving before the commit rolls both back. The transaction number travels
// by reference, so one drawn from the counter serves the caller's later movements too. Failures
// are not returned but logged in Txerrlog. ClearUncounted sets items without a recent count to
// zero through the same count path.
int64_t tInvenObj::findnexttxnum() {
  if (!QVRDataModule) return 0;
  return QVRDataModule->takecounter("NextInvennum", " setting next tx num");
}

// A header already on this code, in either case, is not read again, so repeated movements on one
// item save the query.
void tInvenObj::maketxcurrent(const std::string& code, int32_t matchlength) {
  tzyinvheader* h = zyinvheaderobj();
  // A read that fails here is logged; the movement's own read under the
  // item's lock decides whether the row is there.
  if (h && !sametextignorecase(h->d.code, code)) (void)readinvenheader("", "", code, "", matchlength);
}

// A number of 1 or more from the caller is kept, which lets several movements share it. False
// means the counter gave none, and the movement must not go on.
bool tInvenObj::ensuretxnum(int64_t& txnum) {
  if (txnum < 1) txnum = findnexttxnum();
  return txnum >= 1;
}

// addednote_ is empty except while AddTxcode runs an action on an item it has just added.
void tInvenObj::addtxerror(const std::string& line) {
  Txerrlog.push_back(DateTimeToStr(Now()) + " " + getlocalip() + " " + addednote_ + line);
}

std::string tInvenObj::txerrortail(const std::string& errorcode, const std::string& prodcode, char32_t txtype,
                                   int64_t txnum, int32_t qty, int32_t newlevel, const std::string& reference) {
  return " " + errorcode + " " + prodcode + " " + zychartext(txtype) + " " + int64tostrsafe(txnum) + " " +
         inttostrsafe(qty) + " " + inttostrsafe(newlevel) + " " + reference;
}

bool tInvenObj::writetx(int64_t txnum, const std::string& prodcode, char32_t txtype, int32_t qty, int32_t newlevel,
                        double cost, const std::string& supplier, const std::string& reference,
                        const std::string& stamp, const std::string& errorcode) {
  tzyinvtx* t = zyinvtxobj();
  bool written = false;
  if (t) {
    t->settxlinenum(static_cast<int32_t>(txnum));
    t->cleardata();
    t->d.prodcode = prodcode;
    t->d.txtype = txtype;
    t->d.Txnum = static_cast<int32_t>(txnum);
    t->d.Qty = qty;
    t->d.NewLevel = newlevel;
    t->d.DateTime = stamp;
    t->d.Cost = cost;
    t->d.Reference = reference;
    t->d.Supplier = supplier;
    t->d.OperatorID = Operatorid;
    // adddata may change d, so the second try starts again from this copy.
    const invtxdefn row = t->d;
    // A line the server refuses (another line of the item took its second,
    // even after the table's own move) is tried once more after txretrywait.
    for (int attempt = 0; attempt < 2 && !written; ++attempt) {
      if (attempt > 0) {
        std::this_thread::sleep_for(txretrywait);
        t->d = row;
        // The second try needs a new time, since the first one's second may be taken; overridetime
        // goes before the clock. An empty stamp stays empty.
        t->d.DateTime = stamp.empty() ? std::string() : (t->overridetime.empty() ? datetimetoyymmddhhmmss(Now()) : t->overridetime);
      }
      try {
        written = t->adddata();
      } catch (const std::exception&) {
        written = false;
      }
    }
  }
  if (!written) addtxerror(zylayererror() + txerrortail(errorcode, prodcode, txtype, txnum, qty, newlevel, reference));
  return written;
}

// A write can fail by returning false or by throwing; both end as one log line and a false result.
bool tInvenObj::writerow(const std::string& table, const std::function<bool()>& write,
                         const std::string& errortail) {
  std::string why;
  try {
    if (write()) return true;
    why = zylayererror();
  } catch (const std::exception& e) {
    why = e.what();
  }
  addtxerror(table + " write: " + why + errortail);
  return false;
}

bool tInvenObj::writeheldrow(const std::string& errortail) {
  tzyinvheader& h = *zyinvheaderobj();
  return writerow("inv_header", [&]() { return h.updatedata(); }, errortail);
}

// The item row goes first and the commit last, so line and level are stored together or not at
// all. After a false the caller need only return: the destructor of held rolls back. Pass
// writeitem as false when the row has been written already, as countheld does.
bool tInvenObj::commitmovement(stocklock& held, bool writeitem, const std::string& errortail,
                               consignmentlock* nested) {
  if (writeitem && !writeheldrow(errortail)) return false;
  if (held.commit(nested)) return true;
  addtxerror(held.error() + errortail);
  return false;
}

void tInvenObj::simpletx(int64_t& txnum, const std::string& code, char32_t txtype, int32_t qty, double cost,
                         const std::string& reference, const std::string& supplier, bool setstamp,
                         int32_t matchlength, const std::string& errorcode) {
  tzyinvheader* hp = zyinvheaderobj();
  if (!hp) return;
  maketxcurrent(code, matchlength);
  if (!ensuretxnum(txnum)) {
    addtxerror("no transaction number " + errorcode + " " + code + " " + zychartext(txtype));
    return;
  }
  tzyinvheader& h = *hp;
  stocklock held(h, zyinvtxobj(), code);
  if (!held.ok()) {
    addtxerror(held.error() + txerrortail(errorcode, code, txtype, txnum, qty, 0, reference));
    return;
  }
  // The level must be read after the lock is taken: the stocklock has just replaced d with the
  // server's row, and what maketxcurrent loaded may be older.
  const int32_t level = h.d.currlevel;
  int32_t newlevel = level;
  double txcost = h.d.Supplier1cost;
  // From a level of 10, R with 5 stores 15 and J with 3 stores 7. P and A change only a cost, so
  // their line carries quantity 0 and the level as it was. Any other type, such as O, changes
  // nothing on the item: an order of 20 gives a line with quantity 20 and level 10. Only P and A
  // use the cost passed in; the others record Supplier1cost.
  switch (txtype) {
    case U'R':
      newlevel = level + qty;
      h.d.currlevel = newlevel;
      h.d.ZeroCounted = false;
      break;
    case U'J':
      newlevel = level - qty;
      h.d.currlevel = newlevel;
      break;
    case U'P':
      txcost = cost;
      h.d.Supplier1cost = cost;
      qty = 0;
      break;
    case U'A':
      txcost = cost;
      h.d.CalcAveragecost = cost;
      qty = 0;
      break;
    default:
      break;
  }
  // Returning here leaves held uncommitted, and its destructor puts the server's values back into
  // d, undoing the changes made above.
  if (!writetx(txnum, code, txtype, qty, newlevel, txcost, supplier, reference,
               setstamp ? datetimetoyymmddhhmmss(Now()) : std::string(), errorcode))
    return;
  commitmovement(held, true, txerrortail(errorcode, code, txtype, txnum, qty, newlevel, reference));
}

void tInvenObj::Setstockreceipt(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                                const std::string& supplier) {
  simpletx(txnum, code, U'R', qty, 0, reference, supplier, false, kFamilyMatch, "RC");
}

// Stored with the receipt's type R, so only the reference or supplier can tell the two apart in
// inv_tx; "ADJ" appears just in the error log. A negative quantity lowers the level.
void tInvenObj::Setstockadjust(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                               const std::string& supplier) {
  simpletx(txnum, code, U'R', qty, 0, reference, supplier, false, kFamilyMatch, "ADJ");
}

// The quantity is given as a positive number and taken off the level. findissues adds these J
// lines to the issues.
void tInvenObj::Setstockreject(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                               const std::string& supplier) {
  simpletx(txnum, code, U'J', qty, 0, reference, supplier, true, static_cast<int32_t>(code.size()), "RJ");
}

// Only records the order: the level stays until a receipt. The O line also restarts the sums of
// findissues and findissuestolist.
void tInvenObj::Setstockorder(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                              const std::string& supplier) {
  simpletx(txnum, code, U'O', qty, 0, reference, supplier, true, kFamilyMatch, "OR");
}

void tInvenObj::Setstockcost(int64_t& txnum, const std::string& code, double cost, const std::string& reference,
                             const std::string& supplier) {
  simpletx(txnum, code, U'P', 0, cost, reference, supplier, true, kFamilyMatch, "CO");
}

void tInvenObj::Setaveragestockcost(int64_t& txnum, const std::string& code, double cost,
                                    const std::string& reference, const std::string& supplier) {
  simpletx(txnum, code, U'A', 0, cost, reference, supplier, true, kFamilyMatch, "AC");
}

// stockchanged tells the caller whether a new level was really stored: cleared first, set by
// countheld once the row is written, and cleared again if the commit fails.
void tInvenObj::Setstockcount(int64_t& txnum, const std::string& code, int32_t count, std::string reference,
                              std::string supplier, int32_t matchlength) {
  stockchanged = false;
  tzyinvheader* hp = zyinvheaderobj();
  if (!hp) return;
  maketxcurrent(code, matchlength);
  tzyinvheader& h = *hp;
  stocklock held(h, zyinvtxobj(), code);
  if (!held.ok()) {
    addtxerror(held.error() + txerrortail("SC", code, U'C', txnum, count, count, reference));
    return;
  }
  if (countheld(txnum, code, count, reference, supplier) &&
      !commitmovement(held, false, txerrortail("SC", code, U'C', txnum, count, count, reference)))
    stockchanged = false;
}

// The count of Setstockcount on the item row held in the header's d.
bool tInvenObj::countheld(int64_t& txnum, const std::string& code, int32_t count, std::string reference,
                          std::string supplier) {
  tzyinvheader& h = *zyinvheaderobj();
  // A count equal to the level succeeds without a line and leaves stockchanged false. A supplier
  // starting with "@" forces the line even then.
  if (h.d.currlevel == count && !asciistartsnocase(supplier, "@")) return true;
  if (!ensuretxnum(txnum)) {
    addtxerror("no transaction number SC " + code + " C");
    return false;
  }
  oldstock = h.d.currlevel;
  // The supplier column of a count line holds the level before the count, followed by any note in
  // square brackets.
  std::string field = inttostrsafe(oldstock);
  bool noted = false;
  auto note = [&]() {
    supplier = supplier.empty() ? supplier : supplier.substr(1);
    field += "[" + supplier + "]";
    noted = true;
  };
  if (sameprefixignorecase("@~", supplier)) {
    supplier = supplier.substr(1);
    note();
  }
  // The mark is cut off and the rest becomes the note: with an old level of 12, "~AB" gives
  // "12[AB]", and so does "@AB" on the next line.
  if (asciistartsnocase(supplier, "~")) note();
  if (asciistartsnocase(supplier, "@")) note();
  // An unmarked supplier goes in front of the reference instead: "AB" and "Count" give "AB|Count".
  // A reference that already starts with it is left alone, so it is not put there twice.
  if (!noted && !supplier.empty() && !asciistartsnocase(reference, supplier)) reference = supplier + "|" + reference;
  if (!writetx(txnum, code, U'C', count, count, h.d.Supplier1cost, field, reference, datetimetoyymmddhhmmss(Now()),
               "SC"))
    return false;
  h.d.ZeroCounted = count == 0;
  h.d.Lastcounted = getyymmdd(Now());
  h.d.currlevel = count;
  // The overstock is part of the total and cannot exceed it: with 6 in overstock a count of 4
  // lowers it to 4, while a count of 10 leaves it at 6. Without a bin there is no overstock.
  if (h.d.Overstockbin.empty())
    h.d.Overstocklevel = 0;
  else if (count < h.d.Overstocklevel)
    h.d.Overstocklevel = count;
  if (!writeheldrow(txerrortail("SC", code, U'C', txnum, count, count, reference))) return false;
  stockchanged = true;
  return true;
}

// Lists the items that have stock but no C line since startdate, and sets them to 0 only when the
// program was started with the UPDATE parameter. The list is written in both cases, with the
// levels from before the clearing.
void tInvenObj::ClearUncounted(const std::string& startdate, const std::string& codeprefix) {
  tzyinvtx* t = zyinvtxobj();
  tzyinvheader* h = zyinvheaderobj();
  if (!t || !h) return;
  const bool clearing = cmdlineparampresent("UPDATE");
  std::string sql = "Select * FROM inv_tx WHERE TXType = \"C\" and datetime >= " + zysqlliteral(startdate + "000000");
  if (!codeprefix.empty()) sql += " and CODE like " + zysqllikeprefix(codeprefix);
  // A read that failed is no "nothing counted" nor "no items": the report
  // would be wrong and counted items cleared. Both are read from the server,
  // not answered by rows loaded before: a count made since must be seen.
  std::string why;
  t->repeatlastsql = true;
  try {
    if (!t->runsql(sql)) why = zylayererror();
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (!why.empty()) {
    addtxerror("inv_tx read: " + why + " CU " + codeprefix);
    return;
  }
  std::set<std::string> counted;
  for (bool more = t->gotofirst(); more; more = t->gotonext()) {
    t->readdata();
    const std::string& k = t->d.keycode;
    // The key is the item code followed by a 12-character stamp: "ABC240301101500" leaves "ABC".
    // Upper case on both sides makes the lookup below ignore case.
    counted.insert(uppercasestr(k.size() > 12 ? k.substr(0, k.size() - 12) : std::string()));
  }
  std::string items = "select * from inv_header";
  if (!codeprefix.empty()) items += " where code like " + zysqllikeprefix(codeprefix);
  StringList report, codes;
  h->repeatlastsql = true;
  if (!runheadersql(items, false)) {
    addtxerror("inv_header read: " + zylayererror() + " CU " + codeprefix);
    return;
  }
  for (bool more = h->gotofirst(); more; more = h->gotonext()) {
    h->readdata();
    // Only a level of exactly 0 is passed over; a negative one is listed and cleared too.
    if (counted.count(uppercasestr(h->d.code)) || h->d.currlevel == 0) continue;
    codes.push_back(h->d.code);
    std::string line;
    for (const std::string& f : {h->d.code, h->d.description, inttostrsafe(h->d.currlevel),
                                 floattostr2dp(h->d.currlevel * h->d.Supplier1cost)})
      appenddelimitedfield(line, f, ',');
    report.push_back(line);
  }
  std::sort(codes.begin(), codes.end());
  // The counts wait until the walk is over because Setstockcount moves the same header object and
  // changes its loaded rows.
  if (clearing) {
    // Starts at 0 so that the first count draws a number and the following ones share it.
    int64_t txnum = 0;
    for (const std::string& code : codes) Setstockcount(txnum, code, 0, "Clear Uncounted", "", kFamilyMatch);
  }
  if (!savelisttofile(report, zyfilesfolder + "clearuncounted.csv"))
    addtxerror("clearuncounted.csv not written to " + zyfilesfolder);
}

namespace {

// The action's name in a failure line.
std::string actionname(int32_t actionid) {
  switch (actionid) {
    case ActionStockcount:
    case ActionStockcount2: return "count";
    case ActionStockreceipt: return "receipt";
    case ActionStockcost: return "cost";
    case ActionAddOPCRecord: return "OPC code";
    case ActionTriggerlevel: return "trigger level";
    case ActionBin: return "bin";
    case ActionStockissue:
    case ActionStockissue2: return "issue";
    case ActionMaxlevel: return "maximum level";
    case ActionPicklevel: return "pick level";
    case ActionOverstocklevel: return "overstock level";
    case ActionOverstockbin: return "overstock bin";
    case ActionAveragestockcost: return "average cost";
    case ActionTransfertoOverstock: return "transfer to overstock";
    case ActionTransfertoPick: return "transfer to pick";
    case ActionStockorder: return "order";
    default: return "action " + std::to_string(actionid);
  }
}

}  // namespace

// The value comes as text and each action reads it its own way: a whole number for quantities, a
// decimal for costs, the text itself for bins. passvalue matters to issues alone.
void tInvenObj::AddTxcode(int64_t& txnum, const std::string& code, const std::string& subdescrip,
                          const std::string& value, const std::string& reference, const std::string& supplier,
                          int32_t actionid, const std::string& proddescrip, const std::string& passvalue) {
  // An item not there and not made (its product's default row does not
  // name it) takes its action as before: the action decides.
  const bool made = readcame(readinvenheader(ExtractProductcode(code), subdescrip, code, proddescrip, kFamilyMatch));
  // A new item's rows are stored before its action, on their own: an action
  // that fails then leaves them, and its failure line names them.
  struct notecleared {
    std::string& note;
    // Runs on every way out, the early return included; a note left standing would be put before
    // the errors of later, unrelated movements.
    ~notecleared() { note.clear(); }
  } cleared{addednote_};
  if (!itemsadded.empty()) {
    std::string codes;
    for (const std::string& c : itemsadded) codes += (codes.empty() ? "" : ", ") + c;
    // Every failure logged during the action begins with this, such as "Item A1, A2 added; its
    // receipt not made: " when two rows were added.
    addednote_ = "Item " + codes + " added; its " + actionname(actionid) + " not made: ";
  }
  // An item not read is not known to be there: no action is made on it (a
  // movement would add its row again with no description), nor an OPC code
  // stored for it.
  if (!made) {
    if (actionid == ActionAddOPCRecord)
      opcnotstored(code, value);
    else
      addtxerror("inv_header " + code + " not read or added: " + zylayererror() + " " + actionname(actionid));
    return;
  }
  switch (actionid) {
    case ActionStockcount:
    case ActionStockcount2: Setstockcount(txnum, code, strtointsafe(value), reference, supplier, kFamilyMatch); break;
    case ActionStockreceipt: Setstockreceipt(txnum, code, strtointsafe(value), reference, supplier); break;
    case ActionStockcost: Setstockcost(txnum, code, strtofloatsafe(value), reference, supplier); break;
    case ActionAddOPCRecord:
      AddOPCRecord(code, value, code.empty() ? U'\0' : static_cast<char32_t>(code[0]), "", proddescrip, "");
      break;
    case ActionTriggerlevel: Settriggerlevel(code, value); break;
    case ActionBin: Setbin(code, value, txnum, reference); break;
    case ActionStockissue:
    case ActionStockissue2: Setstockissue(txnum, code, strtointsafe(value), reference, supplier, passvalue); break;
    case ActionMaxlevel: Setmaxlevel(code, value); break;
    case ActionPicklevel: Setpicklevel(txnum, code, strtointsafe(value), reference, supplier, kFamilyMatch); break;
    case ActionOverstocklevel:
      Setoverstocklevel(txnum, code, strtointsafe(value), reference, supplier, kFamilyMatch);
      break;
    case ActionOverstockbin: Setoverstockbin(code, value, txnum, reference); break;
    case ActionAveragestockcost: Setaveragestockcost(txnum, code, strtofloatsafe(value), reference, supplier); break;
    case ActionTransfertoOverstock: TransfertoOverstock(code, value, txnum, reference, supplier); break;
    case ActionTransfertoPick: TransfertoPick(code, value, txnum, reference, supplier); break;
    case ActionStockorder: Setstockorder(txnum, code, strtointsafe(value), reference, supplier); break;
    default: break;
  }
}

void tInvenObj::AddTx(int64_t& txnum, const std::string& prodcode, const std::string& dia, const std::string& sph,
                      const std::string& cyl, const std::string& value, const std::string& reference,
                      const std::string& supplier, int32_t actionid, const std::string& proddescrip) {
  std::string sub;
  // sub is filled here and passed on as the item's description, for use if the row has to be
  // added.
  const std::string code = MakeInvencode(prodcode, dia, sph, cyl, sub);
  AddTxcode(txnum, code, sub, value, reference, supplier, actionid, proddescrip, "");
}

void tInvenObj::AddSFTx(int64_t& txnum, const std::string& prodcode, const std::string& dia, const std::string& base,
                        const std::string& add, const std::string& eye, const std::string& value,
                        const std::string& reference, const std::string& supplier, int32_t actionid,
                        const std::string& proddescrip) {
  std::string sub;
  // As in AddTx, the parts become one code and sub its description; only the set of parts differs.
  const std::string code = MakeInvenSFcode(prodcode, dia, base, add, eye, sub);
  AddTxcode(txnum, code, sub, value, reference, supplier, actionid, proddescrip, "");
}

}  // namespace brevanth
