// The laboratory's stock-control object: item rows of inv_header, stock
// transactions of inv_tx, OPC codes of inv_opc and consignment stock.
//
// zydataapp makes one through the inventory factory (installzyoperations) and
// opens it with the operator's user id; it works only on zydataapp's table
// fields (plus a second inv_opc handle of its own in item-code order) and
// closes them again. Every operation works on the row record `d` of a table
// object; the current item is the header table's `d`.
//
// Every stock movement is one inv_tx row under a transaction number (the
// caller passes 0 and gets a new number from the main database's counter
// row "NextInvennum", taken under that row's lock so programs never share
// one) and one change of the item row (or of the consignment row). Level
// changes are made under the server lock of inv_header on the row as the
// server holds it (read again first), so two programs moving the same item
// lose no movement; the 5-minute header cache serves look-ups only, and the
// row read under the lock takes its place in it. A movement's inv_tx row,
// its item row and its consignment row are written in one transaction: all
// of them, or none when one cannot be written or no number can be taken. A
// movement not made adds a line to Txerrlog, appended to the day's
// "inv_txerr.log" in "logs" of the files folder when the object goes.
//
// Queries take values and bind or escape them; no caller text becomes SQL.
// Operations never raise: they answer a Boolean or a value and leave their
// failures in Txerrlog, the open log or the table layer's error record.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "foundation/namevaluelist.h"
#include "recordtables/readanswer.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/zyoperations.h"

namespace brevanth {

class consignmentlock;
class opcdatadefn;
class stocklock;
class tactivefinlens;
class tconsignmentconfig;
class tframeopc;
class tzyinvOPC;
class tzyinvheader;
class tzyinvtx;
class zydataapp;

struct messdefn {
  std::string countmess, costmess, receiptmess, issuemess, rejectmess, ordermess, setbinmess,
      setoverstockbinmess, transfertopickmess, transfertooverstockmess;
};

// The sizes decoded from an item code, as texts.
struct invencodeparts {
  std::string code, dia, sph, cyl;
};

// The action ids of AddTxcode, each named after the operation it runs; the
// count and the issue each have two.
enum invenaction : int32_t {
  ActionStockcount = 6,
  ActionStockcount2 = 7,
  ActionStockreceipt = 8,
  ActionStockcost = 9,
  ActionAddOPCRecord = 10,
  ActionTriggerlevel = 11,
  ActionBin = 12,
  ActionStockissue = 13,
  ActionMaxlevel = 16,
  ActionPicklevel = 19,
  ActionOverstocklevel = 20,
  ActionOverstockbin = 21,
  ActionAveragestockcost = 26,
  ActionTransfertoOverstock = 27,
  ActionTransfertoPick = 28,
  ActionStockorder = 51,
  ActionStockissue2 = 101,
};

class tInvenObj : public tzybusinessobject {
 public:
  explicit tInvenObj(zydataapp* owner);  // create
  ~tInvenObj() override;                 // free
  tInvenObj(const tInvenObj&) = delete;
  tInvenObj& operator=(const tInvenObj&) = delete;

  // tzybusinessobject
  void opengroup(const std::string& userid) override { OpenInventory(userid); }
  bool groupopened() const override { return InventoryOpened; }
  void closegroup() override { CloseInventory(); }

  // The match length of readinvenheader that callers pass: the leading
  // characters of an item code that select the rows loaded with it (its
  // family).
  static constexpr int32_t kFamilyMatch = 5;

