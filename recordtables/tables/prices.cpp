/*
 * Stores, finds and logs price and discount rows, and serves the product table through a smaller
 * class of its own. Price rows carry a fixed-width key of customer, product, size and date slot;
 * the product width is measured when the table is opened, so keys should be built after that.
 * Reading brings a row into a common form in d, and saving turns d back into the stored form.
 * Added and updated rows go to the change log and, after set_external, to a list of changed
 * products appended to a file in batches.
 */
#include "recordtables/tables/prices.h"

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/encodings.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/tables/pricedetail.h"

namespace brevanth {

namespace {

constexpr int kCustomerWidth = 12;
constexpr int kSizeWidth = 6;

std::string trimright(const std::string& s) {
  // A text of blanks alone has no such character and becomes empty.
  size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

// "`priceindex` like '<prefix>%'" with the prefix matched literally.
std::string likeprefix(const std::string& column, const std::string& prefix) {
  return "(" + quoteidentifier(column) + " like '" + mysqllikeescape(prefix) + "%')";
}

// The stored texts come from the laboratory's old tools, which wrote the
// currency sign in front: dollar, euro (code 128 of the old code page) or pound.
std::string dropcurrencysign(const std::string& prices) {
  // The last two are the single-byte forms of euro and pound. Neither byte can begin a UTF-8
  // character, so testing for them cannot split one. Only one sign is dropped, and only at the
  // very front: "$12.50" becomes "12.50".
  for (const char* sign : {"$", "\xE2\x82\xAC", "\xC2\xA3", "\x80", "\xA3"}) {
    std::string s = sign;
    if (prices.compare(0, s.size(), s) == 0) return prices.substr(s.size());
  }
  return prices;
}

// The table keeps a nett price as "-1" and it reads as "NETT": written back
// the same way, a row read and saved is unchanged and logs no discount change.
std::string storeddiscounts(const std::string& discounts) { return discounts == "NETT" ? "-1" : discounts; }

}  // namespace

// ---- pricesdefn ----

void pricesdefn::clear() {
  *this = pricesdefn();
  // The slot a cleared record starts with; makekey turns it into the two digits "00".
  dateid = "0";
}

// The parts have fixed widths so that each starts at a known place. With a product width of 20 the
// key has 12 + 20 + 6 + 2 = 40 characters, and a wrong productfieldlen moves the size and the date
// slot.
std::string pricesdefn::makekey(int32_t productfieldlen) const {
  return makepricespartkey(customerid, productid, productfieldlen) + fixedwidthupper(productsize, kSizeWidth, ' ') +
         inttostr2digits(strtointsafe(dateid));
}

std::string pricesdefn::makepricespartkey(const std::string& customer, const std::string& product,
                                          int32_t productfieldlen) const {
  // This is the front part of the full key, so with the same width it matches every size and date
  // slot of the pair.
  return fixedwidthupper(customer, kCustomerWidth, ' ') + fixedwidthupper(product, productfieldlen, ' ');
}

std::string pricesdefn::dataencode() const {
  // datadecode reads these 16 fields by position, so both lists must change together. The limits
  // and the prism are whole hundredths in the record, 225 for 2.25, and are converted on the way
  // out and back.
  StringList items = {customerid,
                      productid,
                      productsize,
                      dateid,
                      daterange,
                      pricegrid,
                      prices,
                      discounts,
                      hundredthstostr(minpower),
                      hundredthstostr(maxpower),
                      hundredthstostr(maxcyl),
                      hundredthstostr(minadd),
                      hundredthstostr(maxadd),
                      hundredthstostr(prism),
                      extrasprefix,
                      pricedescrip};
  return joindelimited(items, qvrlib().listseparatorchar);
}

void pricesdefn::datadecode(const std::string& text) {
  StringList items;
  // The separator is taken from the library settings at the moment of the call, so a text can be
  // split correctly only under the separator it was joined with. keyval is not part of the text
  // and keeps its value.
  splitdelimited(text, items, qvrlib().listseparatorchar);
  customerid = getlistitem(items, 0);
  productid = getlistitem(items, 1);
  productsize = getlistitem(items, 2);
  dateid = getlistitem(items, 3);
  daterange = getlistitem(items, 4);
  pricegrid = getlistitem(items, 5);
  prices = getlistitem(items, 6);
  discounts = getlistitem(items, 7);
  minpower = strtohundredths(getlistitem(items, 8));
  maxpower = strtohundredths(getlistitem(items, 9));
  maxcyl = strtohundredths(getlistitem(items, 10));
  minadd = strtohundredths(getlistitem(items, 11));
  maxadd = strtohundredths(getlistitem(items, 12));
  prism = strtohundredths(getlistitem(items, 13));
  extrasprefix = getlistitem(items, 14);
  pricedescrip = getlistitem(items, 15);
}

// ---- tzyprices ----

tzyprices::tzyprices() {
  writeexternal = false;
  megaload = false;
  usepowerrangedefaults = false;
}

tzyprices::~tzyprices() {
  try {
    // Lines still waiting for a full batch are appended here, so an owner that never calls
    // closeexternal does not lose them.
    if (externallist) closeexternal();
  } catch (...) {
    // A destructor must not throw; the external file's append reports
    // its own failure, and the lines not written go with the object.
  }
}

namespace {

// Columns 0, 2, 7, 8 and 15 are missing because mapfields and loadfields treat them specially: the
// key, the product, the prices, the discount and the extras prefix.
constexpr tjarcolumn<pricesdefn> kPricesColumnTable[] = {
    {1, &pricesdefn::customerid}, {3, &pricesdefn::productsize}, {4, &pricesdefn::dateid},
    {5, &pricesdefn::daterange},  {6, &pricesdefn::pricegrid},   {9, &pricesdefn::minpower},
    {10, &pricesdefn::maxpower},  {11, &pricesdefn::maxcyl},     {12, &pricesdefn::minadd},
    {13, &pricesdefn::maxadd},    {14, &pricesdefn::prism},      {16, &pricesdefn::pricedescrip},
};

}  // namespace

bool tzyprices::openprimary(const std::string& database) {
  // The width to use until findproductfieldlen has measured the column, and the one that stays if
  // it cannot.
  productfieldlen = 20;
  open(database, "prices", 0);
  if (TableOpen) {
    bool hasproductindex = false;
    for (const auto& name : indexnames)
      if (sametextignorecase(name, "ProductID")) hasproductindex = true;
    // Added only when no index carries that name, letter case ignored, so a second open does not
    // ask for it again.
    if (!hasproductindex) Addnewindex("Index2", "ProductID");
    findproductfieldlen();
  }
  // Opening forgets the user and source of the log lines, so setloggingdata has to be called after
  // this. opensecondary keeps them.
  log_user.clear();
  log_source.clear();
  setforlogging();
  return TableOpen;
}

bool tzyprices::opensecondary(const std::string& database) {
  open(database, "prices", 2);
  if (TableOpen) {
    productfieldlen = 20;
    findproductfieldlen();
  }
  setforlogging();
  return TableOpen;
}

void tzyprices::findproductfieldlen() {
  try {
    // Column 2 is the product. A size of 0 or less says nothing about the width and is ignored.
    if (cds && cds->Active() && cds->FieldCount() > 2) {
      int size = cds->Fields(2).Size();
      if (size > 0) productfieldlen = size;
    }
  } catch (...) {
    // A column that cannot be measured keeps the width known before.
  }
}

bool tzyprices::readdata() {
  // The result of the read is dropped and true is returned in any case, so a caller must make sure
  // beforehand that there is a row, as getdiscount does with numberofrecords.
  readrecord();
  mapfields();
  return true;
}

bool tzyprices::simplereaddata() {
  // A shorter read for callers that need only the price: the other members of d keep their earlier
  // values, and the prices keep a leading currency sign, which mapfields would drop.
  readrecord();
  d.customerid = getfield(1);
  d.productid = uppercasestr(getfield(2));
  d.productsize = getfield(3);
  d.pricegrid = getfield(6);
  d.prices = getfield(7);
  d.keyval = makekey();
  return true;
}

void tzyprices::mapfields() {
  jarreadcolumns(*this, d, kPricesColumnTable);
  d.productid = uppercasestr(getfield(2));
  // The key is built from the customer, size and date slot read above and from the upper-case
  // product, so it must come after all of them.
  d.keyval = makekey();
  d.prices = dropcurrencysign(getfield(7));
  d.discounts = getfield(8);
  if (d.discounts == "-1") d.discounts = "NETT";
  d.extrasprefix = getfield(15);
  // Changes d only, not the row; but loadfields writes these members, so saving d afterwards
  // stores the defaults.
  if (usepowerrangedefaults) applydefaults();
}

void tzyprices::applydefaults() {
  // A row with any of these four set has limits of its own and is left as it is. The addition
  // limits play no part in the test.
  if (d.minpower == 0 && d.maxpower == 0 && d.maxcyl == 0 && d.prism == 0) {
    d.maxcyl = defaultmaxcyl;
    d.prism = defaultmaxprism;
  }
}

void tzyprices::loadfields() {
  // The key is made anew on each save, so a changed customer, product, size or date slot also
  // changes column 0.
  d.keyval = makekey();
  jarwritecolumns(*this, d, kPricesColumnTable,
                  {{0, d.keyval},
                   {2, d.productid},
                   {7, d.prices},
                   {8, storeddiscounts(d.discounts)},
                   {15, d.extrasprefix == " " ? std::string() : d.extrasprefix}});
}

std::string tzyprices::makekey() { return d.makekey(productfieldlen); }

std::string tzyprices::makepartkey() { return d.makepricespartkey(d.customerid, d.productid, productfieldlen); }

std::string tzyprices::makepartkey(const std::string& acustomerid, const std::string& aproductid) {
  return d.makepricespartkey(acustomerid, aproductid, productfieldlen);
}

bool tzyprices::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyprices::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  // The log and the external list follow only a successful write, so neither reports a row that
  // was not added.
  if (!zywriterow(*this)) return false;
  logchanges("Added");
  if (writeexternal) writetoexternal();
  return true;
}

bool tzyprices::updatedata() {
  if (!setupdatemode(true)) return false;
  // Reads the dataset's own value, not d, which already holds the new one. A null or a column
  // beyond the last counts as empty.
  auto stored = [this](int col) -> std::string {
    try {
      if (cds && cds->Active() && col < cds->FieldCount()) {
        TField& f = cds->Fields(col);
        return f.IsNull() ? std::string() : f.AsString();
      }
    } catch (...) {
      // A stored value that cannot be read counts as empty: it only
      // shapes the change log's line, never what is written.
    }
    return {};
  };
  // Must be taken before loadfields below, which overwrites these columns with the new values.
  // They are the raw texts: a stored "$12" against "12" in d is therefore logged as a price
  // change.
  const std::string oldprices = stored(7), oldgrid = stored(6), olddiscounts = stored(8);
  std::string changes;
  if (oldgrid != d.pricegrid) changes += " grid from " + oldgrid + " to " + d.pricegrid;
  if (oldprices != d.prices) {
    // Dropping only the closing "|" of a price list is no change to log.
    const bool onlybar = !oldprices.empty() && oldprices.back() == '|' &&
                         (d.prices.empty() || d.prices.back() != '|') &&
                         oldprices.substr(0, oldprices.size() - 1) == d.prices;
    // Stored "10|12|" saved as "10|12" adds nothing to the log, while "10|12|" to "10|13" does.
    if (!onlybar) changes += " prices from " + oldprices + " to " + d.prices;
  }
  // Compared in the stored form, so "-1" in the table and "NETT" in d are equal, but the line
  // shows the new discount as it reads.
  if (olddiscounts != storeddiscounts(d.discounts)) changes += " discount from " + olddiscounts + " to " + d.discounts;
  loadfields();
  const bool written = writerecord();
  // With no difference found the text is empty and no line is logged, though the row has still
  // been written.
  if (written && !trimstr(changes).empty()) logchanges(trimstr(changes));
  if (written && writeexternal) writetoexternal();
  return written;
}

bool tzyprices::deleterecord() {
  // The line is written before the deletion and whatever its outcome, and it describes d. The
  // caller must therefore have read the row into d first.
  updatelogging(log_user + " " + log_source + " delete record " + d.customerid + " " + d.productid + " " +
                    d.productsize + " " + d.pricegrid + " # " + d.prices + " # " + d.discounts,
                true);
  return tmysqljartable::deleterecord();
}

void tzyprices::logchanges(const std::string& funcstr) {
  updatelogging(log_user + " " + log_source + " " + funcstr + " " + d.customerid + " " + d.productid + " " +
                    d.productsize + " " + d.pricegrid + " # " + d.prices + " # " + d.discounts,
                true);
}

void tzyprices::setloggingdata(const std::string& auser, const std::string& afunc) {
  // Both texts open every line of the change log until the next call or the next openprimary.
  log_user = auser;
  log_source = afunc;
  if (mysqldb) mysqldb->setlogchangesfolder();
}

void tzyprices::cleardata() { d.clear(); }

// ---- SQL finders ----

bool tzyprices::findpricesforcustomerproduct(const std::string& acustid, const std::string& aprodid) {
  std::string pattern;
  // A single character without a product is taken as the first letter of the customer code: "a"
  // gives the pattern "A%" and so the rows of all customers starting with A.
  if (Utf8Length(acustid) == 1 && aprodid.empty()) {
    pattern = uppercasestr(acustid);
  } else {
    // The padding closes the customer part: "AB" becomes "AB" and ten blanks, which does not match
    // "ABC". The product is not padded, so it works as a prefix, and an empty one gives all rows
    // of the customer.
    pattern = fixedwidthupper(acustid, kCustomerWidth, ' ') + aprodid;
  }
  return runsql("select * from " + quoteidentifier(tablename) + " where " + likeprefix("priceindex", pattern), false);
}

bool tzyprices::findpricesforproduct(const std::string& aprodid) {
  // Goes across all customers. The product is a prefix here too, so "SV" also finds "SV15".
  return runsql("select * from " + quoteidentifier(tablename) + " where " + likeprefix("productid", aprodid), false);
}

bool tzyprices::findpricesforpricelists(const std::vector<std::string>& alist) {
  // Without a condition the query would end in a bare "where", so an empty list returns before any
  // query is run.
  if (alist.empty()) return false;
  std::string conditions;
  for (const auto& item : alist) {
    if (!conditions.empty()) conditions += " or ";
    // The names are not padded to the customer width, so "P1" finds the rows of "P10" as well.
    conditions += likeprefix("priceindex", uppercasestr(item));
  }
  return runsql("select * from " + quoteidentifier(tablename) + " where " + conditions, false);
}

namespace {

std::string customerproductconditions(const std::string& acustid, const std::vector<std::string>& aprodlist) {
  const std::string customer = fixedwidthupper(acustid, kCustomerWidth, ' ');
  std::string conditions;
  std::vector<std::string> products = aprodlist;
  // An empty list becomes one empty product, whose pattern covers every row of the customer. That
  // suits the finder; the deletion below turns an empty list away before it gets here.
  if (products.empty()) products.emplace_back();
  for (const auto& product : products) {
    if (!conditions.empty()) conditions += " or ";
    // One condition for each product, joined by "or". The padded customer is repeated in each, so
    // no product can bring in rows of another customer.
    conditions += likeprefix("priceindex", customer + product);
  }
  return conditions;
}

}  // namespace

bool tzyprices::findpricesforcustomerproductlist(const std::string& acustid,
                                                 const std::vector<std::string>& aprodlist) {
  return runsql(
      "select * from " + quoteidentifier(tablename) + " where " + customerproductconditions(acustid, aprodlist), false);
}

bool tzyprices::finddiscounts(const std::string& discid) {
  return runsql(
      "select * from " + quoteidentifier(tablename) + " where " + likeprefix("priceindex", uppercasestr(discid)),
      false);
}

bool tzyprices::deletepricesforcustomerproductlist(const std::string& acustid,
                                                   const std::vector<std::string>& aprodlist) {
  // With no product the pattern would be the whole customer: refuse rather
  // than delete every price of that customer.
  if (aprodlist.empty()) return false;
  return zyexecsql(
      *this, "delete from " + quoteidentifier(tablename) + " where " + customerproductconditions(acustid, aprodlist),
      false);
}

// ---- discounts ----

std::string tzyprices::getdiscount(const std::string& acustid, const std::string& aprodid, bool preloaded) {
  cleardata();
  const std::string customer = trimstr(acustid), product = trimstr(aprodid);
  std::string result;
  if (preloaded) {
    d.customerid = customer;
    d.productid = product;
    // The padding at the end is cut, so the search text stops after the product: "AB" with "SV" is
    // searched as "AB", ten blanks and "SV". An empty product leaves the customer alone.
    setkeys(trimright(makepartkey()));
    if (searchkey() && numberofrecords() > 0) {
      readdata();
      // The row reached need not be the one asked for, so both parts are compared before its
      // discount counts. Otherwise the result stays empty, the same as for a row without a
      // discount.
      if (sametextignorecase(d.customerid, customer) && sametextignorecase(d.productid, product)) result = d.discounts;
    }
  } else {
    // After a failed read the rows are not this pair's: no discount is
    // read from them (the error record says why).
    if (runfindsql2(1, 2, customer, product) && numberofrecords() > 0) {
      readdata();
      // The customer must match in letter case here, unlike in the preloaded branch.
      if (d.customerid == customer && sametextignorecase(d.productid, product)) result = d.discounts;
    }
  }
  return result;
}

bool tzyprices::setdiscount(const std::string& acustid, const std::string& aprodid, const std::string& adiscount) {
  cleardata();
  const std::string customer = trimstr(acustid), product = trimstr(aprodid);
  d.customerid = customer;
  d.productid = product;
  setkeys(trimright(makepartkey()));
  // Tells a change from a new discount: a row of the same customer and product is updated or
  // deleted, and in the other cases a new row is added.
  const bool searched = searchkey();
  // Without the rows the search could not tell a new discount from a change.
  if (!searched && !jarok()) return false;
  const bool found = searched && numberofrecords() > 0;
  // The caller's setting is kept and put back after the writes, so the change lasts only for this
  // call.
  const bool remembered = discarderrors;
  discarderrors = true;
  bool stored = false;
  if (found) {
    readdata();
    if (sametextignorecase(d.customerid, customer) && sametextignorecase(d.productid, product)) {
      std::string discount = adiscount;
      // "10%" is kept as "10". A lone "%" leaves nothing and so leads to the deletion below, as an
      // empty discount does.
      if (!discount.empty() && discount.back() == '%') discount.pop_back();
      d.discounts = discount;
      if (!discount.empty()) {
        // d still holds the rest of the row just read, so only the discount changes and the prices
        // and limits are written back with it.
        stored = updatedata();
      } else {
        // deleterecord logs a line of its own as well, so the deletion of a discount shows twice
        // in the log.
        logchanges("Set discount delete " + customer + " " + product);
        stored = deleterecord();
      }
    } else {
      // The row read belongs to someone else: its size, date slot, prices
      // and ranges must not pass into the new discount row.
      cleardata();
      d.customerid = customer;
      d.productid = product;
      d.discounts = adiscount;
      stored = adddata();
    }
  } else {
    d.discounts = adiscount;
    stored = adddata();
  }
  discarderrors = remembered;
  return stored;
}

// ---- price detail records ----

void tzyprices::getpricedetail(const pricedetaildefn& pd) {
  // Copies from the detail line into d. keyval and the description are not touched; loadfields
  // rebuilds the key when the row is saved.
  d.customerid = pd.incustomerid;
  d.productid = pd.inproductid;
  d.productsize = pd.inproductsize;
  d.dateid = pd.indateid;
  d.daterange = pd.indaterange;
  d.pricegrid = pd.inpricegrid;
  d.prices = pd.inprices;
  d.discounts = pd.indiscounts;
  d.minpower = pd.inminpower;
  d.maxpower = pd.inmaxpower;
  d.maxcyl = pd.inmaxcyl;
  d.minadd = pd.inminadd;
  d.maxadd = pd.inmaxadd;
  d.prism = pd.inprism;
  d.extrasprefix = pd.inextrasprefix;
}

void tzyprices::setpricedetail(pricedetaildefn& pd) const {
  // The reverse of getpricedetail, over the same 15 fields, so a field added to one belongs in the
  // other. The description in pd keeps its value.
  pd.incustomerid = d.customerid;
  pd.inproductid = d.productid;
  pd.inproductsize = d.productsize;
  pd.indateid = d.dateid;
  pd.indaterange = d.daterange;
  pd.inpricegrid = d.pricegrid;
  pd.inprices = d.prices;
  pd.indiscounts = d.discounts;
  pd.inminpower = d.minpower;
  pd.inmaxpower = d.maxpower;
  pd.inmaxcyl = d.maxcyl;
  pd.inminadd = d.minadd;
  pd.inmaxadd = d.maxadd;
  pd.inprism = d.prism;
  pd.inextrasprefix = d.extrasprefix;
}

void tzyprices::importsql1(const std::string& aname) { ImportSQLwithoutUses(aname); }

// Neither openprimary nor opensecondary calls this, so a caller that needs the description column
// in an older table has to do so.
bool tzyprices::altertable() { return Addnewfield({"PriceDescrip=VARCHAR(60) Null"}, false); }

// ---- price-change list ----

void tzyprices::set_external(const std::string& alogname, int32_t alogflushcount) {
  externalname = alogname;
  externalflushcount = alogflushcount;
  // Starts an empty list. Lines still waiting from an earlier one are dropped, so closeexternal
  // should come first when the file is changed.
  externallist = std::make_unique<std::vector<std::string>>();
  writeexternal = true;
}

void tzyprices::writetoexternal() {
  if (externalname.empty() || !externallist) return;
  const char sep = qvrlib().listseparatorchar;
  std::string line;
  appenddelimitedfield(line, d.productid, sep);
  appenddelimitedfield(line, d.productsize, sep);
  externallist->push_back(line);
  // A product starting with a capital L is listed a second time under a code starting with X, with
  // the same size. Such a change counts as two lines towards the batch.
  if (!d.productid.empty() && d.productid[0] == 'L') {
    std::string second;
    appenddelimitedfield(second, "X" + Utf8Mid(d.productid, 1, 50), sep);
    appenddelimitedfield(second, d.productsize, sep);
    externallist->push_back(second);
  }
  flushexternal();
}

void tzyprices::flushexternal() {
  if (!externallist || !writeexternal) return;
  // Waits until the list has reached the batch size; with a size of 3, two lines stay in memory
  // and the third sends all of them. A size of 0 or 1 writes after every change.
  if (static_cast<int32_t>(externallist->size()) < externalflushcount) return;
  // The list is emptied only after the append, so lines are still held if the append throws.
  appendlisttofile(*externallist, externalname);
  externallist->clear();
}

void tzyprices::closeexternal() {
  // With a batch size of 0 the test in flushexternal no longer holds back a short list. The flush
  // must come before the two lines after it, since it does nothing without the list or with
  // writeexternal off.
  externalflushcount = 0;
  flushexternal();
  externallist.reset();
  writeexternal = false;
}

// ---- tzyproducts ----

namespace {

// The positions follow the column order of the CREATE TABLE below. All ten columns are plain, so
// reading and saving need no special cases.
constexpr tjarcolumn<productsdefn> kProductsColumnTable[] = {
    {0, &productsdefn::productcode}, {1, &productsdefn::description}, {2, &productsdefn::material},
    {3, &productsdefn::colour},      {4, &productsdefn::style},       {5, &productsdefn::design},
    {6, &productsdefn::lensform},    {7, &productsdefn::org_min},     {8, &productsdefn::refindex},
    {9, &productsdefn::supplier},
};

}  // namespace

bool tzyproducts::createproductstable(tMysqlJardatabase& db) {
  return createzytable(*this, db, "products",
                       "CREATE TABLE `products` (`ProductCode` CHAR(20) NOT NULL,\t"
                       "`Description` VARCHAR(60) NULL,\t`Material` VARCHAR(30) NULL,\t"
                       "`Colour` VARCHAR(30) NULL,\t`Style` VARCHAR(30) NULL,\t`Design` VARCHAR(30) NULL,\t"
                       "`LensForm` VARCHAR(4) NULL,\t`Org_Min` VARCHAR(4) NULL,\t`RefIndex` VARCHAR(4) NULL,\t"
                       "`Supplier` VARCHAR(30) NULL,PRIMARY KEY (`ProductCode`))");
}

bool tzyproducts::openprimary(const std::string& database) {
  open(database, "products", 0);
  // Updates then look for the row by its key alone, not by the old values of the other columns, so
  // a change made to those in the meantime does not stop the update.
  if (dsp) dsp->UpdateMode = upWhereKeyOnly;
  return TableOpen;
}

bool tzyproducts::readdata() {
  // As with prices, true is returned whether or not a row was read.
  readrecord();
  mapfields();
  return true;
}

void tzyproducts::mapfields() { jarreadcolumns(*this, d, kProductsColumnTable); }

void tzyproducts::loadfields() { jarwritecolumns(*this, d, kProductsColumnTable); }

bool tzyproducts::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzyproducts::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

void tzyproducts::cleardata() { d = productsdefn(); }

// Only the search key is upper case; loadfields writes the code as d holds it.
std::string tzyproducts::makekey() { return uppercasestr(d.productcode); }

bool tzyproducts::getself() {
  setkeys(makekey());
  return findkey();
}

bool tzyproducts::loadall() {
  // The limit on rows is lifted for this one query and then put back, so that later queries run
  // under the caller's limit.
  const int32_t remembered = limitcount;
  limitcount = -1;
  const bool read = zyrunsql(*this, "select * from " + quoteidentifier(tablename));
  limitcount = remembered;
  return read;
}

std::string tzyproducts::Findproductname(const std::string& aproduct) {
  // Spares the search when d already holds the product. Otherwise the search moves to another row
  // but d is not filled from it, so d and the current row may then differ.
  if (d.productcode == aproduct) return d.description;
  setkeys(aproduct);
  if (findkey()) {
    try {
      if (cds && cds->Active()) {
        // A product that is found but has no description gives an empty text, not its code.
        if (TField* f = cds->FindField("Description"); f && !f->IsNull()) return f->AsString();
        return {};
      }
    } catch (...) {
      // A name that cannot be read gives the code itself, as an unknown
      // product does.
    }
  }
  // An unknown product is shown by its code, so the caller still has something to display.
  return aproduct;
}

}  // namespace brevanth
