// tPOObj: an order and its lines as the paged name=value print file of the
// purchase-order layouts, and printing it.
//
// Item lines are the line's text (poitemdefn::poitemencode) followed by the
// item's inventory description and order code; lines of other programs may
// use ";" instead of ":" (the first line decides), and the last two fields
// are always the description and the order code, empty ones included. The
// first page holds linesperpage - 1 lines, later pages linesperpage.
#include <algorithm>
#include <exception>

#include "exchange/jobdata/jobdatareader.h"
#include "exchange/printing/jobprintdata.h"
#include "exchange/printing/poprint.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/fileops.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "operations/common/serverquery.h"
#include "operations/common/zyglobals.h"
#include "operations/inventory/invenobj.h"
#include "operations/orders/poobj.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/datetime.h"
#include "platform/ownfile.h"
#include "recordtables/currencysymbol.h"
#include "recordtables/readanswer.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

// Item fields by position.
enum : int { kLineno = 1, kOpc, kProdcode, kDescrip, kOrdered, kDelivered, kDelref, kDeldate, kStatus, kJob,
             kComment = 12, kCost = 17, kBin = 18 };

struct tcolumn {
  const char* name;
  int field;  // -1: second-to-last, -2: last, -3: ordered cost, -4: delivered cost
};
constexpr tcolumn kColumns[] = {
    {"Lineno=", kLineno},       {"Lineopc=", kOpc},           {"Lineprodcode=", kProdcode},
    {"Lineproddescrip=", kDescrip}, {"Lineqtyordered=", kOrdered}, {"Lineqtydelivered=", kDelivered},
    {"Linedeliveryreference=", kDelref}, {"Linedeliverydate=", kDeldate}, {"Linestatus=", kStatus},
    {"Linejob=", kJob},         {"Linesubdescrip=", -1},      {"Linecomment=", kComment},
    {"LineOrderCode=", -2},     {"Linecost=", kCost},         {"LineItemCost=", -3},
    {"LineDeliveredCost=", -4}, {"LineBin=", kBin},
};
constexpr size_t kColumnCount = sizeof(kColumns) / sizeof(kColumns[0]);

std::string money(double value) { return dotdecimal(floattostr2dp(value)); }

std::string fieldvalue(const StringList& f, int field) {
  const int n = static_cast<int>(f.size());
  switch (field) {
    case -1: return getlistitem(f, n - 2);
    case -2: return getlistitem(f, n - 1);
    case -3: return money(strtointsafe(getlistitem(f, kOrdered)) * strtofloatsafe(getlistitem(f, kCost)));
    case -4: return money(strtointsafe(getlistitem(f, kDelivered)) * strtofloatsafe(getlistitem(f, kCost)));
    default: return getlistitem(f, field);
  }
}

// One item of a "|"-joined column: a value holding "|" is quoted, and an
// empty first item is a blank so that every item keeps its place.
void addcolumnitem(std::string& column, bool first, const std::string& value) {
  if (!first) column += '|';
  if (value.find('|') != std::string::npos)
    column += '"' + value + '"';
  else
    column += first && value.empty() ? " " : value;
}

// The item line's fields with an empty last field kept: the split drops
// it, and the description and order code are counted from the end, so a
// line without an order code would print its bin as its description. A
// separator inside a last field left open by its quote ends nothing.
StringList linefields(const std::string& line, char separator) {
  StringList fields, withlast;
  splitdelimited(line, fields, separator);
  splitdelimited(line + separator, withlast, separator);
  return withlast.size() == fields.size() + 1 ? withlast : fields;
}

std::string withoutleadingzeros(const std::string& number) {
  const size_t first = number.find_first_not_of('0');
  return first == std::string::npos ? (number.empty() ? number : "0") : number.substr(first);
}

// True when the lines written so far hold a value under `name`.
bool hasvalue(const StringList& out, const std::string& name) {
  for (const std::string& line : out)
    if (getnamepart(line) == name && !getvaluepartraw(line).empty()) return true;
  return false;
}

}  // namespace