  bool InvHeader = false, InvTx = false, InvOPC = false, InvOPC2 = false;
  bool InventoryOpened = false;
  invheaderdefn Defaultvalues;
  std::string Operatorid;
  messdefn localmess;
  std::unique_ptr<tzyinvOPC> InvOPC2obj;
  bool lastreadinvenheaderresult = false;
  std::string lastreadinvenheadercode;
  std::unique_ptr<tactivefinlens> ActiveFinlens;
  std::unique_ptr<tnamevaluelist> SFWorklist, SFManuflist;
  // Whether the lists above came from rows that were read: lists built on
  // a read that did not come answer for that use only and are built again.
  bool SFManufread = false;
  std::unique_ptr<tframeopc> frameopc;
  int32_t loadcount = 0;
  double lastreadtime = 0;
  int32_t oldstock = 0;
  bool stockchanged = false;
  bool correctsfformat = false;
  zydataapp* callingobj = nullptr;
  std::string lastdecodeerror;
  tnamevaluelist outofstocklist;
  std::string outofstockfilename;
  double outofstockfiletime = 0;
  bool IgnorePendingUpdates = false;
  bool Minuscylformat = false;
  StringList OPCPrintlist;
  bool lensopcprintexists = false, lensopcprintchecked = false;
  std::unique_ptr<tconsignmentconfig> consignmentdata;
  bool UsingConsignmentstock = false;
  std::string UseConsigncode;
  std::string consignframesloadedfor;
  StringList Txerrlog;
  // The item rows the last readinvenheader added.
  StringList itemsadded;
  bool useOPC2 = true;
  bool Substcodesused = false;
  tnamevaluelist Substcodes;
  bool diffdecimalpoint = false;
  char localdecimalpoint = '.';
  char invdecimalpoint = '.';
  // How long a movement waits before it writes a refused or lost line once
  // more (the line's time is part of its key).
  static constexpr std::chrono::milliseconds kTxRetryWait{1000};
  std::chrono::milliseconds txretrywait = kTxRetryWait;

  // ---- lifecycle and item headers (invenobj.cpp) ----
  void OpenInventory(const std::string& userid);
  void CloseInventory();
  // Applies what the inventory tables hold pending; false, each table that
  // failed named in the open log, when one was not stored.
  bool flush();
  void forceinvheaderreload();
  bool recentlyread() const;
  std::string findtxmess(char32_t txtype) const;
  // Makes invencode the current item, creating its row (and its product's
  // default row) when missing: found when the item is current. None when
  // it is not there and its product's default row does not name it (it is
  // not made). Not read, named in the open log, when the item's rows could
  // not be read or a new row not added (the item is then not added either):
  // what it answers for is then unknown. Each row it adds is stored at
  // once, on its own, and named in itemsadded.
  treadanswer readinvenheader(std::string prodcode, const std::string& subdescrip, const std::string& invencode,
                              const std::string& proddescrip, int32_t tomatchlength);
  bool readinvheader(const std::string& code);
  bool readinvheaderforcode(const std::string& code);
  bool readinvheaderforlenscode(const std::string& code) { return readinvheaderforcode("L-" + code); }
  bool readinvheaderforSFlenscode(const std::string& code) { return readinvheaderforcode("S-" + code); }
  bool readinvheaderforcodes(StringList& codes, bool exactmatch);
  bool readinvheaderforsupplier(const std::string& supplier);
  // Whether the finished lens is active as a stock lens: found (active),
  // none (not active) or notread when the list could not be read.
  treadanswer FinishedlensisActive(const std::string& code);

  // ---- item codes (invenobj_codes.cpp) ----
  std::string MakeInvencode(const std::string& code, const std::string& dia, const std::string& sph,
                            const std::string& cyl, std::string& subdescrip) const;
  std::string MakeInvenSFcode(const std::string& code, const std::string& dia, const std::string& base,
                              const std::string& add, const std::string& eye, std::string& subdescrip) const;
  std::string MakeinvenCLcode(const std::string& lenscode, int32_t base, int32_t power, int32_t add, int32_t cyl,
                              int32_t axis, std::string& subdescrip) const;
  std::string MakeInvenFramecode(const std::string& code, int32_t eye, int32_t bridge, const std::string& colour,
                                 std::string& subdescrip) const;
  // Any form; code empty when the prefix is unknown.
  invencodeparts DecodeInvencode(const std::string& invencode);
  bool DecodeInvenSFcode(const std::string& invencode, std::string& code, std::string& dia, std::string& base,
                         std::string& add, std::string& eye);
  bool DecodeInvenCLcode(const std::string& invencode, std::string& code, int32_t& base, int32_t& power,
                         int32_t& add, int32_t& cyl, int32_t& axis) const;
  bool DecodeInvFramecode(const std::string& invencode, std::string& code, int32_t& eye, int32_t& bridge,
                          std::string& colour) const;
  std::string MakeDescrip(const std::string& invencode);
  std::string MakeMinusCyldescrip(const std::string& descrip, const std::string& invencode) const;
  std::string ExtractProductcode(const std::string& invencode);
  std::string findlenscodefrominvencode(const std::string& invencode) { return DecodeInvencode(invencode).code; }
  std::string MakeInvencodefromSubdescrip(const std::string& code, const std::string& subdescrip) const;
  std::string MakeInvenSFcodefromSubdescrip(const std::string& category, const std::string& code,
                                            const std::string& subdescrip) const;
  std::string MakeInvenFramecodefromSubdescrip(const std::string& code, const std::string& subdescrip) const;
  std::string InvencodefromSubdescrip(const std::string& category, const std::string& code,
                                      const std::string& subdescrip);
  std::string GetSFManuf(const std::string& lenscode);
  std::string SplitSFintoLensManuf(const std::string& code, std::string& lenscode);

