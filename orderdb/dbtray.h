// Record-at-a-time access to the `tray` table: which order each tray of the
// laboratory currently carries (`TrayId`, `OrderId`).
//
// Tray ids are found without regard to letter case. `updatetray` sets the
// order of a tray, adding its row when it has none, and stores nothing when
// its search could not be made (code 6 with the reason, logged and in the
// caller's error list: "Tray T: order O not stored: ..."); `readtraydata` gives
// the order a tray carries; `Recreate` rebuilds the table from the live
// orders (the first order found for a tray wins), and keeps it when those
// cannot be read (code 3) or the table cannot be emptied (code 9); a tray
// whose row was not stored is named in the log, and the rebuild ends with
// code 11 then. Outcomes are codes in
// `pp`/`pperr` (12: the rows could not be read again); lines go to the
// object's log and, for adds and updates, to the caller's error list.
#pragma once

#include <string>

#include "foundation/delimited.h"
#include "orderdb/dbkeyedtable.h"
#include "platform/datetime.h"
#include "recordtables/readanswer.h"

namespace brevanth {

enum : int {
  dberrreloadtrays = 12,  // ReloadActiveTrays failed
};

struct tdbtrayrec {
  std::string TrayID;
  std::string OrderId;
};

class TDBTray : public tdbkeyedtable {
 public:
  TDBTray();
  ~TDBTray();
  TDBTray(const TDBTray&) = delete;
  TDBTray& operator=(const TDBTray&) = delete;

  tdbtrayrec trayrec;
  TDateTime lasttrayreloadtime = 0;

  void init();
  void done();
  void cleardbtray() { trayrec = tdbtrayrec(); }
  void readrecord();
  void addrecord();
  // A blank tray id adds nothing and is code 4 with the reason in the list.
  void addrecord(StringList& errlist);
  void updaterecord(StringList& errlist);
  void cleartray(const std::string& traykey);
  void updatetray(const std::string& traykey, const std::string& orderid, StringList& errlist);
  std::string readtraydata(const std::string& reqkey);
  // Reads the rows again: found or none when they came; not read when the
  // module does not use the tray table, or when they could not be read
  // (code 12 with the reason; the dataset is left closed, holding no rows).
  treadanswer ReloadActiveTrays();
  // Widens `TrayId` from 6 to 8 characters; nothing when it is not 6.
  void Altertable();
  void Recreate();

 private:
  void writerow();
  // "Tray T: order O not stored", of `trayrec`.
  std::string notstored() const;
};

}  // namespace brevanth
