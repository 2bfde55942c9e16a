// tInvenObj: OPC code records: writing them, look-ups both ways, and loading
// or deleting them in bulk.
#include <exception>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "operations/common/serverquery.h"
#include "operations/inventory/invenobj.h"
#include "recordtables/jarsession.h"
#include "recordtables/listload.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/opc.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

// Keeps the records that tie OPC codes to item codes, and answers queries in both directions.
// Writing goes through storeopc, which loads the matching rows from the server, looks for the
// record among them and then updates or adds it. Look-ups by OPC use the shared table object, so
// their rows should be used before another call loads new ones; look-ups by item pattern fill a
// table the caller passes in.
constexpr size_t kDeleteBatch = 2001;

// A made item code as a LIKE pattern: "@@" matches anything, and "%" and
// "_" of the code match only themselves.
std::string itempattern(const std::string& code) {
  std::string pattern;
  for (size_t i = 0; i < code.size(); ++i) {
    // A code AB_1@@ becomes AB\_1%. The extra step of i passes over the second "@" of the pair,
    // and a single "@" stays as it is.
    if (code.compare(i, 2, "@@") == 0) {
      pattern += '%';
      ++i;
    } else {
      if (code[i] == '%' || code[i] == '_' || code[i] == '\\') pattern += '\\';
      pattern += code[i];
    }
  }
  return zysqlliteral(pattern);
}

}  // namespace

void tInvenObj::AddOPCRecord(const std::string& code, const std::string& opc, char32_t form,
                             const std::string& prodcode, const std::string& proddescrip, const std::string& source) {
  tzyinvheader* h = zyinvheaderobj();
  // The item is read only when the current row is not already the one wanted.
  if (h && !sametextignorecase(h->d.code, code) &&
      !readcame(readinvenheader(prodcode, "", code, proddescrip, kFamilyMatch))) {
    opcnotstored(code, opc);
    return;
  }
  storeopc(code, opc, form, source);
}

void tInvenObj::opcnotstored(const std::string& code, const std::string& opc) {
  // The item's row is unknown then: a code stored for it could point at no
  // item. The next scan stores it again.
  if (zyapp)
    zyapp->addopenlog(addednote_ + "inv_opc " + opc + " for " + code + " not stored: the item's row was not read");
}

bool tInvenObj::storeopc(const std::string& code, const std::string& opc, char32_t form, const std::string& source) {
  // A code not stored is named in the open log; the next scan stores it again.
  auto stored = [&](bool written) {
    if (!written && zyapp)
      zyapp->addopenlog(addednote_ + "inv_opc " + opc + " for " + code + " not stored: " + zylayererror());
    return written;
  };
  tzyinvOPC* tp = opctable();
  // With useOPC2 the item is the key, so a new OPC replaces the one its record held. Otherwise the
  // OPC is the key, and storing it for another item moves the record to that item.
  if (InvOPC2obj && useOPC2) {
    tzyinvOPC& t = *InvOPC2obj;
    // The item's row may have been written or deleted by another program
    // since the rows were loaded.
    if (!readfromserver(t, "select * from `inv_opc` where `Keyval` = " + zysqlliteral(code))) return stored(false);
    t.cleardata();
    t.d.InvheaderKey = code;
    if (t.getself2()) {
      t.readdata();
      // The flag spares the server an update when the stored record already matches, which counts
      // as success.
      bool changed = false;
      if (t.d.OPCForm != form) t.d.OPCForm = form, changed = true;
      if (t.d.OPCcode != opc) t.d.OPCcode = opc, changed = true;
      if (t.d.OPCSource != source) t.d.OPCSource = source, changed = true;
      return !changed || stored(t.updatedata());
    }
    t.d.OPCcode = opc;
    t.d.OPCForm = form;
    t.d.InvheaderKey = code;
    t.d.OPCSource = source;
    // A look-up that could not be made is no missing row.
    return stored(jarok() && t.adddata());
  }
  if (!tp) return false;
  tzyinvOPC& t = *tp;
  // The code may have been written by another handle or program since the
  // rows were loaded.
  if (!readfromserver(t, "select * from `inv_opc` where `OPC` = " + zysqlliteral(opc))) return stored(false);
  t.cleardata();
  t.d.OPCcode = opc;
  if (t.getself()) {
    t.readdata();
    bool changed = false;
    if (t.d.OPCForm != form) t.d.OPCForm = form, changed = true;
    if (t.d.InvheaderKey != code) t.d.InvheaderKey = code, changed = true;
    if (t.d.OPCSource != source) t.d.OPCSource = source, changed = true;
    return !changed || stored(t.updatedata());
  }
  t.d.OPCForm = form;
  t.d.InvheaderKey = code;
  t.d.OPCSource = source;
  return stored(jarok() && t.adddata());
}

