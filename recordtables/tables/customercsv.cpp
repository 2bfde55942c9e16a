// The customer export line, price-list texts, layout-definition variants and
// the box log.
#include <filesystem>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/logwrites.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"
#include "platform/paths.h"
#include "recordtables/tables/customer.h"

namespace brevanth {

namespace {

// A value the export marks as a code: in double quotes unless it already
// begins with one; empty stays empty.
std::string quoted(const std::string& v) {
  // Only the first character is tested, so a value that already opens with a quote passes through
  // as it is. 00123 becomes "00123" in quotes.
  if (v.empty() || v[0] == '"') return v;
  return "\"" + v + "\"";
}

// Fixed English words in capitals, whatever the current language, so the exported switches read
// the same everywhere.
std::string truefalse(bool b) { return b ? "TRUE" : "FALSE"; }

// The error code overload makes a path that cannot be examined count as not there instead of
// throwing. A folder of that name gives false too, as only a regular file will do.
bool exists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(NativePath(name), ec);
}

// The delimited-field rule, except that a value the export already put in
// quotes is not quoted a second time (that would break the field apart).
void appendfield(std::string& line, const std::string& value, char separator) {
  // The separator is written by hand here because this value bypasses appenddelimitedfield, which
  // otherwise does the joining.
  if (!value.empty() && value[0] == '"' && !line.empty()) {
    line += separator;
    line += value;
    return;
  }
  // First field of the line: the quoted value starts the line, with no separator before it. The
  // account normally takes this way, since csvfields puts it first and quotes it.
  if (!value.empty() && value[0] == '"') {
    line = value;
    return;
  }
  appenddelimitedfield(line, value, separator);
}

// Title and value travel as a pair so that the heading line and the data line, built by two
// separate methods, keep the same columns in the same order.
struct csvfield {
  std::string title;
  std::string value;
};

}  // namespace

// ---- price-list texts ----

void tzycustomer::pricelistaslist(const std::string& priceliststr, std::vector<std::string>* t) {
  // With no list to fill, nothing happens.
  if (t) splitdelimited(priceliststr, *t, ':');
}

// A null list gives an empty text, so the caller's old price-list text never survives the call.
void tzycustomer::listaspricelist(const std::vector<std::string>* t, std::string& priceliststr) {
  priceliststr = t ? joindelimited(*t, ':') : std::string();
}

// Drops each code equal to the item and keeps the rest in their order. The comparison is exact, so
// 101 does not remove 0101.
void tzycustomer::removepricelist(std::string& priceliststr, const std::string& pricelistitem) {
  std::vector<std::string> codes, kept;
  splitdelimited(priceliststr, codes, ':');
  for (const auto& c : codes)
    if (c != pricelistitem) kept.push_back(c);
  priceliststr = joindelimited(kept, ':');
}

// Adds the codes of pricelistitem, itself a colon list, that the text does not hold yet. Held
// codes keep their places and new ones go to the end: 0101:0102 updated with 0102:0000:0 gives
// 0101:0102:0000.
void tzycustomer::updatepricelist(std::string& priceliststr, const std::string& pricelistitem) {
  std::vector<std::string> codes, items;
  splitdelimited(priceliststr, codes, ':');
  splitdelimited(pricelistitem, items, ':');
  for (const auto& item : items) {
    bool held = false;
    // The search runs over codes, which grows inside the outer loop, so a code given twice in
    // pricelistitem is added once.
    for (const auto& c : codes) held = held || c == item;
    if (held) continue;
    // A code must have a number other than zero. 0000 is the one exception and is let in by its
    // text, while a plain 0 is left out.
    if (strtointsafe(item) != 0 || item == "0000") codes.push_back(item);
  }
  priceliststr = joindelimited(codes, ':');
}

// ---- CSV ----

