// The customer table: one row per customer account of the laboratory.
//
// The table must exist: the first 34 columns are the laboratory's own and are
// addressed by position; later columns are added in place at open when the
// database's open information says "CustomerMySQLAdd=TRUE", and are found by
// name, so a table without them still opens and reads them as empty (credit
// allowed). Both opens load every row, so the look-ups work in memory; the
// primary open orders by account, the secondary by match name.
//
// The record carries the customer rules: thirty feature switches packed into
// one short text, credit standing, the payment date from the payment terms,
// postage method codes, prism-thinning choice and package list. Every read of
// a row withdraws credit whose end date has passed; a read through an object
// opened with openprimary restores a monthly credit once per month and writes
// the row back.
//
// The customer's password is kept in clear only in the record: the table and
// the CSV export hold its cipher hex text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class tnamevaluelist;
class tzysettings;

class customerdefn {
 public:
  std::string account;
  char statuscode = 0;  // 0: no character
  std::string name;
  std::string address1;
  std::string address2;
  std::string town;
  std::string county;
  std::string postcode;
  std::string telephone;
  std::string fax;
  std::string email;
  std::string match;
  std::string invoice;
  std::string statement;
  std::string delivery;
  std::string chain;
  std::string chainref;
  std::string buyinggroup;
  std::string basepricelists;
  std::string fullrimpricelists;
  std::string suprapricelists;
  std::string rimlesspricelists;
  std::string uncutrxpricelists;
  std::string glazedrxpricelists;
  std::string uncutfinpricelists;
  std::string glazedfinpricelists;
  std::string extrapricelists;
  std::string completepricelists;
  std::string discountid;
  std::string countrycode;
  std::string currencycode;
  std::string languagecode;
  char postageid = 0;
  char vatid = 0;
  std::string contact;
  std::string comments;
  std::string salespersoncode;
  std::string regioncode;
  std::string bankaccount;
  std::string alternateaccount;
  std::string paymentterms;
  std::string transportcode;
  std::string vancode;
  std::string customervat;
  int32_t settlementdiscount = 0;  // hundredths of a percent
  int32_t settlementdays = 0;
  char invoicemethod = 0;
  std::string postagecode;
  std::string owner;
  std::string shippinggroup;
  std::string attributes;
  bool hidedetailprices = false;
  bool DoNotPrice = false;
  bool hideprices = false;
  bool listonly = false;
  bool lowestprice = false;
  bool pref70 = false;
  bool thickersupra = false;
  bool pref80 = false;
  bool removeoutofstocks = false;
  std::string OEMessage;
  std::string ProductionMessage;
  bool sendtracking = false;
  bool bulkcustomer = false;
  bool testcustomer = false;
  bool sourceasre = false;
  bool surfacesupra = false;
  bool glazedpricedasuncut = false;
  bool pickingnoteinenteredorder = false;
  bool AOS = false;
  bool Del2Notes = false;
  bool Newcustomer = false;
  bool owncatalogue = false;
  std::string tarvemondpassword;  // clear text, in the record only
  std::string emailinvoice;
  bool wishemailinvoice = false;
  std::string servicecode;
  std::string engraving;
  double creditlimit = 0;  // credit still available; negative: exceeded
  bool creditallowed = false;
  std::string collectiondays;
  std::string packagelist;
  std::string Deliverybox;
  std::string Settlementphrase;
  int32_t EDIDiscount = 0;  // hundredths
  std::string ZPCode;
  std::string CRM;
  std::string Root;
  std::string catalogue;
  double Monthlycredit = 0;
  std::string CreditReset;  // yymm
  bool ManualEDI = false;
  std::string TarvemondLensGroup;
  std::string TarvemondFrameGroup;
  std::string CreditChecked;  // yymmdd
  std::string WeekendPostage;
  bool LocalGlaze = false;
  bool LockNewOrders = false;
  bool PrismthinNO = false;
  bool PrismthinYes = false;
  bool PrintReturnLabel = false;
  bool PolishAll = false;
  bool HtatPD = false;
  std::string BusinessArea;
  bool ShipDirectfromSupplier = false;
  double CreditFloat = 0;
  std::string CreditEndDate;  // yymmdd
  std::string FloatStatuscodes;
  bool Privatecustomer = false;
  std::string EORINum;
  std::string EORIArea;
  std::string EORIBox;
  std::string Nominalcode;
  std::string Routingcode;
  std::string Paytermscode;
  std::string Paymethodcode;
  int32_t PODelay = 0;
  int32_t FOCPostage = 0;
  std::string FOCPostageTypes;

  void clear();
  // attributes -> the switches.
  void decodeattributes();
  // The switches -> attributes (the two pairs that exclude each other are
  // corrected in the record first).
  void encodeattributes();
  bool hasgoodcredit(bool externalcreditcheck);
  std::string calcpaymentdate(const std::string& invoicedateyymmdd);
  std::string postageidtostr(char aid);
  char postagestrtoid(const std::string& astr);
  // Translates the seven postage texts (process-wide) for the current language.
  void readlanguages();
  void setprismthin(char ptcode);
  bool prismthindefault();
  void decodepackagelist(std::vector<std::string>& t);
  void encodepackagelist(std::vector<std::string>& t);
  // An elapsed CreditEndDate withdraws credit and clears the date (record only).
  void applycreditend();
};

// A one-character field as text: "" for no character, else that character
// in UTF-8 (the record holds the character as the layer's character
// accessors give it, not a UTF-8 byte).
std::string customerchartext(char c);

// The seven postage method texts in force (English until translated).
std::string postagemethodtext(char code);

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
  bool adddata();
  bool updatedata();
  void cleardata();
  std::string makekey();
  bool getself();
  bool reload();
  bool forcereload();
  void findfieldnumbers();
  bool AlterTable(bool changemode);

  bool CustomerExists(const std::string& acusno);
  bool Readcustomerdata(const std::string& acusno);
  std::string Findcustomername(const std::string& acusno);
  std::string findcustomerfromemail(const std::string& aemail);
  std::string FindCustomerFromAlt(const std::string& aAlternate);
  void findcustomers(std::vector<std::string>& cusnolist, const std::string& salespersoncode,
                     const std::string& chaincode, const std::string& buyincode,
                     const std::string& businessareacode);
  void findcustomersinlist(std::vector<std::string>& cusnolist, std::vector<std::string>& salespersonlist,
                           std::vector<std::string>& chainlist, std::vector<std::string>& buyinlist,
                           std::vector<std::string>& businessarealist);
  bool getinvoiceaccount();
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
};

}  // namespace brevanth
