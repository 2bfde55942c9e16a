// Promotional vouchers: whether a voucher code may be used on an order and,
// when it may, which lens and coating codes the order is priced as.
//
// zydataapp makes one through the voucher factory and opens it, which opens
// the tables "vouchers" and "voucher_products" into zydataapp's fields and
// imports the file "vouchers.csv" waiting in the "vouchers" folder of the
// files folder. The file is taken under a name of the import's own before
// it is read (foundation/takenfile.h), so that an upload landing meanwhile
// waits for the next opening. An imported file, or one whose header does not
// fit the table, moves to "Voucherarc" beside it under a time-stamped name
// that never replaces an earlier archive; a file the server refused to load,
// or one still being written, goes back where it was. A file the account
// may read but not rename is imported where it stands and never archived
// (each opening imports it again, its codes kept). A row whose number of
// fields differs from the header's is not loaded and is named by its line.
// Messages go to zydataapp's open log; none waits for a person.
//
// Callers set AmendJobnum and the other caller fields, run LoadVoucherrules
// and the checks, and read ValidVoucher, Vouchererr (Errormessage) and the
// codes to price by. The checks never raise.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/delimited.h"
#include "recordtables/tables/voucher.h"
#include "recordtables/zyoperations.h"

namespace brevanth {

class lens_detaildefn;
class ttakenfile;
class tQVRDatadefn;
class zydataapp;

class tVoucherObj : public tzybusinessobject {
 public:
  explicit tVoucherObj(zydataapp* owner);  // create
  tVoucherObj(const tVoucherObj&) = delete;
  tVoucherObj& operator=(const tVoucherObj&) = delete;

  // tzybusinessobject
  void opengroup(const std::string& userid) override { OpenVoucher(userid); }
  bool groupopened() const override { return Voucheropened; }
  void closegroup() override { CloseVoucher(); }

  bool Voucher = false;
  bool Products = false;
  bool Voucheropened = false;
  std::string Voucheruser;
  std::string Entereddate;
  std::string Vouchercode;
  int64_t AmendJobnum = 0;
  bool IsCredit = false;
  bool ValidVoucher = false;
  vouchdefn Voucherdata;
  StringList products1;
  StringList products2;
  std::string RCoattoprice, LCoattoprice, RLenstoprice, LLenstoprice;
  int32_t Vouchererr = 0;
  std::string ProductLoaded;
  bool UseFirstProduct = false;
  bool voucherapplied = false;
  double Sourcevalue = 0;
  double Vouchervalue = 0;
  bool PackageVoucher = false;

  void OpenVoucher(const std::string& userid);
  void CloseVoucher();
  // Applies what the object's tables hold pending; false, each table that
  // failed reported in the open log, when one was not stored.
  bool flush();
  // Empty filename: vouchers.csv in "vouchers" of the files folder.
  void AutoImportVoucher(const std::string& filename);
  void LoadVoucherrules(const std::string& aVoucher);
  // False when the products could not be read (the open log says which).
  bool LoadProducts();
  void Checkdates();
  void CheckCustomer(tQVRDatadefn& qvr);
  void CheckLenses(tQVRDatadefn& qvr);
  // `priceslist`: price lines in their text form.
  void CheckPackage(const StringList& priceslist);
  void Clear();
  std::string Errormessage() const;
  void Setfirstmissing() { seterr(6); }
  void SetRxMismatch() { seterr(7); }
  void SetRxMisLens() { seterr(8); }
  void SetWrongIndex() { seterr(9); }

  // The lens and coating matches of CheckLenses for one eye; true when the
  // voucher stays valid. `result` is the code to price by.
  bool lensmatch(const std::string& lenscode, const lens_detaildefn& lens, std::string& result);
  void coatmatch(const std::string& coatcode, std::string& result);

  // Today as yymmdd; tests set it.
  std::string today;

 private:
  zydataapp* app() const;
  void seterr(int32_t code) {
    Vouchererr = code;
    ValidVoucher = false;
  }
  void openvouchertable(zydataapp& app, const std::string& database);
  void openproductstable(zydataapp& app, const std::string& database);
  bool addproducts(const std::string& rule, bool first);
  void archive(ttakenfile& file);
  void report(const std::string& message);

  zydataapp* callingobj;
};

}  // namespace brevanth
