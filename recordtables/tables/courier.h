// Couriers: one row per dispatched order with its courier, consignment
// (tracking) number, service and dispatch date; and the consignment numbers
// handed out from running counters kept in the settings table.
//
// Counters: setting "Courier_<code>_Nextnum" for the courier (the number last
// handed out; 1000 when absent) and "Courier_<code>_ServiceNum<service>" for
// one service of it. A number is handed out again until a courier row uses
// it. Each allocation holds the server lock of the courier table and reads
// the counter and the courier rows afresh, so two programs never hand out
// the same number at once; without the lock no number is given.
// Up to `maxperbox` orders of one customer, courier, service and day share a
// consignment number; once a multiple of it is reached a new one is wanted.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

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
  // Always true; callers read TableOpen.
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  bool adddata();
  bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.OrderID; }
  bool getself();

  bool trackingnumberexists(const std::string& acourierid, const std::string& acouriernum);
  std::string lasttrackingnumber(const std::string& acourierid, const std::string& acouriernum);
  // The consignment number an order can share; empty when a new one is wanted.
  std::string GetTrackingNumber(const std::string& acourierid, const std::string& ayymmdd, const std::string& acusno,
                                const std::string& aservicecode, const std::string& aorderid);
  // A new number from the courier's counter; empty when none could be given
  // (a counter that is not numeric also shows the warning "Not numeric").
  std::string allocatenextdefnumber(const std::string& CourierCode, tzysettings& settingstable);
  std::string allocatenextservicenumber(const std::string& couriercode, const std::string& servicecode,
                                        tzysettings& settingstable);
  std::string reportlasterror() const;
  int32_t LoadJobs(const std::string& ayymmdd, const std::string& CourierCode);
  int32_t LoadOrderid(const std::string& aOrderid);
  std::string MakeCourierSettingsid(const std::string& aid) const { return "Courier_" + aid + "_"; }

 private:
  // The number is used by a courier row, read from the server now; `ok`
  // false when that could not be read.
  bool numberused(const std::string& courier, int64_t n, bool& ok);
  std::string allocatedefnumber(const std::string& code, tzysettings& settingstable);
};

}  // namespace brevanth
