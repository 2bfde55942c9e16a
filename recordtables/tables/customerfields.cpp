// The customer table: a row to the record and back.
#include "recordtables/tables/customer.h"

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jarsession.h"

namespace brevanth {

namespace {

constexpr int32_t kPasswordColumn = 48;

bool flagtext(const std::string& v) { return v.empty() || v[0] != '0'; }

}  // namespace

bool tzycustomer::readdata() {
  readrecord();
  mapfields();
  applymonthlycredit();
  return true;
}

void tzycustomer::applymonthlycredit() {
  if (d.Monthlycredit == 0 || d.CreditReset == credityymm || credityymm.empty()) return;
  d.creditlimit = d.Monthlycredit;
  d.CreditReset = credityymm;
  updatedata();
}

void tzycustomer::mapfields() {
  auto text = [&](int32_t i) { return getfield(i); };
  auto unescaped = [&](int32_t i) { return mysqlunescape(getfield(i)); };
  auto onechar = [&](int32_t i) { return getfieldasansichar(i); };
  d.account = text(0);
  d.statuscode = onechar(1);
  d.name = unescaped(2);
  d.address1 = unescaped(3);
  d.address2 = unescaped(4);
  d.town = unescaped(5);
  d.county = unescaped(6);
  d.postcode = text(7);
  d.telephone = text(8);
  d.fax = text(9);
  d.email = text(10);
  d.match = text(11);
  d.statement = text(12);
  d.invoice = text(13);
  d.delivery = text(14);
  d.chain = text(15);
  d.chainref = text(16);
  d.buyinggroup = text(17);
  if (glazingpricing) {
    d.basepricelists = text(18);
    d.fullrimpricelists = text(19);
    d.suprapricelists = text(20);
    d.rimlesspricelists = text(21);
  } else {
    d.uncutrxpricelists = text(18);
    d.glazedrxpricelists = text(19);
    d.uncutfinpricelists = text(20);
    d.glazedfinpricelists = text(21);
  }
  d.extrapricelists = text(22);
  d.discountid = text(23);
  d.countrycode = text(24);
  d.currencycode = text(25);
  d.languagecode = text(26);
  // The method is one character like the other code columns; the code after
  // it counts characters, so a letter outside ASCII is not split.
  const std::string postage = text(27);
  d.postageid = onechar(27);
  d.postagecode = Utf8Mid(postage, 1, 3);
  d.vatid = onechar(28);
  d.contact = unescaped(29);
  d.comments = unescaped(30);
  d.salespersoncode = text(31);
  d.regioncode = text(32);
  d.bankaccount = text(33);
  d.owner = text(34);
  d.alternateaccount = text(35);
  d.paymentterms = text(36);
  d.transportcode = text(37);
  d.vancode = text(38);
  d.customervat = text(39);
  d.settlementdiscount = getfieldasint(40);
  d.settlementdays = getfieldasint(41);
  d.invoicemethod = onechar(42);
  d.completepricelists = text(43);
  d.shippinggroup = text(44);
  d.attributes = text(45);
  d.decodeattributes();
  d.OEMessage = unescaped(46);
  d.ProductionMessage = unescaped(47);
  const std::string cipher = text(kPasswordColumn);
  d.tarvemondpassword = cipher.empty() ? std::string() : decryptfromhex(cipher);
  d.emailinvoice = unescaped(49);
  d.wishemailinvoice = flagtext(text(50));
  d.servicecode = text(51);
  d.engraving = text(52);

  d.creditlimit = getfieldasreal(fdcreditlimit);
  d.creditallowed = flagtext(text(fdcreditallowed));
  d.collectiondays = text(fdcollectiondays);
  d.packagelist = text(fdpackagelist);
  d.Deliverybox = text(fddeliverybox);
  d.Settlementphrase = text(fdsettlementphrase);
  d.EDIDiscount = getfieldasint(fdedidiscount);
  d.ZPCode = text(fdzpcode);
  d.CRM = text(fdcrm);
  d.Root = text(fdroot);
  d.catalogue = text(fdcatalogue);
  d.Monthlycredit = getfieldasreal(fdmonthlycredit);
  d.CreditReset = text(fdcreditreset);
  d.TarvemondLensGroup = text(fdtarvemondlensgroup);
  d.TarvemondFrameGroup = text(fdtarvemondframegroup);
  d.CreditChecked = text(fdcreditchecked);
  d.WeekendPostage = text(fdweekendpostage);
  d.BusinessArea = text(fdbusinessarea);
  d.CreditFloat = getfieldasreal(fdcreditfloat);
  d.CreditEndDate = text(fdCreditenddate);
  d.EORINum = text(fdEORInum);
  d.EORIArea = text(fdEORIArea);
  d.EORIBox = text(fdEORIBox);
  d.Nominalcode = text(fdNominalCode);
  d.Routingcode = text(fdRoutingCode);
  d.Paytermscode = text(fdPaytermscode);
  d.Paymethodcode = text(fdPayMethodcode);
  d.PODelay = getfieldasint(fdPODelay);
  d.FOCPostage = getfieldasint(fdFOCPostage);
  d.FOCPostageTypes = text(fdFOCPostagetypes);
  d.applycreditend();
}

void tzycustomer::loadfields() {
  if (mincustomerlength >= 1 && mincustomerlength <= 9) {
    d.account = padzeros(d.account, mincustomerlength);
    for (std::string* s : {&d.invoice, &d.statement, &d.delivery})
      if (!s->empty()) *s = padzeros(*s, mincustomerlength);
  }
  // A column this table lacks is left alone rather than reported as a bad put.
  const int32_t columns = static_cast<int32_t>(fieldnames.size());
  auto put = [&](int32_t i, const std::string& v) {
    if (i >= 0 && i < columns) putfield(i, v);
  };
  auto escaped = [&](int32_t i, const std::string& v) { put(i, mysqlescape(v)); };
  auto onechar = [&](int32_t i, char c) {
    if (i < 0 || i >= columns) return;
    if (c == '\0') {
      putfield(i, std::string());
    } else {
      putfieldasansichar(i, c);
    }
  };
  auto number = [&](int32_t i, int32_t v) { put(i, inttostrsafe(v)); };
  auto real = [&](int32_t i, double v) {
    if (i >= 0 && i < columns) putfieldasreal(i, v);
  };
  auto flag = [&](int32_t i, bool b) { put(i, b ? "1" : "0"); };

  put(0, d.account);
  onechar(1, d.statuscode);
  escaped(2, d.name);
  escaped(3, d.address1);
  escaped(4, d.address2);
  escaped(5, d.town);
  // Escaped like the other address lines: it is read back through the
  // unescaping, so a backslash written as given would be lost on the next
  // write of the row.
  escaped(6, d.county);
  put(7, d.postcode);
  put(8, d.telephone);
  put(9, d.fax);
  put(10, d.email);
  put(11, d.match);
  put(12, d.statement);
  put(13, d.invoice);
  put(14, d.delivery);
  put(15, d.chain);
  put(16, d.chainref);
  put(17, d.buyinggroup);
  if (glazingpricing) {
    put(18, d.basepricelists);
    put(19, d.fullrimpricelists);
    put(20, d.suprapricelists);
    put(21, d.rimlesspricelists);
  } else {
    put(18, d.uncutrxpricelists);
    put(19, d.glazedrxpricelists);
    put(20, d.uncutfinpricelists);
    put(21, d.glazedfinpricelists);
  }
  put(22, d.extrapricelists);
  put(23, d.discountid);
  put(24, d.countrycode);
  put(25, d.currencycode);
  put(26, d.languagecode);
  {
    // The code keeps its place after the method: a missing method is a blank.
    const std::string code = Utf8Left(d.postagecode, 3);
    std::string postage;
    if (d.postageid != '\0') {
      appendcodepoint(postage, static_cast<unsigned char>(d.postageid));
    } else if (!code.empty()) {
      postage += ' ';
    }
    put(27, postage + code);
  }
  onechar(28, d.vatid);
  escaped(29, d.contact);
  escaped(30, d.comments);
  put(31, d.salespersoncode);
  put(32, d.regioncode);
  put(33, d.bankaccount);
  put(34, d.owner);
  put(35, d.alternateaccount);
  put(36, d.paymentterms);
  put(37, d.transportcode);
  put(38, d.vancode);
  put(39, d.customervat);
  number(40, d.settlementdiscount);
  number(41, d.settlementdays);
  onechar(42, d.invoicemethod);
  put(43, d.completepricelists);
  put(44, d.shippinggroup);
  d.encodeattributes();
  put(45, d.attributes);
  escaped(46, d.OEMessage);
  escaped(47, d.ProductionMessage);
  if (kPasswordColumn < columns)
    zyputcipher(*this, kPasswordColumn, d.tarvemondpassword, "customer " + d.account + " TarvemondPassword");
  escaped(49, d.emailinvoice);
  flag(50, d.wishemailinvoice);
  put(51, d.servicecode);
  put(52, d.engraving);

  real(fdcreditlimit, d.creditlimit);
  flag(fdcreditallowed, d.creditallowed);
  put(fdcollectiondays, d.collectiondays);
  put(fdpackagelist, d.packagelist);
  put(fddeliverybox, d.Deliverybox);
  put(fdsettlementphrase, d.Settlementphrase);
  number(fdedidiscount, d.EDIDiscount);
  put(fdzpcode, d.ZPCode);
  put(fdcrm, d.CRM);
  put(fdroot, d.Root);
  put(fdcatalogue, d.catalogue);
  real(fdmonthlycredit, d.Monthlycredit);
  put(fdcreditreset, d.CreditReset);
  put(fdtarvemondlensgroup, d.TarvemondLensGroup);
  put(fdtarvemondframegroup, d.TarvemondFrameGroup);
  put(fdcreditchecked, d.CreditChecked);
  put(fdweekendpostage, d.WeekendPostage);
  put(fdbusinessarea, d.BusinessArea);
  real(fdcreditfloat, d.CreditFloat);
  put(fdCreditenddate, d.CreditEndDate);
  put(fdEORInum, d.EORINum);
  put(fdEORIArea, d.EORIArea);
  put(fdEORIBox, d.EORIBox);
  put(fdNominalCode, d.Nominalcode);
  put(fdRoutingCode, d.Routingcode);
  put(fdPaytermscode, d.Paytermscode);
  put(fdPayMethodcode, d.Paymethodcode);
  number(fdPODelay, d.PODelay);
  number(fdFOCPostage, d.FOCPostage);
  put(fdFOCPostagetypes, d.FOCPostageTypes);
}

bool tzycustomer::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  writerecord();
  return true;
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
  tmysqljartable::reload();
  if (hadaggregates) {
    MakeAggregates();
    SetAggregates(true);
  }
  return true;
}

bool tzycustomer::forcereload() {
  cleardata();
  repeatlastsql = true;
  reload();
  return true;
}

}  // namespace brevanth
