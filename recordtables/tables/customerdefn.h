// The customer record: one customer account as the program holds it, with
// the rules the record carries: thirty feature switches packed into one
// short text, credit standing, the payment date from the payment terms,
// postage method codes, prism-thinning choice and package list.
//
// The customer's password is kept in clear only here: the table and the CSV
// export hold its cipher hex text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brevanth {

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

}  // namespace brevanth
