// The rules the customer record carries: packed switches, credit standing,
// payment dates, postage methods, prism thinning, package lists.
#include <array>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/language.h"
#include "foundation/qvrlib.h"
#include "platform/asciicase.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "recordtables/tables/customerdefn.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

// The code is the letter kept in postageid. The English text is the starting wording and is also
// what readlanguages hands over when it asks for a translation.
struct postagemethod {
  char code;
  const char* english;
};

// In the order the translations are read.
constexpr std::array<postagemethod, 7> kPostage{{{'N', "No Postage"},
                                                 {'J', "Postage per Job"},
                                                 {'D', "Postage per Day"},
                                                 {'F', "Postage on First Job"},
                                                 {'B', "Postage per Box"},
                                                 {'E', "Postage at Entry"},
                                                 {'V', "Postage per Invoice"}}};

// The texts are filled from kPostage at the first call and share its positions. They are returned
// by reference so that readlanguages can replace them in place for every record.
std::array<std::string, 7>& postagetexts() {
  static std::array<std::string, 7> texts = [] {
    std::array<std::string, 7> t;
    for (size_t i = 0; i < kPostage.size(); ++i) t[i] = kPostage[i].english;
    return t;
  }();
  return texts;
}

// Gives the position shared by kPostage and the texts, or -1 for an unknown letter. Case counts: n
// is not N.
int postageindex(char code) {
  for (size_t i = 0; i < kPostage.size(); ++i)
    if (kPostage[i].code == code) return static_cast<int>(i);
  return -1;
}

// One switch per character; the order is the order of writing.
struct switchchar {
  char c;
  bool customerdefn::*flag;
};

// Decoding and encoding both walk this table, so a new switch needs one entry here. The 7 entry
// must stay, since encodeattributes writes the prism-thinning character when it reaches it.
const switchchar kSwitches[] = {
    {'1', &customerdefn::AOS},
    {'2', &customerdefn::Newcustomer},
    {'3', &customerdefn::LocalGlaze},
    {'4', &customerdefn::LockNewOrders},
    // "5" and "6" are handled apart: they exclude each other.
    {'7', &customerdefn::pref70},
    {'8', &customerdefn::pref80},
    {'9', &customerdefn::PolishAll},
    {'A', &customerdefn::PrintReturnLabel},
    {'B', &customerdefn::bulkcustomer},
    {'C', &customerdefn::owncatalogue},
    {'D', &customerdefn::hidedetailprices},
    {'F', &customerdefn::removeoutofstocks},
    {'E', &customerdefn::ShipDirectfromSupplier},
    {'G', &customerdefn::glazedpricedasuncut},
    {'H', &customerdefn::hideprices},
    {'I', &customerdefn::HtatPD},
    {'L', &customerdefn::lowestprice},
    {'M', &customerdefn::ManualEDI},
    {'N', &customerdefn::DoNotPrice},
    {'O', &customerdefn::listonly},
    {'Q', &customerdefn::Del2Notes},
    {'R', &customerdefn::sourceasre},
    {'S', &customerdefn::surfacesupra},
    {'T', &customerdefn::sendtracking},
    {'X', &customerdefn::testcustomer},
    {'Z', &customerdefn::thickersupra},
    {'^', &customerdefn::pickingnoteinenteredorder},
    {'*', &customerdefn::Privatecustomer},
};

// No character, a blank and 0 all mean good standing.
bool goodstatus(char c) { return c == '\0' || c == ' ' || c == '0'; }

std::string todayyymmdd() { return getyymmdd(0); }

}  // namespace

std::string customerchartext(char c) {
  std::string s;
  // Without the cast, a character above 127 could turn negative where char is signed and give a
  // wrong code point.
  if (c != '\0') appendcodepoint(s, static_cast<unsigned char>(c));
  return s;
}

// An unknown code gives an empty text here, whereas postageidtostr gives the code itself back.
std::string postagemethodtext(char code) {
  int i = postageindex(code);
  return i < 0 ? std::string() : postagetexts()[static_cast<size_t>(i)];
}

// ---- record methods ----

void customerdefn::clear() { *this = customerdefn(); }

// Sets every switch, on or off, so nothing is left over from the row read before. When both 5 and
// 6 are present 5 wins: 156 sets AOS and PrismthinNO, and encoding again gives 15.
void customerdefn::decodeattributes() {
  auto has = [&](char c) { return attributes.find(c) != std::string::npos; };
  for (const auto& s : kSwitches) this->*s.flag = has(s.c);
  if (has('5')) {
    PrismthinNO = true;
    PrismthinYes = false;
  } else {
    PrismthinNO = false;
    PrismthinYes = has('6');
  }
}

void customerdefn::encodeattributes() {
  // Of each pair the stronger switch stays: pref80 over pref70, and hideprices over listonly. This
  // must come before the loop, which writes whatever the record then holds.
  if (pref70 && pref80) pref70 = false;
  if (hideprices && listonly) listonly = false;
  std::string out;
  for (const auto& s : kSwitches) {
    // With AOS, PrismthinYes and pref80 set, the result is 168: the 6 goes in when the loop
    // reaches the 7 entry, even though pref70 itself is off.
    if (s.c == '7') {
      // The prism-thinning pair is written between "4" and "7".
      if (PrismthinNO) {
        out += '5';
      } else if (PrismthinYes) {
        out += '6';
      }
    }
    if (this->*s.flag) out += s.c;
  }
  attributes = out;
}

