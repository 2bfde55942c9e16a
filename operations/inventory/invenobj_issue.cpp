// tInvenObj: issues and put-backs, bins, pick and overstock levels,
// transfers between the two bins, and trigger and maximum levels.
#include <algorithm>
#include <exception>
#include <memory>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "operations/inventory/consignmentlock.h"
#include "operations/inventory/invenobj.h"
#include "operations/inventory/stocklock.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/consignment.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/stocktrans.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

// Changes an item's levels, bins and limits while its row is held, and records movements as stock
// transactions. The setters first make the item current with maketxcurrent, then hand their edit
// as a callback to changeheld, which takes the lock, runs the edit and goes on to the commit only
// if it returned true. Issues take the same lock themselves, because consigned stock needs a
// second one inside it. They share one header row, whose levels are read only once the lock is
// held.
bool tInvenObj::changeheld(const std::string& code, const std::string& errorcode,
                           const std::function<bool()>& change) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h) return false;
  stocklock held(*h, zyinvtxobj(), code);
  if (!held.ok()) {
    addtxerror(held.error() + " " + errorcode + " " + code);
    return false;
  }
  return change() && commitmovement(held, false, " " + errorcode + " " + code);
}

void tInvenObj::Setstockissue(int32_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                              const std::string& supplier, const std::string& passvalue) {
  // Works on a 64-bit copy, since an int32_t cannot bind to the int64_t reference, and copies it
  // back so that a number set by the other overload reaches the caller.
  int64_t wide = txnum;
  Setstockissue(wide, code, qty, reference, supplier, passvalue);
  txnum = static_cast<int32_t>(wide);
}

// A positive qty takes stock out and a negative one puts it back, so the balance is level - qty:
// from 10, an issue of 3 leaves 7 and a put-back of -2 leaves 12. The transaction is written
// before a level is changed, and a failed write returns before the item's commitmovement.
void tInvenObj::Setstockissue(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                              const std::string& supplier, const std::string& passvalue) {
  tzyinvheader* hp = zyinvheaderobj();
  tzyinvtx* t = zyinvtxobj();
  if (!hp || !t) return;
  tzyinvheader& h = *hp;
  maketxcurrent(code, kFamilyMatch);
  stocklock held(h, t, code);
  if (!held.ok()) {
    addtxerror(held.error() + txerrortail("IS", code, U'I', txnum, qty, 0, reference));
    return;
  }
  int32_t level = h.d.currlevel;
  const bool consigned = UsingConsignmentstock;
  // The consignment row is held (and read again) until the movement is
  // made; nothing is written to it before.
  std::unique_ptr<consignmentlock> consignment;
  tzyconsignment* c = consigned ? zyconsignmentobj() : nullptr;
  if (c) {
    // Nested in the item's movement, whose commit settles a lost answer.
    consignment = std::make_unique<consignmentlock>(*c, nullptr, UseConsigncode, code);
    if (!consignment->ok()) {
      addtxerror(consignment->error() + txerrortail("IS", UseConsigncode + "*" + code, U'I', txnum, qty, 0, reference));
      return;
    }
  }
  // Consigned stock does not use the item's own currlevel: the balance comes from the held
  // consignment row, or from passvalue when there is none.
  if (consigned) level = consignment && consignment->found() ? c->d.level : strtointsafe(passvalue);
  const bool putback = qty < 0;
  // Clearing the mark first lets a cancelled issue through: a reference starting with "Cancel"
  // cannot equal "Short" either, so neither reason below for ignoring the put-back applies.
  if (putback && asciistartsnocase(reference, "Cancel") && h.d.ZeroCounted) h.d.ZeroCounted = false;
  if (putback && (h.d.ZeroCounted || (level == 0 && sametextignorecase(reference, "Short")))) {
    h.Quicklog(code + (h.d.ZeroCounted ? " Ignore the put back into stock for item marked as zero counted."
                                       : " Ignore the put back into stock for item marked as short pick"));
    return;
  }
  const std::string bin = h.d.Overstockbin.empty() ? h.d.Pickfrombin : h.d.pickfrombin2(qty);
  // A zero level is treated as a row that did not load, so a level passed by the caller replaces
  // it in the balance. The session's log lines are copied beside the message and then cleared, so
  // they are not logged twice.
  if (level == 0 && !passvalue.empty()) {
    level = strtointsafe(passvalue);
    h.Quicklog(code + " not loaded, using level of " + passvalue + " " + h.lastsql());
    if (tjarsession* s = jarsessionptr()) {
      h.Quickloglist(s->loglist);
      s->loglist.clear();
    }
  }
  if (!ensuretxnum(txnum)) {
    addtxerror("no transaction number IS " + code + " I");
    return;
  }
  const std::string prodcode = consigned ? UseConsigncode + "*" + code : code;
  const std::string stamp = t->overridetime.empty() ? datetimetoyymmddhhmmss(Now()) : t->overridetime;
  const std::string tail = txerrortail("IS", prodcode, U'I', txnum, qty, level - qty, reference);
  if (!writetx(txnum, prodcode, U'I', qty, level - qty, h.d.Supplier1cost, trimstr(supplier) + "^" + bin, reference,
               stamp, "IS"))
    return;
  if (consigned) {
    // Consigned quantity comes off the consignment row only; the item's currlevel and
    // Overstocklevel stay as they are.
    if (consignment && consignment->found()) {
      c->d.level -= qty;
      if (!writerow("consignment", [&]() { return c->updatedata(); }, tail)) return;
    }
    if (consignment && !consignment->commit()) return addtxerror(consignment->error() + tail);
    // A put-back mark cleared above still reaches the item.
    commitmovement(held, true, tail, consignment.get());
    return;
  }
  // An issue from the overstock bin lowers both figures: with currlevel 10 and Overstocklevel 4,
  // issuing 3 leaves 7 and 1.
  if (!bin.empty() && bin == h.d.Overstockbin) h.d.Overstocklevel -= qty;
  h.d.currlevel -= qty;
  commitmovement(held, true, tail);
}

