// The customer table: a row to the record and back.
#include "recordtables/tables/customer.h"

#include <algorithm>
#include <exception>
#include <span>
#include <vector>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jarsession.h"

namespace brevanth {

namespace {

constexpr int32_t kPostageColumn = 27;
constexpr int32_t kPasswordColumn = 48;

// The columns every customer table has, at their places. The price lists
// (18 to 21, whose members depend on the pricing), the postage (27) and the
// password (48) are mapped by hand.
constexpr tjarcolumn<customerdefn> kCustomerColumnTable[] = {
    {0, &customerdefn::account},
    {1, &customerdefn::statuscode},
    {2, &customerdefn::name, tjarkind::escaped},
    {3, &customerdefn::address1, tjarkind::escaped},
    {4, &customerdefn::address2, tjarkind::escaped},
    {5, &customerdefn::town, tjarkind::escaped},
    // Escaped like the other address lines: it is read back through the
    // unescaping, so a backslash written as given would be lost on the next
    // write of the row.
    {6, &customerdefn::county, tjarkind::escaped},
    {7, &customerdefn::postcode},
    {8, &customerdefn::telephone},
    {9, &customerdefn::fax},
    {10, &customerdefn::email},
    {11, &customerdefn::match},
    {12, &customerdefn::statement},
    {13, &customerdefn::invoice},
    {14, &customerdefn::delivery},
    {15, &customerdefn::chain},
    {16, &customerdefn::chainref},
    {17, &customerdefn::buyinggroup},
    {22, &customerdefn::extrapricelists},
    {23, &customerdefn::discountid},
    {24, &customerdefn::countrycode},
    {25, &customerdefn::currencycode},
    {26, &customerdefn::languagecode},
    {28, &customerdefn::vatid},
    {29, &customerdefn::contact, tjarkind::escaped},
    {30, &customerdefn::comments, tjarkind::escaped},
    {31, &customerdefn::salespersoncode},
    {32, &customerdefn::regioncode},
    {33, &customerdefn::bankaccount},
    {34, &customerdefn::owner},
    {35, &customerdefn::alternateaccount},
    {36, &customerdefn::paymentterms},
    {37, &customerdefn::transportcode},
    {38, &customerdefn::vancode},
    {39, &customerdefn::customervat},
    {40, &customerdefn::settlementdiscount},
    {41, &customerdefn::settlementdays},
    {42, &customerdefn::invoicemethod},
    {43, &customerdefn::completepricelists},
    {44, &customerdefn::shippinggroup},
    {45, &customerdefn::attributes},
    {46, &customerdefn::OEMessage, tjarkind::escaped},
    {47, &customerdefn::ProductionMessage, tjarkind::escaped},
    {49, &customerdefn::emailinvoice, tjarkind::escaped},
    {50, &customerdefn::wishemailinvoice},
    {51, &customerdefn::servicecode},
    {52, &customerdefn::engraving},
};

// The columns a table may have anywhere, found by name at open (fd... of
// tzycustomer, -1 when missing), each with the entry it maps.
struct foundcolumn {
  int32_t tzycustomer::*place;
  tjarcolumn<customerdefn> column;
};

constexpr foundcolumn kFoundColumns[] = {
    {&tzycustomer::fdcreditlimit, {0, &customerdefn::creditlimit}},
    {&tzycustomer::fdcreditallowed, {0, &customerdefn::creditallowed}},
    {&tzycustomer::fdcollectiondays, {0, &customerdefn::collectiondays}},
    {&tzycustomer::fdpackagelist, {0, &customerdefn::packagelist}},
    {&tzycustomer::fddeliverybox, {0, &customerdefn::Deliverybox}},
    {&tzycustomer::fdsettlementphrase, {0, &customerdefn::Settlementphrase}},
    {&tzycustomer::fdedidiscount, {0, &customerdefn::EDIDiscount}},
    {&tzycustomer::fdzpcode, {0, &customerdefn::ZPCode}},
    {&tzycustomer::fdcrm, {0, &customerdefn::CRM}},
    {&tzycustomer::fdroot, {0, &customerdefn::Root}},
    {&tzycustomer::fdcatalogue, {0, &customerdefn::catalogue}},
    {&tzycustomer::fdmonthlycredit, {0, &customerdefn::Monthlycredit}},
    {&tzycustomer::fdcreditreset, {0, &customerdefn::CreditReset}},
    {&tzycustomer::fdtarvemondlensgroup, {0, &customerdefn::TarvemondLensGroup}},
    {&tzycustomer::fdtarvemondframegroup, {0, &customerdefn::TarvemondFrameGroup}},
    {&tzycustomer::fdcreditchecked, {0, &customerdefn::CreditChecked}},
    {&tzycustomer::fdweekendpostage, {0, &customerdefn::WeekendPostage}},
    {&tzycustomer::fdbusinessarea, {0, &customerdefn::BusinessArea}},
    {&tzycustomer::fdcreditfloat, {0, &customerdefn::CreditFloat}},
    {&tzycustomer::fdCreditenddate, {0, &customerdefn::CreditEndDate}},
    {&tzycustomer::fdEORInum, {0, &customerdefn::EORINum}},
    {&tzycustomer::fdEORIArea, {0, &customerdefn::EORIArea}},
    {&tzycustomer::fdEORIBox, {0, &customerdefn::EORIBox}},
    {&tzycustomer::fdNominalCode, {0, &customerdefn::Nominalcode}},
    {&tzycustomer::fdRoutingCode, {0, &customerdefn::Routingcode}},
    {&tzycustomer::fdPaytermscode, {0, &customerdefn::Paytermscode}},
    {&tzycustomer::fdPayMethodcode, {0, &customerdefn::Paymethodcode}},
    {&tzycustomer::fdPODelay, {0, &customerdefn::PODelay}},
    {&tzycustomer::fdFOCPostage, {0, &customerdefn::FOCPostage}},
    {&tzycustomer::fdFOCPostagetypes, {0, &customerdefn::FOCPostageTypes}},
};

// The found columns at the places this table has them, in column order.
std::vector<tjarcolumn<customerdefn>> foundcolumns(const tzycustomer& t) {
  std::vector<tjarcolumn<customerdefn>> out;
  for (const auto& f : kFoundColumns) {
    out.push_back(f.column);
    out.back().index = t.*f.place;
  }
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
  return out;
}

}  // namespace

bool tzycustomer::readdata() {
  readrecord();
  mapfields();
  applymonthlycredit();
  return true;
}

void tzycustomer::applymonthlycredit() {
  creditunstored_ = false;
  if (d.Monthlycredit == 0 || d.CreditReset == credityymm || credityymm.empty()) return;
  d.creditlimit = d.Monthlycredit;
  d.CreditReset = credityymm;
  // The row read stands either way; a reset not stored is made again at the
  // next read of the row, which the next look-up of the account makes.
  creditunstored_ = !updatedata();
  if (creditunstored_) Quicklog("Monthly credit of " + d.account + " not stored: " + zylayererror());
}

void tzycustomer::mapfields() {
  jarreadcolumns(*this, d, kCustomerColumnTable);
  jarreadcolumns(*this, d, std::span<const tjarcolumn<customerdefn>>(foundcolumns(*this)));
  if (glazingpricing) {
    d.basepricelists = getfield(18);
    d.fullrimpricelists = getfield(19);
    d.suprapricelists = getfield(20);
    d.rimlesspricelists = getfield(21);
  } else {
    d.uncutrxpricelists = getfield(18);
    d.glazedrxpricelists = getfield(19);
    d.uncutfinpricelists = getfield(20);
    d.glazedfinpricelists = getfield(21);
  }
  // The method is one character like the other code columns; the code after
  // it counts characters, so a letter outside ASCII is not split.
  d.postageid = getfieldasansichar(kPostageColumn);
  d.postagecode = Utf8Mid(getfield(kPostageColumn), 1, 3);
  d.decodeattributes();
  const std::string cipher = getfield(kPasswordColumn);
  d.tarvemondpassword = cipher.empty() ? std::string() : decryptfromhex(cipher);
  d.applycreditend();
}

void tzycustomer::loadfields() {
  if (mincustomerlength >= 1 && mincustomerlength <= 9) {
    d.account = padzeros(d.account, mincustomerlength);
    for (std::string* s : {&d.invoice, &d.statement, &d.delivery})
      if (!s->empty()) *s = padzeros(*s, mincustomerlength);
  }
  d.encodeattributes();
  // The code keeps its place after the method: a missing method is a blank.
  const std::string code = Utf8Left(d.postagecode, 3);
  std::string postage;
  if (d.postageid != '\0') {
    appendcodepoint(postage, static_cast<unsigned char>(d.postageid));
  } else if (!code.empty()) {
    postage += ' ';
  }
  // A column this table lacks is left alone rather than reported as a bad put.
  jarwritecolumns(*this, d, kCustomerColumnTable,
                  {{18, glazingpricing ? d.basepricelists : d.uncutrxpricelists},
                   {19, glazingpricing ? d.fullrimpricelists : d.glazedrxpricelists},
                   {20, glazingpricing ? d.suprapricelists : d.uncutfinpricelists},
                   {21, glazingpricing ? d.rimlesspricelists : d.glazedfinpricelists},
                   {kPostageColumn, postage + code}},
                  true);
  jarwritecolumns(*this, d, std::span<const tjarcolumn<customerdefn>>(foundcolumns(*this)), {}, true);
  if (kPasswordColumn < static_cast<int32_t>(fieldnames.size()))
    zyputcipher(*this, kPasswordColumn, d.tarvemondpassword, "customer " + d.account + " TarvemondPassword");
}

bool tzycustomer::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzycustomer::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

void tzycustomer::cleardata() {
  const std::string reset = d.CreditReset, floatcodes = d.FloatStatuscodes;
  d.clear();
  d.creditallowed = true;
  d.CreditReset = reset;
  d.FloatStatuscodes = floatcodes;
}

std::string tzycustomer::makekey() { return uppercasestr(d.account); }

bool tzycustomer::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzycustomer::reload() {
  limitcount = -1;
  // A reload may build the client dataset anew; the highest and lowest
  // account must keep working afterwards.
  const bool hadaggregates = cds && cds->Aggregates().Count() > 0;
  bool read = false;
  try {
    read = tmysqljartable::reload();
  } catch (const std::exception& e) {
    zyseterror(17, tablename + " reload: " + e.what());
  }
  if (hadaggregates) {
    MakeAggregates();
    SetAggregates(true);
  }
  return read;
}

bool tzycustomer::forcereload() {
  cleardata();
  repeatlastsql = true;
  return reload();
}

}  // namespace brevanth
