// Purchase orders to the laboratory's suppliers: one header row per order
// (po_header), one row per order line (po_item), one row per supplier
// (po_supplier), all tables of zydataapp that this object opens and closes.
//
// zydataapp makes one through the purchase-order factory and opens it with
// the operator's user id; open failures go to zydataapp's open log.
//
// Order numbers come from the main database's counter row "NextPONum"
// (TQVRDataModule::takecounter): read, moved past the highest stored order
// and past any number that already has a header, and written back in one
// transaction that holds the row's lock, so two programs never get one
// number. No number (0) when the counter could not be taken.
//
// Look-ups ask the server each time: other programs write the same tables.
// Status letters: A "Open", C "Printed", E "Ordered", T "Part.", X
// "Closed"; everything below X is still on order, and a header above A
// takes no new lines. The object logs to "<dd>_<pid>.POlog" in the order
// session's log folder (the files folder while there is no session).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/delimited.h"
#include "recordtables/readanswer.h"
#include "recordtables/zyoperations.h"

namespace brevanth {

class TQVRLog;
class poheaderdefn;
class zydataapp;

class tPOObj : public tzybusinessobject {
 public:
  explicit tPOObj(zydataapp* owner);  // create
  ~tPOObj() override;                 // free
  tPOObj(const tPOObj&) = delete;
  tPOObj& operator=(const tPOObj&) = delete;

  // tzybusinessobject
  void opengroup(const std::string& userid) override { OpenPO(userid); }
  bool groupopened() const override { return POOpened; }
  void closegroup() override { ClosePO(); }

  bool POHeader = false;
  bool POItem = false;
  bool POSupplier = false;
  bool POOpened = false;
  std::string OperatorID;
  int32_t Linesperpage = 30;
  int32_t MaxOpendays = 7;
  bool Uselogging = false;

  void OpenPO(const std::string& userid);
  void ClosePO();
  // Applies what the object's tables hold pending; false, each table that
  // failed reported in the open log, when one was not stored.
  bool flush();
  void Log(const std::string& s);
  void Loglist(const StringList& t);
  void Savelog();
  const std::string& logname() const { return logname_; }

  // ---- numbers and headers (poobj_numbers.cpp) ----
  int32_t FindNextPONum(int32_t NextPONuminc);
  // Reads the header into po_header's row record: found, none (no such
  // order) or not read (po_header not open or the read failed; the layer's
  // error record says why).
  treadanswer FindHeaderPONum(int32_t aPONum);
  // `alist`: name=value lines Deliver, Want, Date (the wanted date, kept
  // only when Want is "TRUE"), Comment, Refer, Sales, Deliverref (names in
  // any letter case); may be null. True once the server holds the row,
  // written under po_header's server lock; when the link goes before the
  // server's answer, the header is looked for on a new link and counts as
  // added when the server holds it (tzypoheader::addnumbered).
  bool AddPOHeader(int32_t aPONum, const std::string& aPOSupplier, const StringList* alist);
  // The supplier's current open order, a new number when it has none or
  // its order is no longer open; -1 for an unknown supplier, a current
  // order that is missing or another supplier's, or no number to be had.
  int32_t findcurrentponum(const std::string& suppliercode, std::string& suppliername);
  int32_t FindCurrentPONumforSupplier(const std::string& asupplier, int32_t& aPOnum, int32_t& nextPOline,
                                      int32_t& rmatched, int32_t& lmatched, std::string& Suppliername,
                                      const std::string& trayid, const std::string& ainvencode);
  int32_t findLastPOforSupplier(const std::string& Supplier);
  // The 12-digit number of the first order made after the day xdays ago.
  std::string findfirstpo(int32_t xdays);

  // ---- lines and suppliers (poobj_items.cpp) ----
  // Loads the order's lines into po_item: found when it has one, none when
  // it has none, not read (logged) when the lines could not be read.
  treadanswer FindItemPONum(int32_t aPONum);
  bool Additem(int32_t aPONum, int32_t alineno, const std::string& opc, const std::string& code, int32_t aqty,
               const std::string& adescrip, const std::string& aref, const std::string& eyeid, bool aInventory,
               double acost, const std::string& abin, const std::string& trayref);
  // Cost 0 and an empty bin keep the stored ones.
  bool Updateitem(int32_t aPONum, int32_t alineno, const std::string& opc, const std::string& code, int32_t aqty,
                  const std::string& adescrip, const std::string& aref, const std::string& eyeid, bool aInventory,
                  double acost, const std::string& abin);
  bool Deleteitem(int32_t aPONum, int32_t alineno);
  std::string FindSuppliercode(const std::string& asupplierstr);
  std::string FindSuppliername(const std::string& acode);
  // Reads the supplier into po_supplier's row record (code in any letter
  // case): found, none (no such supplier) or not read (the error record
  // says why).
  treadanswer findsupplier(const std::string& acode);
  // Adds the supplier's row unless one holds the code (any letter case).
  // True when the server holds it; false, said in the log, when it could
  // not be looked up or added.
  bool MakePOSupplierentry(const std::string& acode, const std::string& aname, const std::string& aquenlor);
  static std::string FindPOStatus(char32_t astatus);
  static char32_t FindPOStatuscode(const std::string& astatusmess);
  int32_t findonorder(const std::string& acode, const std::string& firstpo) const;
  // alist: product=quantity still to come; alinelist: product!line
  // reference=the product's running total at that line.
  void readpoforitem(const std::string& acode, const std::string& firstpo, StringList& alist, StringList& alinelist);
  // The lines of the orders; false when they could not be read (none found
  // is no failure).
  [[nodiscard]] bool LoadItems(const StringList& anumlist);

  // ---- the print file (poobj_print.cpp) ----
  // The order's lines as item texts (only those whose line number is in
  // the filter, all when it is empty); true when the order exists and its
  // lines were read (none, maybe), false when it is not there or could not
  // be read (said in the log). Each line's description and order code are
  // decoded from its item code: the inventory's tables need not be open.
  [[nodiscard]] bool Readpo(int32_t Ponum, StringList* poitemlist, const StringList& linenumfilter = {});
  // False, said in the log, when the file was not written: it could not be,
  // or the job named in `posales` (its order, its job data or its own page)
  // could not be read.
  [[nodiscard]] bool MakePrintfile(const poheaderdefn& aPOHeaderdata, const StringList& POItemlist, int32_t linesperpage,
                     const std::string& filename);
  void PrintPO(int32_t ponum, bool therearedeliveries) { PrintPO(ponum, StringList(), therearedeliveries); }
  void PrintPO(int32_t ponum, const StringList& linenumfilterlist, bool therearedeliveries);

 private:
  zydataapp* app() const;
  void report(const std::string& message);
  bool storecurrentponum(int32_t ponum);

  zydataapp* callingobj;
  std::unique_ptr<TQVRLog> fLog;
  std::string logname_;
};

}  // namespace brevanth