bool tPOObj::Readpo(int32_t Ponum, StringList* poitemlist, const StringList& linenumfilter) {
  if (!poitemlist) return false;
  poitemlist->clear();
  switch (FindHeaderPONum(Ponum)) {
    case treadanswer::found: break;
    // An order that is not there prints nothing, silently.
    case treadanswer::none: return false;
    case treadanswer::notread:
      Log("Order " + inttostrsafe(Ponum) + " not read: its header could not be read from po_header " +
          zylayererror());
      return false;
  }
  // Lines that could not be read are no order without lines.
  switch (FindItemPONum(Ponum)) {
    case treadanswer::found: break;
    case treadanswer::none: return true;
    case treadanswer::notread: return false;
  }
  zydataapp* a = app();
  // The sub-description and order code are decoded from the item code
  // alone: the inventory object decodes them whether or not its tables
  // opened (made, not opened, when there is none yet; its group opens at
  // its own next use).
  if (!a->invenobj) a->invenobj = makezybusiness(tzybusiness::inventory, *a);
  tInvenObj* inven = dynamic_cast<tInvenObj*>(a->invenobj.get());
  if (!inven) {
    Log("Order " + inttostrsafe(Ponum) + " not read: no inventory object to decode its item codes");
    return false;
  }
  tzypoitem& t = *a->poitemobj;
  for (bool on = t.gotofirst(); on; on = t.gotonext()) {
    t.readdata();
    if (t.d.ponum != Ponum) break;
    if (!linenumfilter.empty() &&
        std::find(linenumfilter.begin(), linenumfilter.end(), inttostrsafe(t.d.lineno)) == linenumfilter.end())
      continue;
    std::string line = t.d.poitemencode();
    appenddelimitedfield(line, inven->MakeDescrip(t.d.item_prodcode), ':');
    appenddelimitedfield(line, inven->ExtractProductcode(t.d.item_prodcode), ':');
    poitemlist->push_back(line);
  }
  return true;
}

namespace {

struct tpofile {
  StringList out;
  std::vector<std::string> columns = std::vector<std::string>(kColumnCount);
  bool pageempty = true;
  int pages = 0;
  void additem(const StringList& f) {
    for (size_t c = 0; c < kColumnCount; ++c) addcolumnitem(columns[c], pageempty, fieldvalue(f, kColumns[c].field));
    pageempty = false;
  }
  void lineblock() {
    for (size_t c = 0; c < kColumnCount; ++c) out.push_back(kColumns[c].name + columns[c]);
    columns.assign(kColumnCount, std::string());
    pageempty = true;
    ++pages;
  }
};

void labblock(StringList& out) {
  tlabconfigrec lab;
  if (QVRDataModule) lab = QVRDataModule->LabConfigrec;
  out.insert(out.end(), {"Labname=" + lab.labname, "Labadd1=" + lab.labadd1, "Labadd2=" + lab.labadd2,
                         "Labtown=" + lab.labtown, "Labpostcode=" + lab.labpostcode, "Labtele=" + lab.labtele,
                         "Labfax=" + lab.labfax, "Labemail=" + lab.labemail, "Labvat=" + lab.labvat,
                         "Labweb=" + lab.labweb});
}

}  // namespace