  // ---- numbers and stock transactions (invenobj_tx.cpp) ----
  // 0 when no number could be taken.
  int64_t findnexttxnum();
  void Setstockcount(int64_t& txnum, const std::string& code, int32_t count, std::string reference,
                     std::string supplier, int32_t matchlength);
  void Setstockreceipt(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                       const std::string& supplier);
  void Setstockadjust(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                      const std::string& supplier);
  void Setstockreject(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                      const std::string& supplier);
  void Setstockorder(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                     const std::string& supplier);
  void Setstockcost(int64_t& txnum, const std::string& code, double cost, const std::string& reference,
                    const std::string& supplier);
  void Setaveragestockcost(int64_t& txnum, const std::string& code, double cost, const std::string& reference,
                           const std::string& supplier);
  // The report "clearuncounted.csv"; levels are cleared only with UPDATE on
  // the command line.
  void ClearUncounted(const std::string& startdate, const std::string& codeprefix);
  // The action on the item `code`, made current (and added when missing)
  // first. When the item's row cannot be read or added, the action is not
  // made and the failure line says so. When rows were added and the action
  // then fails, its failure line (the error log's, the open log's for an
  // OPC code) starts "Item <codes> added; its <action> not made: ".
  void AddTxcode(int64_t& txnum, const std::string& code, const std::string& subdescrip, const std::string& value,
                 const std::string& reference, const std::string& supplier, int32_t actionid,
                 const std::string& proddescrip, const std::string& passvalue);
  void AddTx(int64_t& txnum, const std::string& prodcode, const std::string& dia, const std::string& sph,
             const std::string& cyl, const std::string& value, const std::string& reference,
             const std::string& supplier, int32_t actionid, const std::string& proddescrip);
  void AddSFTx(int64_t& txnum, const std::string& prodcode, const std::string& dia, const std::string& base,
               const std::string& add, const std::string& eye, const std::string& value,
               const std::string& reference, const std::string& supplier, int32_t actionid,
               const std::string& proddescrip);

  // ---- issues, bins, transfers (invenobj_issue.cpp) ----
  void Setstockissue(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                     const std::string& supplier, const std::string& passvalue);
  void Setstockissue(int32_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                     const std::string& supplier, const std::string& passvalue);
  void Setbin(const std::string& code, const std::string& bin, int64_t& txnum, const std::string& reference);
  void Setoverstockbin(const std::string& code, const std::string& bin, int64_t& txnum,
                       const std::string& reference);
  void Setoverstocklevel(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                         const std::string& supplier, int32_t matchlength);
  void Setpicklevel(int64_t& txnum, const std::string& code, int32_t qty, const std::string& reference,
                    const std::string& supplier, int32_t matchlength);
  void TransfertoOverstock(const std::string& code, const std::string& qtytext, int64_t& txnum,
                           const std::string& reference, const std::string& supplier);
  void TransfertoPick(const std::string& code, const std::string& qtytext, int64_t& txnum,
                      const std::string& reference, const std::string& supplier);
  void TransferfromBin(const std::string& code, const std::string& qtytext, const std::string& bin,
                       int64_t& txnum, const std::string& reference, const std::string& supplier);
  void Settriggerlevel(const std::string& code, const std::string& qtytext);
  void Setmaxlevel(const std::string& code, const std::string& qtytext);
  void Settriggerlevels(const std::string& code, int32_t minimum, int32_t maximum);

