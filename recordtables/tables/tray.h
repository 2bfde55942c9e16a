// The tray table: one row per job tray in use, the tray's id and the order
// it carries. A tray without a row is free. The order database keeps the
// same table; this class only opens it (it must exist), widening an old
// six-character TrayId to the eight the order database uses.
//
// assignnextautotray hands an order the next free tray of a numbered range.
// It holds the table's server lock (serverlock.h) from its first live read
// to the reserving insert, and a tray is handed out only when its insert
// reached the server: two programs never get the same tray, and a tray
// whose live read failed never counts as free. Tray ids wider than the
// TrayId column are refused, never cut.
#pragma once

#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class traydefn {
 public:
  std::string trayid;
  std::string orderid;

  void clear() { *this = traydefn(); }
};

class tzytray : public tmysqljartable {
 public:
  traydefn d;

  // Every tray loaded; the open's result.
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey();
  [[nodiscard]] bool getself();

  // Every row, without the row limit, in place of the loaded rows.
  [[nodiscard]] bool loadall();
  // The order in tray `reqkey` among the loaded rows; empty when none.
  std::string readtray(const std::string& reqkey);
  // The order in tray `reqkey` as the server holds it now; empty when the
  // tray is free or could not be read. The loaded rows are its result.
  std::string readlivetray(const std::string& reqkey);
  // Stores pOrderID as the order of tray pTray, adding the row when the
  // tray has none among the loaded rows.
  void updatetray(const std::string& pTray, const std::string& pOrderID);
  // The next free tray from fromtray to totray (ids zero-filled to totray's
  // width), starting after lasttray or, without one, after the occupied
  // block at fromtray; its row now holds aorderid. Empty when every tray of
  // the range is occupied, the range is empty or its bounds are no whole
  // numbers, or the tray could not be read or reserved (the error record
  // says which). When the link goes before the server's answer to the
  // reserving write, the server is asked on a new link whether the tray's
  // row holds the order (lostanswer.h; the order is the caller's own, so a
  // row holding it is the write's): the tray when it does; none when it
  // does not or cannot say, nor for an empty order, the error then naming
  // the tray.
  std::string assignnextautotray(const std::string& fromtray, const std::string& totray,
                                 const std::string& aorderid, const std::string& lasttray);

 private:
  // The tray's order as the server holds it now; false when it could not be
  // read. `hasrow`: the tray has a row (whose order may be empty).
  [[nodiscard]] bool readliveorder(const std::string& reqkey, std::string& orderid, bool& hasrow);
  // Writes d as a new row (or into the current row) and applies it at once;
  // false when the server did not take it (the pending write is dropped).
  [[nodiscard]] bool reserve(bool existingrow);
  // False, with the error recorded, for an id the TrayId column cannot hold.
  bool fitskeycolumn(const std::string& trayid);
};

}  // namespace brevanth