namespace {

// The first page of the print data of the order's job, for the names the
// file holds no value under yet. Needs the order session and the main
// database; a job that finds no order, or an order without job data, adds
// nothing. False, with the reason in `log`, when the order, its job data or
// its customer could not be read, or the job's page not read back: the page
// would lack its job.
bool addjoblines(StringList& out, const std::string& sales, int32_t linesperpage, StringList& log) {
  const std::string text = trimstr(sales);
  if (!zyorderdata || !QVRDataModule || !QVRDataModule->DBOrder || !QVRDataModule->DBJobs ||
      !isnumericstr(text))
    return true;
  const int64_t job = strtoint64safe(text);
  TDBorder& order = *QVRDataModule->DBOrder;
  if (!QVRDataModule->ReadJobnum(job)) {
    log.push_back("Job " + text + " not read: " + order.Lasterror);
    return false;
  }
  if (!order.findjobnum(job) || !order.pp) return true;
  order.readrecord();
  TDBJobs& jobs = *QVRDataModule->DBJobs;
  switch (jobs.readjobdataviaSQL(order.orderrec.OrderId)) {
    case treadanswer::found: break;
    case treadanswer::none: return true;
    case treadanswer::notread:
      log.push_back("Job " + text + " data not read: " + jobs.perrmess);
      return false;
  }
  makenewinprec(*zyorderdata, jobs.jobsrec.JobData);
  // The page's customer block is the order's account, not whichever row the
  // customer table last read; an account without a row leaves it empty.
  customerdefn customer;
  if (tzycustomer* c = zycustomerobj()) {
    const std::string& account = order.orderrec.Accountno;
    const treadanswer row = account.empty() ? treadanswer::none : c->Readcustomerdata(account);
    if (row == treadanswer::notread) {
      log.push_back("Job " + text + " customer " + account + " not read: " + zylayererror());
      return false;
    }
    if (row == treadanswer::found) customer = c->d;
  }
  std::string temp, why;
  if (!ReserveOwnFile(getlocalfolder() + "__TMPViewJob" + datetimetoyymmddhhmmss(Now()), ".txt", temp, &why)) {
    log.push_back("Job " + text + " print data not written: " + why);
    return false;
  }
  StringList scratch;
  std::string unused;
  const bool made = makejobprintdata(temp, order.orderrec, jobs.jobsrec, QVRDataModule->LabConfigrec, customer,
                                     linesperpage, &scratch, unused);
  StringList jobpage;
  // A page not written reads as a missing file, which the loader takes for
  // an empty list: only a page made, there and holding lines came back.
  const bool loaded =
      made && fileexists(temp) && loadlistfromfile(jobpage, temp, tlistfailure::bycaller) && !jobpage.empty();
  erasefile(temp);
  if (!loaded) {
    const StringList& said = jobprintmessages();
    log.push_back("Job " + text + " print data " +
                  (made || said.empty() ? "not read back " + temp : "not made: " + said.back()));
    return false;
  }
  for (const std::string& line : jobpage) {
    if (line == "<NEWPAGE>") break;
    if (!hasvalue(out, getnamepart(line))) out.push_back(line);
  }
  return true;
}

}  // namespace