// A blank bin is accepted only if the current row is already this item, which is checked before
// maketxcurrent can change the row. The transaction has quantity 0 and records the change as text,
// such as "A1 > B2".
void tInvenObj::Setbin(const std::string& code, const std::string& bin, int64_t& txnum,
                       const std::string& reference) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h || (bin.empty() && !sametextignorecase(h->d.code, code))) return;
  maketxcurrent(code, kFamilyMatch);
  changeheld(code, "SB", [&]() {
    // The number is obtained before the row is touched, so a failure here leaves the bin
    // unchanged.
    if (!ensuretxnum(txnum)) {
      addtxerror("no transaction number SB " + code + " B");
      return false;
    }
    const std::string old = h->d.Bin;
    h->d.Bin = bin;
    if (!writeheldrow(txerrortail("SB", code, U'B', txnum, 0, h->d.currlevel, reference))) return false;
    return writetx(txnum, code, U'B', 0, h->d.currlevel, h->d.Supplier1cost, old + " > " + bin, reference, "", "SB");
  });
}

void tInvenObj::Setoverstockbin(const std::string& code, const std::string& bin, int64_t& txnum,
                                const std::string& reference) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h || (bin.empty() && !sametextignorecase(h->d.code, code))) return;
  maketxcurrent(code, kFamilyMatch);
  changeheld(code, "OB", [&]() {
    const std::string old = h->d.Overstockbin;
    // Setting the same bin again succeeds at once, without using a number or writing a
    // transaction.
    if (old == bin) return true;
    if (!ensuretxnum(txnum)) {
      addtxerror("no transaction number OB " + code + " W");
      return false;
    }
    h->d.Overstockbin = bin;
    if (!writeheldrow(txerrortail("OB", code, U'W', txnum, 0, h->d.currlevel, reference))) return false;
    return writetx(txnum, code, U'W', 0, h->d.currlevel, h->d.Supplier1cost, old + " > " + bin, reference, "", "OB");
  });
}

void tInvenObj::Setoverstocklevel(int64_t& txnum, const std::string& code, int32_t qty,
                                  const std::string& reference, const std::string& supplier, int32_t matchlength) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h) return;
  maketxcurrent(code, matchlength);
  changeheld(code, "SC", [&]() {
    const int32_t total = h->d.currlevel;
    const int32_t over = h->d.Overstocklevel;
    // This call may alter currlevel along with the overstock. If it does, the old total is put
    // back on the row and the new one goes to countheld as an argument. A change from 4 to 6 is
    // marked "~OS 4>6", with "@" in front if the supplier text starts with it.
    h->setoverstocklevel(qty);
    if (h->d.currlevel != total || asciistartsnocase(supplier, "@")) {
      const int32_t newtotal = h->d.currlevel;
      h->d.currlevel = total;
      const std::string mark = std::string(asciistartsnocase(supplier, "@") ? "@" : "") + "~OS " + inttostrsafe(over) +
                               ">" + inttostrsafe(qty);
      return countheld(txnum, code, newtotal, reference, mark);
    }
    return writeheldrow(" SC " + code);
  });
}

// Unlike Setoverstocklevel, goes through countheld even if the total stays the same. A change from
// 5 to 8 is marked "@PK 5>8".
void tInvenObj::Setpicklevel(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                             const std::string& supplier, int32_t matchlength) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h) return;
  maketxcurrent(code, matchlength);
  changeheld(code, "SC", [&]() {
    const int32_t total = h->d.currlevel;
    const int32_t pick = h->d.Picklevel;
    h->setpicklevel(qty);
    const int32_t newtotal = h->d.currlevel;
    h->d.currlevel = total;
    return countheld(txnum, code, newtotal, reference, "@PK " + inttostrsafe(pick) + ">" + inttostrsafe(qty));
  });
}

