// Couriers: one row per dispatched order with its courier, consignment
// (tracking) number, service and dispatch date; and the consignment numbers
// handed out from running counters kept in the settings table.
//
// Counters: setting "Courier_<code>_Nextnum" for the courier (the number last
// handed out; 1000 when absent) and "Courier_<code>_ServiceNum<service>" for
// one service of it. A number is handed out again until a courier row uses
// it, so a number is reserved only by its row: addwithnextdefnumber and
// addwithnextservicenumber hold the server lock of the courier table from
// reading the counter and the courier rows afresh until the order's row with
// its number is on the server, and two programs never get the same number.
// allocatenextdefnumber and allocatenextservicenumber hold the lock for the
// look-up only; the number they give is free then, not reserved. Without the
// lock no number is given.
// Up to `maxperbox` orders of one customer, courier, service and day share a
// consignment number; once a multiple of it is reached a new one is wanted.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class tjarserverlock;
class tzysettings;

class Courierdefn {
 public:
  std::string OrderID;
  std::string Veza;  // yymmdd dispatched
  std::string Customer;
  int32_t Jobnum = 0;
  std::string Postcode;
  std::string CourierID;
  std::string CourierNum;
  std::string CourierService;
  std::string CourierStatus;

  void clear() { *this = Courierdefn(); }
};

class tzycourier : public tmysqljartable {
 public:
  Courierdefn d;
  // Of the last allocatenextservicenumber: 0 given, 1 counter not numeric,
  // 2 none given.
  int32_t lasterrcode = 0;
  std::string errnotnumericstr = "Next Service number is not numeric";
  std::string errnotallocatedstr = "Next Service number is not allocated";
  int32_t maxperbox = 1000;  // 0 or less: no limit

  bool createcouriertable(tMysqlJardatabase& db);
  // True when the table opened (TableOpen).
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.OrderID; }
  [[nodiscard]] bool getself();

  // The finders answer nothing (false, empty, 0) when the rows could not be
  // read, the error record saying why; the table then holds the rows of the
  // statement before, which are no answer of theirs.
  [[nodiscard]] bool trackingnumberexists(const std::string& acourierid, const std::string& acouriernum);
  // The greatest number at or after acouriernum; acouriernum when there is none.
  std::string lasttrackingnumber(const std::string& acourierid, const std::string& acouriernum);
  // The consignment number an order can share; empty when a new one is wanted.
  std::string GetTrackingNumber(const std::string& acourierid, const std::string& ayymmdd, const std::string& acusno,
                                const std::string& aservicecode, const std::string& aorderid);
  // A new number from the courier's counter; empty when none could be given
  // (a counter that is not numeric also shows the warning "Not numeric").
  std::string allocatenextdefnumber(const std::string& CourierCode, tzysettings& settingstable);
  std::string allocatenextservicenumber(const std::string& couriercode, const std::string& servicecode,
                                        tzysettings& settingstable);
  // The order in d with a new number from the counter of d.CourierID (of
  // its service d.CourierService for the second), written as a new courier
  // row under the lock: the number, also in d.CourierNum; empty when none
  // was given or the row was refused (no row is then written, the number is
  // given again next time, and lasterrcode says why as for
  // allocatenextservicenumber). When the link goes before the server's
  // answer to the row's write, the server is asked on a new link whether it
  // holds the row as written (lostanswer.h; the order is the row's key and
  // the caller's own, so a row holding it is the write's): the number when
  // it does; none when it does not or cannot say, nor for an empty order
  // (the error then names the number).
  std::string addwithnextdefnumber(tzysettings& settingstable);
  std::string addwithnextservicenumber(tzysettings& settingstable);
  std::string reportlasterror() const;
  int32_t LoadJobs(const std::string& ayymmdd, const std::string& CourierCode);
  int32_t LoadOrderid(const std::string& aOrderid);
  std::string MakeCourierSettingsid(const std::string& aid) const { return "Courier_" + aid + "_"; }

 private:
  // The number is used by a courier row, read from the server now; `ok`
  // false when that could not be read.
  [[nodiscard]] bool numberused(const std::string& courier, int64_t n, bool& ok);
  // The courier table's server lock; null (and the failure recorded) when
  // it could not be taken.
  std::unique_ptr<tjarserverlock> lockcounters();
  // The allocations, with the lock held by the caller.
  std::string allocatedefnumber(const std::string& code, tzysettings& settingstable);
  std::string allocateservicenumber(const std::string& couriercode, const std::string& servicecode,
                                    tzysettings& settingstable);
  // Takes the lock, gives d a number from `allocate` and writes d.
  std::string addwithnumber(const std::function<std::string()>& allocate);
};

}  // namespace brevanth
