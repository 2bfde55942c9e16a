// Safety-eyewear orders: orders that arrive as XFR or EDI order files with
// safety data beside the order (delivery, invoice and optician addresses,
// examination and dispensing amounts, patient and payer, up to five
// charges). The order is recorded as a job in the main database, the safety
// data kept in zydataapp's table "safety" (one row per job) and the three
// addresses stored as customers.
//
// zydataapp makes one through the safety factory (installzyoperations) and
// opens it with the operator's user id; open failures go to zydataapp's
// open log. The order is built in the input record of zyorderdata and
// written through QVRDataModule; without either nothing is recorded and
// `writesafety` says why.
//
// Safety data list: name=value lines under the names of kSafetyNames. XFR
// order files carry it in "H" records (record letter in column 7, group
// digit in column 8, fields at fixed columns); EDI order files as name=value
// lines of the file itself.
//
// A stored row may be replaced by a later recording of the same job while
// it is neither sent nor carries a cheque number; "NONE" (no examination
// and no dispensing B amount) therefore keeps the first version.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "recordtables/readanswer.h"
#include "recordtables/zyoperations.h"

namespace brevanth {

class zydataapp;

// Every name of the safety data list, by group: delivery, invoice and
// optician address (seven each), examination and dispensing (four),
// patient (five), charges (five).
extern const std::string_view kSafetyNames[35];

class tSafetyObj : public tzybusinessobject {
 public:
  explicit tSafetyObj(zydataapp* owner);  // create
  ~tSafetyObj() override;
  tSafetyObj(const tSafetyObj&) = delete;
  tSafetyObj& operator=(const tSafetyObj&) = delete;

  // tzybusinessobject
  void opengroup(const std::string& userid) override { OpenSafety(userid); }
  bool groupopened() const override { return SafetyOpened; }
  void closegroup() override { CloseSafety(); }

  bool SafetyOpened = false;
  std::string OperatorID;
  // Also write the draft file of the order.
  bool MakeDraftinEDIMode = false;
  // The order comes from the outside order source: it is already in the
  // input record, no customers are stored and the draft file is written.
  bool QuoraxAddMode = false;
  // Folder of the draft files "<job number>_quorax.draft".
  std::string QuoraxAddfolder;

  void OpenSafety(const std::string& userid);
  void CloseSafety();
  // Applies what the object's tables hold pending; false, each table that
  // failed reported in the open log, when one was not stored.
  bool flush();

  // Both lists cleared, then from the file: "H" records of groups 1 to 6
  // into `safetydatalist` (an empty field gives no line, another group is
  // dropped), every other line of 8 characters or more into `newxfrlist`
  // as the file's bytes. Nothing happens unless both are given; a missing
  // file gives empty lists.
  void decodexfr(const std::string& afilename, StringList* safetydatalist, StringList* newxfrlist);
  // `edilist` := the file's lines; `safetydatalist` := the safety names
  // that have a non-empty value there, in the order of kSafetyNames.
  // Nothing happens unless `safetydatalist` is given.
  void decodeediorder(const std::string& afilename, StringList* safetydatalist, StringList& edilist);

  // Records the order: from `xfrlist` (the order file's other lines, as
  // decodexfr gives them) when `isxfr`, else the order already in the input
  // record. `errmess` is empty on success, "This order is already recorded"
  // when the job's order existed (its safety row and customers are still
  // written), else what went wrong. The order and its job data are stored
  // together or not at all: an order not recorded is recorded as new when
  // the same recording runs again.
  void writesafety(const StringList& safetydatalist, const StringList& xfrlist, bool isxfr, std::string& errmess);

  // A leading capital A-Z becomes its number (A = 10 .. Z = 35) before
  // characters 2 to 5; any other text gives its first five characters.
  static std::string convertsourceordno(std::string_view aordno);

  // Reads the job's row into the table's record: found, none (the job has
  // no row) or not read (the table is not open or the read failed; the
  // layer's error record says why).
  treadanswer readsafety(int32_t anum);
  // The job's stored list, as readsafety answers; cleared unless found.
  treadanswer readsafetydata(int32_t anum, StringList* adatalist);

 private:
  zydataapp* app() const;
  void recordorder(const StringList& safetydatalist, std::string& errmess);

  zydataapp* callingobj;
};

}  // namespace brevanth