void tInvenObj::TransfertoOverstock(const std::string& code, const std::string& qtytext, int64_t& txnum,
                                    const std::string& reference, const std::string& supplier) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h || !isnumericstr(qtytext)) return;
  maketxcurrent(code, kFamilyMatch);
  changeheld(code, "XO", [&]() {
    // No more than Picklevel can move: with 3 there and a request of 5, 3 go over. currlevel is
    // not altered, as the stock only changes bins.
    const int32_t moved = std::min(h->d.Picklevel, strtointrounded(qtytext));
    // Having nothing to move counts as success without a transaction. A negative request ends here
    // too, so a transfer cannot be run backwards.
    if (moved <= 0) return true;
    if (!ensuretxnum(txnum)) {
      addtxerror("no transaction number XO " + code + " V");
      return false;
    }
    const int32_t before = h->d.Overstocklevel;
    h->d.Overstocklevel += moved;
    h->d.Picklevel -= moved;
    if (!writeheldrow(txerrortail("XO", code, U'V', txnum, strtointsafe(qtytext), h->d.currlevel, reference)))
      return false;
    return writetx(txnum, code, U'V', strtointsafe(qtytext), h->d.currlevel, h->d.Supplier1cost, inttostrsafe(before),
                   reference, "", "XO");
  });
}

void tInvenObj::TransfertoPick(const std::string& code, const std::string& qtytext, int64_t& txnum,
                               const std::string& reference, const std::string& supplier) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h || !isnumericstr(qtytext)) return;
  maketxcurrent(code, kFamilyMatch);
  changeheld(code, "XP", [&]() {
    const int32_t moved = std::min(h->d.Overstocklevel, strtointrounded(qtytext));
    if (moved <= 0) return true;
    if (!ensuretxnum(txnum)) {
      addtxerror("no transaction number XP " + code + " Q");
      return false;
    }
    // The transaction text keeps the level the receiving bin had before the move, so it must be
    // read before the two lines below.
    const int32_t before = h->d.Picklevel;
    h->d.Overstocklevel -= moved;
    h->d.Picklevel += moved;
    if (!writeheldrow(txerrortail("XP", code, U'Q', txnum, strtointsafe(qtytext), h->d.currlevel, reference)))
      return false;
    return writetx(txnum, code, U'Q', strtointsafe(qtytext), h->d.currlevel, h->d.Supplier1cost, inttostrsafe(before),
                   reference, "", "XP");
  });
}

// The bin named is the one the stock goes to: naming the overstock bin moves pick stock there, and
// naming Bin moves overstock to pick. Another bin, or an item without an overstock bin, changes
// nothing. The overstock name is tested first, so it wins if both bins have the same name.
void tInvenObj::TransferfromBin(const std::string& code, const std::string& qtytext, const std::string& bin,
                                int64_t& txnum, const std::string& reference, const std::string& supplier) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h || !isnumericstr(qtytext)) return;
  maketxcurrent(code, kFamilyMatch);
  if (h->d.Overstockbin.empty()) return;
  if (sametextignorecase(bin, h->d.Overstockbin))
    TransfertoOverstock(code, qtytext, txnum, reference, supplier);
  else if (sametextignorecase(bin, h->d.Bin))
    TransfertoPick(code, qtytext, txnum, reference, supplier);
}

// Empty text is turned away so that a missing entry cannot overwrite the level. The row is written
// without asking for a transaction number; Setmaxlevel works the same way.
void tInvenObj::Settriggerlevel(const std::string& code, const std::string& qtytext) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h || qtytext.empty() || !isnumericorblank(qtytext)) return;
  maketxcurrent(code, kFamilyMatch);
  changeheld(code, "TL", [&]() {
    h->d.triggerlevel = strtointsafe(qtytext);
    return writeheldrow(" TL " + code);
  });
}

void tInvenObj::Setmaxlevel(const std::string& code, const std::string& qtytext) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h || qtytext.empty() || !isnumericorblank(qtytext)) return;
  maketxcurrent(code, kFamilyMatch);
  changeheld(code, "ML", [&]() {
    h->d.Maxlevel = strtointsafe(qtytext);
    return writeheldrow(" ML " + code);
  });
}

void tInvenObj::Settriggerlevels(const std::string& code, int32_t minimum, int32_t maximum) {
  tzyinvheader* h = zyinvheaderobj();
  if (!h) return;
  maketxcurrent(code, kFamilyMatch);
  // Both limits change under one lock and in one row write. They are stored as given, without
  // being compared.
  changeheld(code, "TL", [&]() {
    h->d.triggerlevel = minimum;
    h->d.Maxlevel = maximum;
    return writeheldrow(" TL " + code);
  });
}

}  // namespace brevanth
