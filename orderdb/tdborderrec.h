// One row of the `orders` table as the program works with it.
//
// Dates are compact texts (yymmddhhmm); `ScrapDate` shares the `Cancelled`
// column with `Cancelleddate` (an order with a version that is not cancelled
// keeps its scrap date there). The job number is a 32-bit integer even when
// the column is 64-bit: `setjobnum` keeps the low 32 bits of a text, while a
// row whose number does not fit is not read at all (`TDBorder::readrecord`
// fails), so no order is ever taken for another.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brevanth {

struct tdborderrec {
  int32_t AutoJobnum = 0;
  std::string OrderId;
  std::string Accountno;
  std::string Reference;
  int32_t OrderStatus = 0;
  std::string EnteredDate;
  std::string ReceivedDate;
  std::string Job_Data;
  std::string Track_Data;
  std::string JobTray;
  int32_t TargetDays = 0;
  double Totallist = 0;
  double TotalNett = 0;
  double Totalcost = 0;
  double Totalpost = 0;
  std::string Suppliercode;
  int32_t SupplierStatus = 0;
  bool FrameStatus = false;
  bool StockPicked = false;
  std::string SupplierDelivery;
  std::string Attributes;
  std::string Cancelleddate;
  std::string Version;
  std::string CompletedDate;
  std::string LastActivity;
  std::string ScrapDate;

  void setjobnum(std::string_view ajobnum);
  std::string getjobnum() const;
  int64_t jobnumasint64() const { return AutoJobnum; }
  bool cancelledorder() const;
};

}  // namespace brevanth