// More than a question: when a listed status is accepted through the float, the end date or the
// external check, creditallowed is switched on in the record. A refusal leaves it as it was.
bool customerdefn::hasgoodcredit(bool externalcreditcheck) {
  if (goodstatus(statuscode)) return true;
  // The status text cannot be empty here, as no character was already accepted above. An empty
  // text would be found in any list.
  if (FloatStatuscodes.find(customerchartext(statuscode)) == std::string::npos) return false;
  // Dates as yymmdd text compare in calendar order within a century. The end date itself still
  // counts, in step with applycreditend, which withdraws credit only from the day after.
  if (CreditFloat > 0 || (!CreditEndDate.empty() && CreditEndDate >= todayyymmdd()) || externalcreditcheck) {
    creditallowed = true;
    return true;
  }
  return false;
}

void customerdefn::applycreditend() {
  if (!CreditEndDate.empty() && CreditEndDate < todayyymmdd()) {
    creditallowed = false;
    CreditEndDate.clear();
  }
}

std::string customerdefn::calcpaymentdate(const std::string& invoicedateyymmdd) {
  const int32_t n = strtointsafe(trimstr(paymentterms));
  // A plain number from 1 to 98 is a count of days: terms of 30 on an invoice of 250115 give 14
  // February. Other terms fall in the month after the invoice.
  if (n >= 1 && n <= 98) return DateToStr(yymmddtodate(invoicedateyymmdd) + n);

  // An invoice date that is no date counts as today, as for a number of days.
  const TDateTime invoicedate = yymmddtodate(invoicedateyymmdd);
  const std::string invoice = getyymmdd(invoicedate);
  const int yy = strtointsafe(invoice.substr(0, 2));
  const int mm = strtointsafe(invoice.substr(2, 2));
  const int dd = strtointsafe(invoice.substr(4, 2));

  int day = dd;
  // Lowering only ASCII letters keeps the length, so a position found here also fits paymentterms.
  const std::string lower = asciilowercase(paymentterms);
  for (const char* suffix : {"rd", "nd", "th", "st"}) {
    const size_t at = lower.find(suffix);
    if (at == std::string::npos) continue;
    // Text before the suffix that is no day number (e.g. "Month end") falls
    // back to the invoice's day.
    const int32_t given = strtointsafe(trimstr(paymentterms.substr(0, at)));
    if (given > 0) day = given;
    break;
  }

  // December moves on to January of the next year: 251210 with 20th gives 260120.
  int year = yy, month = mm + 1;
  if (mm > 11) {
    year = yy + 1;
    month = 1;
  }
  // A day beyond the month's end is the month's last day.
  const int last = DaysInMonth(2000 + year, month);
  if (last > 0 && day > last) day = last;
  const std::string candidate = inttostr2digits(year) + inttostr2digits(month) + inttostr2digits(day);
  return formatlocaldateyyyy(candidate, true);
}

std::string customerdefn::postageidtostr(char aid) {
  int i = postageindex(aid);
  if (i >= 0) return postagetexts()[static_cast<size_t>(i)];
  return customerchartext(aid);
}

// Matches the texts in force, so once readlanguages has translated them the English wording may no
// longer be found. If two translations read alike, the code earlier in this list wins.
char customerdefn::postagestrtoid(const std::string& astr) {
  for (char code : {'V', 'E', 'B', 'F', 'D', 'J', 'N'})
    if (sametextignorecase(postagemethodtext(code), astr)) return code;
  // An unknown text gives a blank, not the zero that stands for no character.
  return ' ';
}

void customerdefn::readlanguages() {
  // Without the business database's files folder there are no language
  // files to read, and none should be written elsewhere.
  if (zyfilesfolder.empty()) return;
  langmessdefn lang;
  lang.init(nullptr, zyfilesfolder, "Customer", currentlangcode(), langwritemode());
  lang.langrec.readlangfile(lang.aformname, lang.alangcode);
  auto& texts = postagetexts();
  // The English text is passed each time, not the wording in force, which may come from another
  // language.
  for (size_t i = 0; i < kPostage.size(); ++i) lang.readmessage(texts[i], kPostage[i].english);
  lang.done();
}

// Y and N each set one switch and clear the other. Another code clears both, which is the state
// prismthindefault reports.
void customerdefn::setprismthin(char ptcode) {
  PrismthinNO = ptcode == 'N';
  PrismthinYes = ptcode == 'Y';
}

bool customerdefn::prismthindefault() { return !PrismthinNO && !PrismthinYes; }

// Writes the given list into the record, joined by colons. encodepackagelist goes the other way
// and fills the caller's list.
void customerdefn::decodepackagelist(std::vector<std::string>& t) { packagelist = joindelimited(t, ':'); }

void customerdefn::encodepackagelist(std::vector<std::string>& t) { splitdelimited(packagelist, t, ':'); }

}  // namespace brevanth