  // ---- transaction queries (invenobj_queries.cpp) ----
  bool readtx(char32_t txtype, int64_t txnum, const std::string& day, const std::string& codeprefix,
              const std::string& fromdate, const std::string& todate);
  bool readtxafter(const std::string& codeprefix, const std::string& stamp);
  bool readtxfortxnum(char32_t txtype, int64_t txnum);
  bool readtxrecords(const std::string& code, const std::string& dia, const std::string& sph,
                     const std::string& cyl, const std::string& startdate, const std::string& enddate);
  bool readSFtxrecords(const std::string& code, const std::string& dia, const std::string& base,
                       const std::string& add, const std::string& eye, const std::string& startdate,
                       const std::string& enddate);
  bool readCLtxrecords(const std::string& code, int32_t base, int32_t power, int32_t add, int32_t cyl,
                       int32_t axis, const std::string& startdate, const std::string& enddate);
  bool readframetxrecords(const std::string& code, const std::string& eye, const std::string& bridge,
                          const std::string& colour, const std::string& startdate, const std::string& enddate,
                          const std::string& consignment);
  bool readtxbetweendates(const std::string& codeprefix, const std::string& startdate,
                          const std::string& enddate, const StringList& types);
  // Type letters select the rows; without both points every row of those
  // types (all rows without types). An error becomes the list's one line.
  void reporttx(const std::string& startpoint, const std::string& endpoint, const StringList& types,
                StringList& result);
  int32_t findissues(const std::string& code);
  int32_t findissuestolist(tnamevaluelist& list);

  // ---- OPC records (invenobj_opc.cpp) ----
  void AddOPCRecord(const std::string& code, const std::string& opc, char32_t form, const std::string& prodcode,
                    const std::string& proddescrip, const std::string& source);
  void AddLensOPC(const std::string& code, const std::string& opc) { AddOPCRecord(code, opc, U'L', "", "", ""); }
  void AddLensOPC2(const std::string& code, const std::string& opc, const std::string& prodcode,
                   const std::string& proddescrip, const std::string& source) {
    AddOPCRecord(code, opc, U'L', prodcode, proddescrip, source);
  }
  void AddCLOPC(const std::string& code, const std::string& opc, const std::string& prodcode,
                const std::string& proddescrip, const std::string& source) {
    AddOPCRecord(code, opc, U'C', prodcode, proddescrip, source);
  }
  // False, named in the open log, when the item's row could not be read or
  // the code not stored: nothing is stored then.
  bool putopcforsemifin(const std::string& opc, const std::string& prodcode, const std::string& dia,
                        const std::string& base, const std::string& add, const std::string& eye,
                        const std::string& descrip);
  std::string opcexists(const std::string& opc);
  bool readopcforlensandpower(tzyinvOPC& table, const std::string& prodcode, const std::string& sph,
                              const std::string& cyl);
  bool readopcforsemifin(tzyinvOPC& table, const std::string& prodcode, const std::string& dia,
                         const std::string& base, const std::string& add, const std::string& eye);
  bool readopcforcl(tzyinvOPC& table, const std::string& prodcode, const std::string& base,
                    const std::string& power, const std::string& add, const std::string& cyl,
                    const std::string& axis);
  bool loadmatchopc(const std::string& prefix);
  // The OPC rows of `codes`, as the list load answers (none for no codes).
  treadanswer loadopcrecordsfromlist(const StringList& codes);
  void deleteopcrecordsinlist(const StringList& codes);

  // ---- OPC files (invenobj_opcfiles.cpp) ----
  // The work file, the export and the range files. Empty when they were
  // made; else why not, nothing written or erased (the OPC codes or the
  // "S-FManuf" settings their semi-finished codes need not read).
  std::string createopccodes();
  // The out-of-stock items (stock at or below 0 with a cost) merged into the
  // catalogue's OPC look-up data; `l` gets their OPC codes. Queried at most
  // once an hour, read from "outofstock.txt" between 5 minutes and an hour.
  void Makeoutofstocklist(opcdatadefn& d, StringList& l);

  // ---- OPC labels (invenobj_labels.cpp) ----
  // Label pages of the item row for an OPC code, qty of them; the
  // sub-description given is not used.
  void AddOPCtoPrint(const std::string& opc, const invheaderdefn& row, int32_t qty, const std::string& proddescrip,
                     const std::string& subdescrip);
  void ClearOPCPrint() { OPCPrintlist.clear(); }
  // Saves the pages as a job file of the local data folder, prints it
  // through the label layout "printopc.layoutdefs" of layout_files (the
  // order layout without one) with the process-wide order-print settings,
  // and clears them.
  void PrintOPClist();
  bool lensopcprintconfigured();
  void makeOPClistForJob(StringList&) {}

