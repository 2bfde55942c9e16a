// Promotion allowances: named promotions with their price lists, the
// products in each, every customer's allowance per product, and a trail of
// comments, allowances and uses.
//
// zydataapp makes one through the promotion factory and opens it, which
// opens adv_name, adv_basket, adv_customer and adv_trail into zydataapp's
// fields (creating a missing table first). Open failures go to zydataapp's
// open log; nothing waits for a person.
//
// Trail rows are numbered by minute (yymmddhhmm as a number) and line: this
// object's rows of one minute get lines 1, 2, 3...; a new minute starts at 1.
// A line another program took in the same minute moves the row to the next
// free line, so no trail row is lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/namevaluelist.h"
#include "platform/datetime.h"
#include "recordtables/tables/promotion.h"
#include "recordtables/zyoperations.h"

namespace brevanth {

class lens_detaildefn;
class treatdetaildefn;
class zydataapp;

class tAdvObj : public tzybusinessobject {
 public:
  explicit tAdvObj(zydataapp* owner);  // create
  ~tAdvObj() override;
  tAdvObj(const tAdvObj&) = delete;
  tAdvObj& operator=(const tAdvObj&) = delete;

  // tzybusinessobject
  void opengroup(const std::string& userid) override { OpenAdv(userid); }
  bool groupopened() const override { return Advopened; }
  void closegroup() override { CloseAdv(); }

  bool Advname = false;
  bool AdvBasket = false;
  bool Advcustomer = false;
  bool Advtrail = false;
  bool Advopened = false;
  std::unique_ptr<lens_detaildefn> lensdetail;
  std::unique_ptr<treatdetaildefn> treatdetail;
  int64_t lastjobnum = 0;   // minute number of the last trail row
  int32_t lastlinenum = 0;  // its line
  std::string Advuser;
  tnamevaluelist usagenv;            // customer:promotion -> quantity used
  tnamevaluelist producttypelist;    // description -> "L" or "T"
  tnamevaluelist productcodelist;    // description -> type letter + code
  tnamevaluelist productdescriplist; // type letter + code -> description

  void OpenAdv(const std::string& userid);
  void CloseAdv();
  // Applies what the object's tables hold pending; false, each table that
  // failed reported in the open log, when one was not stored.
  bool flush();

  // False when the row could not be written (logged).
  bool Addtrailcomment(const std::string& name, const std::string& text, const std::string& customer);
  // Writes the allowance `c`, with a trail comment for each change of a
  // stored one, or the new allowance with its trail rows, as one unit:
  // true when the server holds them all; false, named in the open log,
  // when it holds none of them (or, when the link went before the server
  // answered the commit, may hold them all: the line says so).
  bool updatecustomer(const advcustomerdefn& c, const std::string& reason, bool updateused);
  // `code`: the product's type letter, then its code.
  void updatebasket(const std::string& name, const std::string& code);

  std::string getproductdescrip(char type, const std::string& code);
  char getproducttype(const std::string& descrip) const;
  std::string getproductcode(const std::string& descrip) const;
  std::string getdescrip(const std::string& prefixedcode) const;

  // Loads the price rows of the promotion's lens (and treatment) price list
  // into zydataapp's prices table.
  // False (named in the open log) when the prices could not be read: the
  // prices table then holds another statement's rows.
  bool loadpromoprices(const std::string& lenslist, const std::string& treatlist);
  // The first non-zero lens price of the promotion's price list; 0 when none.
  double getpriceforpromo(const std::string& name);
  // usagenv from the job rows of the trail; false, with usagenv empty, when
  // the rows could not be read: no use is then no word that a promotion is
  // still allowed.
  [[nodiscard]] bool generateusage();

  // 0: the clock; tests set it.
  TDateTime overridenow = 0;

 private:
  zydataapp* app() const;
  void report(const std::string& message);
  int64_t minutenumber() const;
  // Numbers `row` (minute and line) and adds it.
  bool addtrail(advtraildefn row);
  // updatecustomer's writes inside its unit; false, `why` saying why, at
  // the first that fails.
  bool writecustomer(const advcustomerdefn& c, const std::string& reason, bool updateused, std::string& why);

  zydataapp* callingobj;
};

}  // namespace brevanth