namespace {

// The order of the entries is the column order of the export. A new column needs just one entry
// here to reach both lines, but put in the middle it moves the ones after it for anyone reading by
// position.
std::vector<csvfield> csvfields(tzycustomer& t, bool vexlanmode) {
  const customerdefn& d = t.d;
  const bool g = t.glazingpricing;
  std::vector<csvfield> f;
  f.push_back({"Account", quoted(d.account)});
  f.push_back({"Match", d.match});
  f.push_back({"Name", d.name});
  if (vexlanmode) {
    // One column replaces four, and the county is not part of it, so later columns stand three
    // places further left than in the other mode. Titles and data must therefore be made with the
    // same vexlanmode.
    f.push_back({"Address (separate with |)", d.address1 + "|" + d.address2 + "|" + d.town});
  } else {
    f.push_back({"Address1", d.address1});
    f.push_back({"Address2", d.address2});
    f.push_back({"Town", d.town});
    f.push_back({"County", d.county});
  }
  f.push_back({"Postal Code", d.postcode});
  f.push_back({"Invoice A/C", quoted(d.invoice)});
  f.push_back({"Telephone", quoted(d.telephone)});
  f.push_back({"Fax", quoted(d.fax)});
  f.push_back({"Contact", d.contact});
  f.push_back({"Vancode", d.vancode});
  f.push_back({"Salespersoncode", d.salespersoncode});
  f.push_back({"Postageid", customerchartext(d.postageid)});
  // These four columns keep their titles but change their source with the pricing, in the same
  // pairing that mapfields uses for table columns 18 to 21. Reading the other set would export
  // members which mapfields did not fill from the row.
  f.push_back({"Rx Uncut", quoted(g ? d.basepricelists : d.uncutrxpricelists)});
  f.push_back({"Rx Glazed", quoted(g ? d.fullrimpricelists : d.glazedrxpricelists)});
  f.push_back({"Fin Uncut", quoted(g ? d.suprapricelists : d.uncutfinpricelists)});
  f.push_back({"Fin Glazed", quoted(g ? d.rimlesspricelists : d.glazedfinpricelists)});
  f.push_back({"Extra", quoted(d.extrapricelists)});
  f.push_back({"Complete", quoted(d.completepricelists)});
  f.push_back({"Alternate", d.alternateaccount});
  // The record holds hundredths of a percent, so 250 stands for 2.5 percent.
  f.push_back({"Settlement %", hundredthstostr(d.settlementdiscount)});
  f.push_back({"Currency", d.currencycode});
  f.push_back({"Country", d.countrycode});
  f.push_back({"Discount id", quoted(d.discountid)});
  f.push_back({"Payment terms", d.paymentterms});
  f.push_back({"Transport", d.transportcode});
  // An empty column that holds its place, so that those after it keep their positions.
  f.push_back({"N/A", ""});
  f.push_back({"Chain", d.chain});
  f.push_back({"Customer VAT", d.customervat});
  // Going through customerchartext turns a missing code into an empty field instead of a zero
  // character in the line.
  f.push_back({"Status code", customerchartext(d.statuscode)});
  f.push_back({"Vat code", customerchartext(d.vatid)});
  f.push_back({"Invoice meth", customerchartext(d.invoicemethod)});
  f.push_back({"Chain ref.", d.chainref});
  f.push_back({"Email", d.email});
  f.push_back({"Language code", d.languagecode});
  f.push_back({"Comments", d.comments});
  f.push_back({"Settlement days", inttostrsafe(d.settlementdays)});
  f.push_back({"Buying group", d.buyinggroup});
  f.push_back({"Owner", d.owner});
  f.push_back({"Postage code", d.postagecode});
  f.push_back({"Statement", quoted(d.statement)});
  f.push_back({"Shipping", d.shippinggroup});
  f.push_back({"Servicecode", d.servicecode});
  f.push_back({"Delivery", quoted(d.delivery)});
  // The payment terms appear a second time here, as the complete price lists do further down. A
  // reader by position has to count both.
  f.push_back({"Payment Terms", d.paymentterms});
  // The packed text as it stands. encodeattributes is not called here, so a switch changed in the
  // record shows only after loadfields or another caller has packed it.
  f.push_back({"Attributes", d.attributes});
  f.push_back({"OEMessage", d.OEMessage});
  f.push_back({"ProductionMessage", d.ProductionMessage});
  f.push_back({"EmailInvoice", d.emailinvoice});
  f.push_back({"WishEmailInvoice", truefalse(d.wishemailinvoice)});
  f.push_back({"Engraving", d.engraving});
  f.push_back({"CreditLimit", floattostr2dp(d.creditlimit)});
  f.push_back({"CreditAllowed", truefalse(d.creditallowed)});
  f.push_back({"CollectionDays", d.collectiondays});
  f.push_back({"Packagelist", d.packagelist});
  // As stored: the cipher text, never the password itself.
  f.push_back({"TarvemondPassword", d.tarvemondpassword.empty() ? std::string() : encrypttohex(d.tarvemondpassword)});
  f.push_back({"Deliverybox", d.Deliverybox});
  f.push_back({"SettlementPhrase", d.Settlementphrase});
  f.push_back({"EDI Discount", hundredthstostr(d.EDIDiscount)});
  f.push_back({"ZP", d.ZPCode});
  f.push_back({"CRM", d.CRM});
  f.push_back({"Region Code", d.regioncode});
  f.push_back({"Bank Account", d.bankaccount});
  f.push_back({"Complete Pricelists", d.completepricelists});
  f.push_back({"Connected", d.Root});
  f.push_back({"Catalogue", d.catalogue});
  f.push_back({"Monthlycredit", floattostr2dp(d.Monthlycredit)});
  f.push_back({"CreditReset", d.CreditReset});
  f.push_back({"TarvemondLensGroup", d.TarvemondLensGroup});
  f.push_back({"TarvemondFrameGroup", d.TarvemondFrameGroup});
  f.push_back({"CreditChecked", d.CreditChecked});
  f.push_back({"WeekendPostage", d.WeekendPostage});
  f.push_back({"BusinessArea", d.BusinessArea});
  f.push_back({"CreditFloat", floattostr2dp(d.CreditFloat)});
  f.push_back({"Credit End", d.CreditEndDate});
  f.push_back({"EORI", d.EORINum});
  f.push_back({"EORI Area", d.EORIArea});
  f.push_back({"EORI Box", d.EORIBox});
  f.push_back({"Nominal Code", d.Nominalcode});
  f.push_back({"Routing Code", d.Routingcode});
  f.push_back({"PayTerms Code", d.Paytermscode});
  f.push_back({"PayMethod Code", d.Paymethodcode});
  f.push_back({"PO Delay", inttostrsafe(d.PODelay)});
  f.push_back({"FOC Postage", inttostrsafe(d.FOCPostage)});
  f.push_back({"FOC Postagetypes", d.FOCPostageTypes});
  return f;
}

}  // namespace

