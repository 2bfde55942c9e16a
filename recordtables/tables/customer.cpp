// The customer table: construction, opening and the column upgrade. Rows
// are read and written in customerfields.cpp, looked up in customerlookup.cpp;
// the highest and lowest account are in customeraggregates.cpp.
#include "recordtables/tables/customer.h"

#include <exception>
#include <iterator>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/namevaluelist.h"
#include "platform/db/clientdataset.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"

namespace brevanth {

namespace {

// Opens the table with its rows and readies the object for reading them. openprimary loads the
// rows, reads the database's open information and, where that permits, lets AlterTable bring the
// columns up to date and loads the rows again; only then does it look up column positions, prepare
// d and switch on the aggregates. opensecondary takes the same path without altering columns,
// making aggregates or setting credityymm. Both need readopeninfo before d gets its status codes,
// since those come from the open information.
constexpr const char* kTable = "customer";
// The 34 leading columns plus the 49 entries of kUpgradeList: 34 + 49 = 83. openprimary takes a
// table with fewer loaded columns as incomplete, so an entry added to the list needs this raised
// by one.
constexpr int32_t kCompleteColumns = 83;

// Columns 34 to 82, in table order; each added after the one before it.
const char* const kUpgradeList[] = {
    "Owner=CHAR(4) Null AFTER `BankAccount`",
    "Alternate=CHAR(10) Null AFTER `Owner`",
    "PaymentTerms=VARCHAR(30) Null AFTER `Alternate`",
    "Transportcode=CHAR(3) Null AFTER `PaymentTerms`",
    "VanCode=CHAR(3) Null AFTER `TransportCode`",
    "CustomerVAT=CHAR(16) Null AFTER `VanCode`",
    "SettlementDiscount=SMALLINT(5) Null AFTER `CustomerVAT`",
    "SettlementDays=SMALLINT(5) Null AFTER `SettlementDiscount`",
    "InvoiceMethod=CHAR(1) Null AFTER `SettlementDays`",
    "CompletePricelists=VARCHAR(30) Null AFTER `InvoiceMethod`",
    "ShippingGroup=CHAR(4) Null AFTER `CompletePricelists`",
    "Attributes=VARCHAR(20) Null AFTER `ShippingGroup`",
    "OEMessage=VARCHAR(100) Null AFTER `Attributes`",
    "ProductionMessage=VARCHAR(100) Null AFTER `OEMessage`",
    "TarvemondPassword=VARCHAR(30) Null AFTER `ProductionMessage`",
    "EmailInvoice=VARCHAR(100) Null AFTER `TarvemondPassword`",
    "WishEmailInvoice=CHAR(1) Null AFTER `EMailInvoice`",
    "Servicecode=VARCHAR(6) Null AFTER `WishEmailInvoice`",
    "Engraving=VARCHAR(10) Null AFTER `ServiceCode`",
    "CreditLimit=Float Null AFTER `Engraving`",
    "CreditCheck=CHAR(1) DEFAULT \"1\" AFTER `CreditLimit`",
    "CollectionDays=VARCHAR(6) Null AFTER `CreditCheck`",
    "Packagelist=VARCHAR(80) Null AFTER `CollectionDays`",
    "DeliveryBox=VARCHAR(6) Null AFTER `PackageList`",
    "SettlementPhrase=VARCHAR(80) Null AFTER `DeliveryBox`",
    "EDIDiscount=SMALLINT(5) Null AFTER `SettlementPhrase`",
    "ZPCode=VARCHAR(6) Null AFTER `EDIDiscount`",
    "CRM=VARCHAR(20) Null AFTER `ZPCode`",
    "Root=VARCHAR(20) Null AFTER `CRM`",
    "Catalogue=VARCHAR(20) Null AFTER `Root`",
    "MonthlyCreditLimit=DECIMAL Null AFTER `Catalogue`",
    "CreditReset=CHAR(4) Null AFTER `MonthlyCreditLimit`",
    "TarvemondLensGroup=VARCHAR(12) NULL AFTER `CreditReset`",
    "CreditCheckDate=CHAR(6) NULL AFTER `TarvemondLensGroup`",
    "WeekendPostage=CHAR(4) NULL AFTER `CreditCheckDate`",
    "BusinessArea=VARCHAR(4) NULL AFTER `WeekendPostage`",
    "CreditFloat=Float NULL AFTER `BusinessArea`",
    "CreditEndDate=VARCHAR(6) NULL AFTER `CreditFloat`",
    "EORINum=VARCHAR(20) NULL AFTER `CreditEndDate`",
    "EORIArea=VARCHAR(4) NULL AFTER `EORINum`",
    "EORIBox=VARCHAR(4) NULL AFTER `EORIArea`",
    "Nominalcode=VARCHAR(10) NULL AFTER `EORIBox`",
    "Routingcode=VARCHAR(4) NULL AFTER `NominalCode`",
    "Paytermscode=VARCHAR(4) NULL AFTER `RoutingCode`",
    "Paymethodcode=VARCHAR(4) NULL AFTER `PaytermsCode`",
    "PODelay=SMALLINT(5) NULL AFTER `Paymethodcode`",
    "FOCPostage=SMALLINT(5) NULL AFTER `PODelay`",
    "FOCPostagetypes=VARCHAR(4) NULL AFTER `FOCPostage`",
    "TarvemondFrameGroup=VARCHAR(12) NULL AFTER `FOCPostagetypes`",
};

}  // namespace

// Constructor and destructor are defined here because customer.h only declares tnamevaluelist, and
// the unique_ptr to it needs the complete type where they are compiled.
tzycustomer::tzycustomer() = default;

tzycustomer::~tzycustomer() {
  try {
    countrycodelist.reset();
    customerstatuslist.clear();
    cusloglist.clear();
  } catch (...) {
    // A destructor must not throw; what is left goes with the object.
  }
}

// Without a database the empty list stands in, so the names are looked up in the same way and no
// null pointer is followed.
void tzycustomer::readopeninfo() {
  const std::vector<std::string> none;
  const std::vector<std::string>& info = mysqldb ? mysqldb->sharedopeninfolist : none;
  std::string value;
  findnamevalue(info, "CustomerMySQLAdd", value);
  autoaddfields = strtoboolsafe(trimstr(value));
  // Emptied before each further look-up, so that a name missing from the list cannot take over the
  // text of the one before, such as the TRUE of CustomerMySQLAdd.
  value.clear();
  findnamevalue(info, "GlazingPricing", value);
  glazingpricing = strtoboolsafe(trimstr(value));
  value.clear();
  findnamevalue(info, "CreditFloatStatuscode", value);
  Creditfloatstatuscodes = value;
}

bool tzycustomer::openprimary(const std::string& database) {
  limitcount = -1;
  open(database, kTable, 0);
  readopeninfo();
  // With automatic adding off the check counts as done, which skips both branches below and leaves
  // the columns as they are. readopeninfo has to run first, as it sets autoaddfields.
  fieldschecked = !autoaddfields;
  // The loaded rows and field names describe the columns as they were before the change, so the
  // table is closed and every row loaded again.
  auto reopen = [&] {
    close();
    limitcount = -1;
    open(database, kTable, 0);
    fieldschecked = true;
  };
  // A table of 60 columns gets the missing ones by AlterTable(false) and is reopened whatever that
  // answers. One of 83 or more goes to the second branch, where AlterTable(true) may also drop
  // PackagePricelist, and is loaded again only when a change is reported.
  if (TableOpen && static_cast<int32_t>(fieldnames.size()) < kCompleteColumns && !fieldschecked) {
    AlterTable(false);
    reopen();
  } else if (!fieldschecked && TableOpen && AlterTable(true)) {
    reopen();
  }
  // Done after any reopen, because added or dropped columns shift the positions.
  findfieldnumbers();
  d.readlanguages();
  d.FloatStatuscodes = Creditfloatstatuscodes;
  mincustomerlength = 0;
  // The aggregates must exist before SetAggregates, which switches on only those it finds.
  MakeAggregates();
  SetAggregates(true);
  // Keeps year and month of a yymmdd text: 240315 gives 2403.
  credityymm = getyymmdd(0).substr(0, 4);
  return TableOpen;
}

// Runs no column check, so on an older table the later columns stay absent until a primary open
// with adding switched on.
bool tzycustomer::opensecondary(const std::string& database) {
  limitcount = -1;
  open(database, kTable, 11);
  readopeninfo();
  findfieldnumbers();
  d.readlanguages();
  d.FloatStatuscodes = Creditfloatstatuscodes;
  mincustomerlength = 0;
  return TableOpen;
}

// Answers true when the caller has to load the table again. changemode true also permits the drop
// of PackagePricelist and is handed on to Addnewfield; narrow columns are widened in either mode.
bool tzycustomer::AlterTable(bool changemode) {
  if (!autoaddfields) return false;
  bool result = false;
  if (changemode && indexoftextnocase(fieldnames, "PackagePricelist") >= 0) {
    // An exception from the drop is logged and the upgrade goes on, so a refused statement does
    // not keep the table from opening.
    try {
      ExecSQL("ALTER TABLE `customer` DROP COLUMN `PackagePricelist`;", true);
    } catch (const std::exception& e) {
      jarsession().log(std::string("customer drop PackagePricelist ") + e.what());
    }
    // The loaded rows still hold the dropped column: only a reopen makes
    // writes stop naming it.
    result = true;
  }
  std::vector<std::string> list(std::begin(kUpgradeList), std::end(kUpgradeList));
  // Sets result only on true, so that a drop already noted above is not forgotten when no column
  // was added.
  if (Addnewfield(list, changemode)) result = true;
  fieldschecked = true;
  if (cds && cds->FieldCount() > 0) {
    // A text column of this name narrower than `width`; a missing column is
    // not amended.
    auto narrower = [&](const char* name, int32_t width) {
      // A width of 20 against 30 is amended, 30 or more is left alone, and a width of 0 or less
      // counts as unknown.
      const int32_t have = zycolumnwidth(*this, FindFieldnamenumber(name));
      return have > 0 && have < width;
    };
    std::vector<std::string> amend;
    if (narrower("TarvemondPassword", 30)) amend.push_back("TarvemondPassword=VARCHAR(30) NULL");
    if (narrower("Packagelist", 80)) amend.push_back("Packagelist=VARCHAR(80) NULL");
    // Reopened when either changed the columns: a refused amend must not hide
    // the columns just added.
    if (!amend.empty() && Amendfields(amend)) result = true;
  }
  findfieldnumbers();
  return result;
}

// Must run again whenever the columns change, or the fd members point at the wrong ones. Names
// here differ in case from kUpgradeList (PackageList, Packagelist), so the look-up must ignore
// case.
void tzycustomer::findfieldnumbers() {
  fdcreditlimit = FindFieldnamenumber("CreditLimit");
  fdcreditallowed = FindFieldnamenumber("CreditCheck");
  fdcollectiondays = FindFieldnamenumber("CollectionDays");
  fdpackagelist = FindFieldnamenumber("PackageList");
  fddeliverybox = FindFieldnamenumber("DeliveryBox");
  fdsettlementphrase = FindFieldnamenumber("SettlementPhrase");
  fdedidiscount = FindFieldnamenumber("EdiDiscount");
  fdzpcode = FindFieldnamenumber("ZPCode");
  fdcrm = FindFieldnamenumber("CRM");
  fdroot = FindFieldnamenumber("Root");
  fdcatalogue = FindFieldnamenumber("Catalogue");
  fdmonthlycredit = FindFieldnamenumber("MonthlyCreditLimit");
  fdcreditreset = FindFieldnamenumber("CreditReset");
  fdtarvemondlensgroup = FindFieldnamenumber("TarvemondLensGroup");
  fdtarvemondframegroup = FindFieldnamenumber("TarvemondFrameGroup");
  fdcreditchecked = FindFieldnamenumber("CreditCheckDate");
  fdweekendpostage = FindFieldnamenumber("WeekendPostage");
  fdbusinessarea = FindFieldnamenumber("BusinessArea");
  fdcreditfloat = FindFieldnamenumber("CreditFloat");
  fdCreditenddate = FindFieldnamenumber("CreditEndDate");
  fdEORInum = FindFieldnamenumber("EORINum");
  fdEORIArea = FindFieldnamenumber("EORIArea");
  fdEORIBox = FindFieldnamenumber("EORIBox");
  fdNominalCode = FindFieldnamenumber("NominalCode");
  fdRoutingCode = FindFieldnamenumber("RoutingCode");
  fdPaytermscode = FindFieldnamenumber("PaytermsCode");
  fdPayMethodcode = FindFieldnamenumber("PaymethodCode");
  fdPODelay = FindFieldnamenumber("PODelay");
  fdFOCPostage = FindFieldnamenumber("FOCPostage");
  fdFOCPostagetypes = FindFieldnamenumber("FOCPostagetypes");
}

}  // namespace brevanth