bool tPOObj::MakePrintfile(const poheaderdefn& h, const StringList& POItemlist, int32_t linesperpage,
                           const std::string& filename) {
  // No page goes out with a default laboratory name or VAT number for
  // settings that could not be read.
  std::string labwhy;
  if (QVRDataModule && !QVRDataModule->readlabsettings(labwhy)) {
    Log("Print file not written " + filename + ": " + labwhy);
    return false;
  }
  const int32_t perpage = std::max(1, linesperpage);
  const char separator = !POItemlist.empty() && POItemlist[0].find(':') != std::string::npos ? ':' : ';';
  zydataapp* a = app();
  tpofile file;
  StringList joblog;
  bool jobsread = true;
  // A delivery customer that could not be read is no customer without a
  // row: the page would lack the address the goods go to.
  bool deliveryread = true;
  auto headerblock = [&](int page) {
    StringList& out = file.out;
    out.push_back("POnumber=" + withoutleadingzeros(h.ponum));
    out.push_back("Date=" + h.podate);
    out.push_back("Suppliercode=" + h.posupplier);
    out.push_back("Status=" + FindPOStatus(h.postatus));
    out.push_back("Delivery=" + h.podelivery);
    out.push_back("Page=" + inttostrsafe(page));
    tzycustomer* c = zycustomerobj();
    const treadanswer delivery =
        !h.podelivery.empty() && c ? c->Readcustomerdata(h.podelivery) : treadanswer::none;
    if (delivery == treadanswer::notread) {
      if (deliveryread) joblog.push_back("Delivery customer " + h.podelivery + " not read: " + zylayererror());
      deliveryread = false;
    }
    if (delivery == treadanswer::found) {
      const customerdefn& d = c->d;
      out.insert(out.end(), {"DelName=" + d.name, "DelAdd1=" + d.address1, "DelAdd2=" + d.address2,
                             "DelAdd3=" + d.town, "DelAdd4=" + d.postcode, "DelCounty=" + d.county,
                             "DelCountryCode=" + d.countrycode, "DelTel=" + d.telephone});
    }
    if (!h.powanted.empty()) out.push_back("Wanted=" + formatlocaldateyy(h.powanted, true));
    out.push_back("Comment=" + h.pocomment);
    out.push_back("Sales=" + h.posales);
    out.push_back("Reference=" + h.poref);
    out.push_back("Deliveryref=" + h.podeliverref);
    if (!h.posales.empty() && jobsread) jobsread = addjoblines(out, h.posales, perpage, joblog);
  };
  // A supplier that could not be read is no supplier without a row: the
  // page would lack its address.
  bool supplierread = true;
  auto supplierblock = [&] {
    if (!a) return;
    const treadanswer row = findsupplier(h.posupplier);
    if (row == treadanswer::notread) {
      if (supplierread) joblog.push_back("Supplier " + h.posupplier + " not read: " + zylayererror());
      supplierread = false;
    }
    if (row != treadanswer::found) return;
    const posupplierdefn& s = a->posupplierobj->d;
    file.out.insert(file.out.end(),
                    {"Supplier=" + s.posupp_code, "Suppliername=" + s.posupp_name, "Supplieradd1=" + s.posupp_address1,
                     "Supplieradd2=" + s.posupp_address2, "Suppliertown=" + s.posupp_town,
                     "Supplierpostcode=" + s.posupp_postcode, "Suppliertelephone=" + s.posupp_phone,
                     "Supplierfax=" + s.posupp_fax, "Supplieremail=" + s.posupp_email,
                     "Suppliercounty=" + s.posupp_state, "Suppliercurrency=" + getcurrencysymbol(s.poSupp_Currency),
                     "SupplierAccount=" + s.poSupp_account, "SupplierCountry=" + s.posupp_country});
  };
  int page = 1;
  int64_t totalqty = 0;
  double totalcost = 0;
  headerblock(page);
  for (size_t i = 0; i < POItemlist.size(); ++i) {
    if ((i + 1) % static_cast<size_t>(perpage) == 0) {
      file.lineblock();
      supplierblock();
      labblock(file.out);
      file.out.push_back("<NEWPAGE>");
      headerblock(++page);
    }
    const StringList f = linefields(POItemlist[i], separator);
    file.additem(f);
    const int32_t qty = strtointsafe(getlistitem(f, kOrdered));
    totalqty += qty;
    totalcost += qty * strtofloatsafe(getlistitem(f, kCost));
  }
  file.lineblock();
  supplierblock();
  labblock(file.out);
  file.out.push_back("Lasttotallines=" + inttostrsafe(file.pages));
  file.out.push_back("Lasttotalqty=" + int64tostrsafe(totalqty));
  file.out.push_back("Lasttotalcost=" + money(totalcost));
  file.out.push_back("Filename=" + filename);
  Loglist(joblog);
  if (!jobsread || !supplierread || !deliveryread) {
    Log("Print file not written " + filename + ": " +
        (!deliveryread  ? "its delivery customer " + h.podelivery + " could not be read"
         : !jobsread    ? std::string("the job of its order could not be read")
                        : std::string("its supplier could not be read")));
    return false;
  }
  if (!savelisttofile(file.out, filename)) {
    Log("Print file not written " + filename);
    return false;
  }
  return true;
}

void tPOObj::PrintPO(int32_t ponum, const StringList& linenumfilterlist, bool therearedeliveries) {
  StringList items;
  if (!Readpo(ponum, &items, linenumfilterlist)) return;
  std::string printfile, why;
  if (!ReserveOwnFile(getlocalfolder() + "__TMPPO" + datetimetoyymmddhhmmss(Now()), ".txt", printfile, &why)) {
    Log("Print file not written: " + why);
    return;
  }
  const poheaderdefn header = app()->poheaderobj->d;
  // A page without its job, or no file at all, is not printed.
  if (!MakePrintfile(header, items, Linesperpage, printfile)) {
    erasefile(printfile);
    return;
  }
  const std::string layouts = zyfilesfolder + "layout_files/";
  std::string layout = layouts + "purchase.layoutdefs";
  if (therearedeliveries && fileexists(layouts + "POdelivered.layoutdefs")) layout = layouts + "POdelivered.layoutdefs";
  bool printeropened = false;
  StringList log;
  try {
    printpojob(printfile, printeropened, log, layout);
  } catch (...) {
    endpoprintdoc(printeropened);
    Loglist(log);
    throw;
  }
  endpoprintdoc(printeropened);
  Loglist(log);
}

}  // namespace brevanth