  // ---- consignment (invenobj_consign.cpp) ----
  // Makes the consignment configuration (true when made now) and reads its
  // lists when they are not loaded: lists whose read did not come are read
  // again at every open and look-up until one comes.
  bool openconsignmentconfig();
  // The consignments serving the customer account, joined with ":", in
  // `codes`: found, none when no consignment serves it, notread (codes
  // empty) when the configuration could not be read.
  treadanswer hasconsignment(const std::string& customer, std::string& codes);
  // The level of item `code` in `consignment` changed by qty (never below
  // 0) and its cost set, with a line when either changed; a missing row is
  // added at qty, without a line. False when the change was not made (a
  // line in Txerrlog, or the layer's error, says why).
  bool consignmentadd(int64_t txnum, const std::string& consignment, const std::string& code, int32_t qty,
                      double cost, const std::string& reference);
  bool consignmentsetlevel(const std::string&, const std::string&, int32_t, const std::string&) { return false; }
  int32_t readconsignframes(StringList* framecodes, StringList* codes);

 private:
  // invenobj.cpp
  void openheadertable(zydataapp& app, const std::string& database);
  void opentxtable(zydataapp& app, const std::string& database);
  void openopctables(zydataapp& app, const std::string& database);
  // The owner's inv_opc table object; with the group open, handles whose
  // open failed are opened again first. Null when it is not open.
  tzyinvOPC* opctable();
  void loadsubstcodes();
  void writetxerrlog();
  bool runheadersql(const std::string& sql, bool open);
  // invenobj_opc.cpp: the OPC row of the current item stored; false, named
  // in the open log, when it was not.
  bool storeopc(const std::string& code, const std::string& opc, char32_t form, const std::string& source);
  void opcnotstored(const std::string& code, const std::string& opc);
  // Put before every failure line while AddTxcode runs an action on an
  // item it added: the rows added, and that the action was not made.
  std::string addednote_;
  // invenobj_tx.cpp: the common steps of a movement.
  void maketxcurrent(const std::string& code, int32_t matchlength);
  bool ensuretxnum(int64_t& txnum);
  void addtxerror(const std::string& line);
  // The end of a movement's error line: the operation's error code, the
  // item code, the type letter, the number, the quantity, the new level and
  // the reference, each after a blank.
  static std::string txerrortail(const std::string& errorcode, const std::string& prodcode, char32_t txtype,
                                 int64_t txnum, int32_t qty, int32_t newlevel, const std::string& reference);
  // The transaction row of the current item (type, quantity, new level,
  // cost, supplier, reference; DateTime empty for the table's stamp) added;
  // false (and the error line) when it was not written.
  bool writetx(int64_t txnum, const std::string& prodcode, char32_t txtype, int32_t qty, int32_t newlevel,
               double cost, const std::string& supplier, const std::string& reference, const std::string& stamp,
               const std::string& errorcode);
  // `write` (the write of an item or consignment row) run; false, with the
  // error line "<table> write: <why><errortail>", when the row was not
  // written.
  bool writerow(const std::string& table, const std::function<bool()>& write, const std::string& errortail);
  // The item row as the header's d holds it written back.
  bool writeheldrow(const std::string& errortail);
  // The item row written back (when `writeitem`) and the movement
  // committed; false, with the error line ending in `errortail`, when
  // either fails: the movement is then undone whole. `nested`: a
  // consignment held inside the movement (stocklock::commit).
  bool commitmovement(stocklock& held, bool writeitem, const std::string& errortail,
                      consignmentlock* nested = nullptr);
  // The count on the item row held in the header's d; false when it was
  // not made.
  bool countheld(int64_t& txnum, const std::string& code, int32_t count, std::string reference,
                 std::string supplier);
  // The header row changed by `change` under the header lock, committed
  // when `change` answers true and undone otherwise; false when the row
  // could not be held or the change was not committed.
  bool changeheld(const std::string& code, const std::string& errorcode, const std::function<bool()>& change);
  void simpletx(int64_t& txnum, const std::string& code, char32_t txtype, int32_t qty, double cost,
                const std::string& reference, const std::string& supplier, bool stampnow, int32_t matchlength,
                const std::string& errorcode);
  std::string buildsfmanuf();
};

}  // namespace brevanth
