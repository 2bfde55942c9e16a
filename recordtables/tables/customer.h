// The customer table: one row per customer account of the laboratory.
//
// The table must exist: the first 34 columns are the laboratory's own and are
// addressed by position; later columns are added in place at open when the
// database's open information says "CustomerMySQLAdd=TRUE", and are found by
// name, so a table without them still opens and reads them as empty (credit
// allowed). Both opens load every row, so the look-ups work in memory; the
// primary open orders by account, the secondary by match name.
//
// Every read of a row withdraws credit whose end date has passed
// (customerdefn.h); a read through an object opened with openprimary
// restores a monthly credit once per month and writes the row back. The
// table holds the cipher hex text of the customer's password.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recordtables/readanswer.h"
#include "recordtables/tables/customerdefn.h"
#include "recordtables/tables/posupplier.h"
#include "recordtables/tables/zytable.h"

namespace brevanth {

class tnamevaluelist;
class tzysettings;

class tzycustomer : public tzytable {
 public:
  customerdefn d;
  bool glazingpricing = false;
  std::string Creditfloatstatuscodes;
  std::vector<std::string> customerstatuslist;  // "<status code>=<message>"
  std::string goodcreditmess;
  int32_t mincustomerlength = 0;  // 1 to 9: accounts written zero-padded
  std::vector<std::string> cusloglist;
  bool fieldschecked = false;
  std::string lastmaxvalue;
  // Where salespeople are looked up (the purchase-order supplier table);
  // not owned, null unless the owner sets it.
  tzyposupplier* salespersonobj = nullptr;
  posupplierdefn salesperson;  // of the current customer, by getsalesperson
  std::string credityymm;  // set by openprimary only
  int32_t fdcreditlimit = -1;
  int32_t fdcreditallowed = -1;
  int32_t fdcollectiondays = -1;
  int32_t fdpackagelist = -1;
  int32_t fddeliverybox = -1;
  int32_t fdsettlementphrase = -1;
  int32_t fdedidiscount = -1;
  int32_t fdzpcode = -1;
  int32_t fdcrm = -1;
  int32_t fdroot = -1;
  int32_t fdcatalogue = -1;
  int32_t fdmonthlycredit = -1;
  int32_t fdcreditreset = -1;
  int32_t fdtarvemondlensgroup = -1;
  int32_t fdcreditchecked = -1;
  int32_t fdweekendpostage = -1;
  int32_t fdbusinessarea = -1;
  int32_t fdcreditfloat = -1;
  int32_t fdCreditenddate = -1;
  int32_t fdEORInum = -1;
  int32_t fdEORIArea = -1;
  int32_t fdEORIBox = -1;
  int32_t fdNominalCode = -1;
  int32_t fdRoutingCode = -1;
  int32_t fdPaytermscode = -1;
  int32_t fdPayMethodcode = -1;
  int32_t fdPODelay = -1;
  int32_t fdFOCPostage = -1;
  int32_t fdFOCPostagetypes = -1;
  int32_t fdtarvemondframegroup = -1;
  bool autoaddfields = false;
  std::unique_ptr<tnamevaluelist> countrycodelist;  // made on first use
  std::string boxlogname;

  tzycustomer();
  ~tzycustomer() override;

  // Read "GlazingPricing=", "CreditFloatStatuscode=" and "CustomerMySQLAdd="
  // from the database's sharedopeninfolist; the owner sets refreshonfind and
  // mincustomerlength afterwards.
  bool openprimary(const std::string& database);
  bool opensecondary(const std::string& database);

  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata();
  std::string makekey();
  [[nodiscard]] bool getself();
  // The rows read again (every row); false when they could not be.
  [[nodiscard]] bool reload();
  [[nodiscard]] bool forcereload();
  void findfieldnumbers();
  bool AlterTable(bool changemode);

  // The row of account acusno into d: found, none when the table holds no
  // such account, notread when the rows could not be read (the error record
  // says why; d is then no customer's row to print or write). The row held
  // answers without a read while the loaded rows are the server's.
  treadanswer CustomerExists(const std::string& acusno);
  treadanswer Readcustomerdata(const std::string& acusno);
  // The name of the account; the account itself when it is not found or
  // could not be read (for labels and log lines only).
  std::string Findcustomername(const std::string& acusno);
  std::string findcustomerfromemail(const std::string& aemail);
  // The account whose alternate account is aAlternate, else aAlternate;
  // empty when the table could not be read (the error record says why).
  std::string FindCustomerFromAlt(const std::string& aAlternate);
  void findcustomers(std::vector<std::string>& cusnolist, const std::string& salespersoncode,
                     const std::string& chaincode, const std::string& buyincode,
                     const std::string& businessareacode);
  void findcustomersinlist(std::vector<std::string>& cusnolist, std::vector<std::string>& salespersonlist,
                           std::vector<std::string>& chainlist, std::vector<std::string>& buyinlist,
                           std::vector<std::string>& businessarealist);
  // The row of d's invoice account into d, as Readcustomerdata answers;
  // none, d untouched, when d has no invoice account of its own.
  treadanswer getinvoiceaccount();
  // Fills salesperson with the record of d.salespersoncode from
  // salespersonobj; cleared when there is none. Nothing is read when it
  // already holds that code.
  void getsalesperson();
  std::string findcountryname();
  bool simpleread();

  void MakeAggregates();
  void SetAggregates(bool b);
  int32_t maxvalue();
  int32_t minvalue();

  static void pricelistaslist(const std::string& priceliststr, std::vector<std::string>* t);
  static void listaspricelist(const std::vector<std::string>* t, std::string& priceliststr);
  static void removepricelist(std::string& priceliststr, const std::string& pricelistitem);
  static void updatepricelist(std::string& priceliststr, const std::string& pricelistitem);

  std::string makecsvdatatitle(char delim, bool vexlanmode);
  std::string makecsvlinefromdata(bool vexlanmode);
  static std::string comparerecords(const std::string& oldrecord, const std::string& newrecord,
                                    const std::string& titles);

  void checkdata();
  void CheckDefnfile(std::string& defnstr);
  void setboxlog(const std::string& aboxlogname) { boxlogname = aboxlogname; }
  void boxlog(const std::string& idstr);

  void checkcustomercreditstatus(bool externalcreditcheck);
  // settingsobj may be null: every look-up then gives its default.
  std::string findcustomerstatus2(tzysettings* settingsobj, bool externalcreditmode, bool creditmode);

 private:
  void readopeninfo();
  void applymonthlycredit();
  // The row held has a monthly credit reset the server lacks: a look-up of
  // its account reads the row again rather than answer from it.
  bool creditunstored_ = false;
};

}  // namespace brevanth