// The caller chooses the separator here, while makecsvlinefromdata takes the system's list
// separator. The heading fits the data lines only if the caller passes that same character.
std::string tzycustomer::makecsvdatatitle(char delim, bool vexlanmode) {
  std::string line;
  for (const auto& f : csvfields(*this, vexlanmode)) appendfield(line, f.title, delim);
  return line;
}

std::string tzycustomer::makecsvlinefromdata(bool vexlanmode) {
  const char sep = qvrlib().syslocaleinfo.listseparator;
  std::string line;
  for (const auto& f : csvfields(*this, vexlanmode)) appendfield(line, f.value, sep);
  return line;
}

// Lists the changed fields by position, one per line. Old A,B,C against new A,X with titles
// Account,Match,Name gives "Match: B => X" and "Name: C => ". All three texts must be comma
// separated and come from the same column layout.
std::string tzycustomer::comparerecords(const std::string& oldrecord, const std::string& newrecord,
                                        const std::string& titles) {
  std::vector<std::string> oldv, newv, titlev;
  splitdelimited(oldrecord, oldv, ',');
  splitdelimited(newrecord, newv, ',');
  splitdelimited(titles, titlev, ',');
  std::string out;
  for (size_t i = 0; i < oldv.size(); ++i) {
    // A field the new record lacks counts as empty, so it is reported as changed unless the old
    // one was empty as well.
    const std::string n = i < newv.size() ? newv[i] : std::string();
    if (oldv[i] == n) continue;
    const std::string title = i < titlev.size() ? titlev[i] : std::string();
    out += title + ": " + oldv[i] + " => " + n + "\n";
  }
  return out;
}

// ---- other operations ----

void tzycustomer::checkdata() {
  // A switch word in the engraving text is not an engraving, so it is emptied. Other text stays.
  if (sametextignorecase(d.engraving, "TRUE") || sametextignorecase(d.engraving, "FALSE")) d.engraving.clear();
}

void tzycustomer::CheckDefnfile(std::string& defnstr) {
  cusloglist.push_back("CheckDefn " + d.account + " " + d.name + "; " + d.languagecode + "; " + defnstr);
  if (!d.languagecode.empty()) {
    const size_t slash = defnstr.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string() : defnstr.substr(0, slash + 1);
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    const std::string file = slash == std::string::npos ? defnstr : defnstr.substr(slash + 1);
    // The dot is looked for in the file name alone, so a dot in a folder name is not taken for the
    // start of the extension.
    const size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    const std::string candidate = folder + stem + "_" + d.languagecode + ext;
    cusloglist.push_back(candidate);
    // The layout may also come as a whole quoted setting. Its opening then sits in the folder part
    // and its closing quote in the extension, so the language suffix still lands before the dot.
    if (candidate.size() >= 6 && sametextignorecase(candidate.substr(0, 6), "\"defn=")) {
      std::string inner = trimstr(candidate);
      if (!inner.empty() && inner.front() == '"') inner.erase(0, 1);
      if (!inner.empty() && inner.back() == '"') inner.pop_back();
      // The quotes and the name are taken off because the file test needs the bare path. Cutting
      // at the first equals sign leaves later ones in the path alone.
      const size_t eq = inner.find('=');
      const std::string target = eq == std::string::npos ? std::string() : inner.substr(eq + 1);
      cusloglist.push_back("Use:" + target);
      if (exists(target)) {
        // Wrapped again, so the caller gets back the form it passed in.
        defnstr = "\"defn=" + target + "\"";
      } else {
        cusloglist.push_back("is Missing");
      }
    } else if (exists(candidate)) {
      defnstr = candidate;
    }
  }
  cusloglist.push_back("CheckDefn End");
}

// An empty boxlogname switches this log off.
void tzycustomer::boxlog(const std::string& idstr) {
  if (boxlogname.empty()) return;
  const std::string line =
      DateTimeToStr(Now()) + "," + d.account + "," + d.match + "," + d.Deliverybox + "," + idstr;
  appendlogfile({line}, boxlogname);
}

}  // namespace brevanth