bool tInvenObj::putopcforsemifin(const std::string& opc, const std::string& prodcode, const std::string& dia,
                                 const std::string& base, const std::string& add, const std::string& eye,
                                 const std::string& descrip) {
  std::string sub;
  const std::string code = MakeInvenSFcode(prodcode, dia, base, add, eye, sub);
  // The made code both finds the item and becomes the key the OPC is stored under, so the two
  // cannot differ.
  if (!readcame(readinvenheader("", sub, code, descrip, kFamilyMatch))) {
    opcnotstored(code, opc);
    return false;
  }
  return storeopc(code, opc, U'S', "");
}

// The answer is empty for an unknown OPC, and just the same when there is no table or the read
// fails, so an empty text does not prove that the code is free.
std::string tInvenObj::opcexists(const std::string& opc) {
  tzyinvOPC* t = opctable();
  if (!t || !runonserver(*t, "select * from `inv_opc` where `OPC` = " + zysqlliteral(opc))) return {};
  t->cleardata();
  t->d.OPCcode = opc;
  if (!t->getself()) return {};
  t->readdata();
  return t->d.InvheaderKey;
}

bool tInvenObj::readopcforlensandpower(tzyinvOPC& table, const std::string& prodcode, const std::string& sph,
                                       const std::string& cyl) {
  std::string pattern;
  // With sph or cyl given, "@@" leaves the diameter open; with neither, the prefix L- and the
  // product code select the records.
  if (!sph.empty() || !cyl.empty()) {
    std::string sub;
    pattern = itempattern(MakeInvencode(prodcode, "@@", sph, cyl, sub));
  } else {
    pattern = zysqllikeprefix("L-" + prodcode);
  }
  return runonserver(table, "select * from `inv_opc` where `keyval` like " + pattern);
}

bool tInvenObj::readopcforsemifin(tzyinvOPC& table, const std::string& prodcode, const std::string& dia,
                                  const std::string& base, const std::string& add, const std::string& eye) {
  std::string sub;
  return runonserver(table, "select * from `inv_opc` where `keyval` like " +
                           itempattern(MakeInvenSFcode(prodcode, dia, base, add, eye, sub)));
}

bool tInvenObj::readopcforcl(tzyinvOPC& table, const std::string& prodcode, const std::string& base,
                             const std::string& power, const std::string& add, const std::string& cyl,
                             const std::string& axis) {
  std::string sub;
  // The sizes go in as whole hundredths, so a power of -2.25 is passed as -225, and 8.6 and 8.60
  // find the same item. The axis is rounded to a whole number.
  const std::string code = MakeinvenCLcode(prodcode, strtohundredths(base), strtohundredths(power),
                                           strtohundredths(add), strtohundredths(cyl), strtointrounded(axis), sub);
  return runonserver(table, "select * from `inv_opc` where `keyval` like " + itempattern(code));
}

bool tInvenObj::loadmatchopc(const std::string& prefix) {
  tzyinvOPC* t = opctable();
  return t && runonserver(*t, "select * from `inv_opc` where `OPC` like " + zysqllikeprefix(prefix));
}

treadanswer tInvenObj::loadopcrecordsfromlist(const StringList& codes) {
  tzyinvOPC* t = opctable();
  if (!t) return treadanswer::notread;
  // An empty list clears the loaded rows, so that those of an earlier load are not taken for the
  // answer.
  if (codes.empty()) return t->clearcds() ? treadanswer::none : treadanswer::notread;
  try {
    return loadfromlist(*t, "OPC", codes, Operatorid);
  } catch (const std::exception&) {
    // Reported as notread and not as none, so the caller does not take stored codes for missing
    // ones.
    return treadanswer::notread;
  }
}

void tInvenObj::deleteopcrecordsinlist(const StringList& codes) {
  tzyinvOPC* t = opctable();
  if (!t) return;
  StringList batch;
  auto run = [&]() {
    if (batch.empty()) return;
    // A batch that fails is logged and dropped, and the later ones still run.
    if (!zyexecsql(*t, "delete from `inv_opc` where `opc` IN " + zysqlinlist(batch), false) && zyapp)
      zyapp->addopenlog("inv_opc " + joindelimited(batch, ',') + " not deleted: " + zylayererror());
    batch.clear();
  };
  for (const std::string& c : codes) {
    batch.push_back(c);
    // With 4500 codes this sends 2001 twice, and the call after the loop sends the other 498. If
    // the last batch was just filled, that call finds nothing to do.
    if (batch.size() == kDeleteBatch) run();
  }
  run();
}

}  // namespace brevanth
