// The checks of a loaded voucher rule against an order.
#include <string>

#include "catalogue/dataobj.h"
#include "catalogue/lensdetail.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "operations/common/zyglobals.h"
#include "operations/orders/voucherobj.h"
#include "orderdb/priceline.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"

namespace brevanth {

namespace {

// A product entry <letter>:<value> of a lens field, or a plain code.
bool entrymatches(const std::string& entry, const std::string& lenscode, const lens_detaildefn& lens,
                  bool& letterform) {
  // Reset for each entry, so after a match it tells lensmatch how the matching entry was written.
  letterform = false;
  if (entry.size() >= 2 && entry[1] == ':') {
    const std::string* field = nullptr;
    switch (asciiupper(entry[0])) {
      case 'C': field = &lens.incolour; break;
      case 'D': field = &lens.indesign; break;
      case 'M': field = &lens.inmaterial; break;
      case 'S': field = &lens.instyle; break;
      default: break;
    }
    // An entry such as c:brown compares brown with the lens's incolour, ignoring case. With any
    // other letter before the colon the whole entry is compared with the lens code.
    if (field) {
      letterform = true;
      return asciiequalnocase(*field, std::string_view(entry).substr(2));
    }
  }
  return asciiequalnocase(entry, lenscode);
}

// The position of the first matching entry, -1 when none; `checked` counts
// the entries looked at.
int findentry(const StringList& list, const std::string& lenscode, const lens_detaildefn& lens, bool& letterform,
              int& checked) {
  for (size_t i = 0; i < list.size(); ++i) {
    ++checked;
    if (entrymatches(list[i], lenscode, lens, letterform)) return static_cast<int>(i);
  }
  return -1;
}

int findcode(const StringList& list, const std::string& code) {
  for (size_t i = 0; i < list.size(); ++i)
    if (asciiequalnocase(list[i], code)) return static_cast<int>(i);
  return -1;
}

// The products2 entry beside a match when it holds one, else `code`.
std::string alternative(const StringList& products2, int at, const std::string& code) {
  // The lists are paired by position: with A and B in products1, and X and an empty item in
  // products2, A becomes X and B stays B.
  const std::string alt = getlistitem(products2, at);
  return alt.empty() ? code : alt;
}

}  // namespace

void tVoucherObj::Checkdates() {
  const std::string now = today.empty() ? getyymmdd(Now()) : today;
  // Dates compare as yymmdd text with both ends included: a start of 250301 passes on 250301.
  // These two lines leave ValidVoucher alone, so the order test below still runs and its error 4
  // replaces 5 or 2.
  if (!Voucherdata.Startdate.empty() && Voucherdata.Startdate > now) Vouchererr = 5;
  if (!Voucherdata.Enddate.empty() && Voucherdata.Enddate < now) Vouchererr = 2;
  if (!Voucherdata.repeatablevoucher() && ValidVoucher) {
    // UseFirstProduct is what the last lensmatch or coatmatch left, so the order number tested
    // here depends on the checks run before.
    const int64_t order = UseFirstProduct ? Voucherdata.Order1 : Voucherdata.Order2;
    if (order != AmendJobnum) seterr(4);
  }
  if (Vouchererr != 0) ValidVoucher = false;
}

void tVoucherObj::CheckCustomer(tQVRDatadefn& qvr) {
  const std::string& account = Voucherdata.Account;
  // An empty or zero account puts no limit on the customer; otherwise the numbers must agree as
  // text, leading zeros included.
  if (account.empty() || strtointsafe(account) == 0) return;
  if (qvr.inp.cusno != account) seterr(3);
}

bool tVoucherObj::lensmatch(const std::string& lenscode, const lens_detaildefn& lens, std::string& result) {
  UseFirstProduct = true;
  const bool actionone = Voucherdata.Actiontype == "1";
  const bool actionthree = Voucherdata.Actiontype == "3";
  const StringList& list = actionone && !products2.empty() ? products2 : products1;
  int checked = 0;
  bool letterform = false;
  int at = -1;
  // A repeatable voucher of action 3 skips this search and is matched on products2 alone.
  if (!(actionthree && Voucherdata.repeatablevoucher())) at = findentry(list, lenscode, lens, letterform, checked);
  if (at < 0 && !products2.empty()) {
    checked = 0;
    at = findentry(products2, lenscode, lens, letterform, checked);
    if (at >= 0) UseFirstProduct = false;
  }
  if (at >= 0) {
    result = actionthree || letterform ? alternative(products2, at, lenscode) : lenscode;
    if (Vouchererr == 1 && ValidVoucher) Vouchererr = 0;
  }
  // Error 1 needs at least one entry that was compared and failed. When no entry was looked at,
  // the voucher keeps the state it had.
  if (checked > 0 && at < 0) seterr(1);
  if (Voucherdata.repeatablevoucher() && actionone) UseFirstProduct = false;
  if (at >= 0 && ValidVoucher) {
    if (UseFirstProduct) {
      if (Voucherdata.Order1 != AmendJobnum) seterr(4);
    } else if (!Voucherdata.repeatablevoucher() && Voucherdata.Order2 != AmendJobnum) {
      seterr(4);
    }
  }
  return ValidVoucher;
}

void tVoucherObj::coatmatch(const std::string& coatcode, std::string& result) {
  UseFirstProduct = true;
  int at = findcode(products1, coatcode);
  if (at < 0 && !products2.empty()) {
    at = findcode(products2, coatcode);
    if (at >= 0) UseFirstProduct = false;
  }
  if (at < 0) return;
  result = alternative(products2, at, coatcode);
  // A matching coating lifts error 1, the one lensmatch sets when no entry fits; other errors
  // stand.
  if (Vouchererr == 1) {
    ValidVoucher = true;
    Vouchererr = 0;
  }
}

void tVoucherObj::CheckLenses(tQVRDatadefn& qvr) {
  // These vouchers need no lens match. Errors from checks run earlier are wiped here too, so a
  // date or customer check counts only when it runs after this one.
  if (Voucherdata.allordervoucher() || PackageVoucher) {
    ValidVoucher = true;
    Vouchererr = 0;
    return;
  }
  const tInputdefn& inp = qvr.inp;
  tdataobj* catalogue = qvr.dataobj.get();
  auto oneeye = [&](const std::string& lenscode, const std::string& coatcode, lens_detaildefn& record,
                    std::string& lenstoprice, std::string& coattoprice) {
    // The record is the catalogue's own when there is one, so a lens it already holds is not read
    // again. Without a catalogue, letter entries are compared with a blank record.
    if (catalogue && !asciiequalnocase(record.incode, lenscode)) catalogue->Readlensdata(lenscode, record, false);
    lenstoprice.clear();
    coattoprice.clear();
    const bool nocoat = zyorderdata ? zyorderdata->nullcode(coatcode) : coatcode.empty();
    if (lensmatch(lenscode, record, lenstoprice) && !nocoat) coatmatch(coatcode, coattoprice);
  };
  lens_detaildefn localright, localleft;
  if (!inp.rlenscode.empty())
    oneeye(inp.rlenscode, inp.rcoatcode, catalogue ? catalogue->RLensData : localright, RLenstoprice,
           RCoattoprice);
  // ValidVoucher covers both eyes, so once the right one has failed the left is not tried.
  if (inp.llenscode.empty() || !ValidVoucher) return;
  if (inp.llenscode != inp.rlenscode) {
    oneeye(inp.llenscode, inp.lcoatcode, catalogue ? catalogue->LLensdata : localleft, LLenstoprice, LCoattoprice);
    return;
  }
  // The same lens prices as the right one; the left coating only when the
  // coatings are the same too, never an earlier check's code.
  LLenstoprice = RLenstoprice;
  LCoattoprice = inp.lcoatcode == inp.rcoatcode ? RCoattoprice : std::string();
}

void tVoucherObj::CheckPackage(const StringList& priceslist) {
  if (priceslist.empty()) return;
  bool packagelines = false;
  for (auto it = priceslist.rbegin(); it != priceslist.rend(); ++it) {
    pricelinedefn line;
    line.pricelinedecode(*it);
    if (line.eyechar != 'V') continue;
    packagelines = true;
    // One listed package is enough: a V line with acode KIT looks for P:KIT, and a match leaves
    // ValidVoucher and Vouchererr as they were.
    if (findcode(products1, "P:" + line.acode) >= 0) return;
  }
  // 11 means there were V lines but none was listed, 12 that there was no V line.
  seterr(packagelines ? 11 : 12);
}

}  // namespace brevanth
