// Checkouts of the hotel: numbered lists of lines, each line one room emptied
// for one job, with who made and closed it and when.
//
// Checkout key: the checkout number filled with "0" to eight digits, then the
// line number to three (line 1 of checkout 2000 is 00002000001). The first
// checkout number of an empty table is 2000. A number from
// Allocatenextnumber is not reserved: two programs that allocate before
// either adds a line get the same one.
#pragma once

#include <cstdint>
#include <string>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class Checkoutdefn {
 public:
  std::string CheckOutkey;
  int32_t Checkoutnum = 0;
  int32_t Linenum = 0;
  std::string Roomkey;
  std::string FrameID;
  std::string RLensID;
  std::string LLensID;
  std::string Created;  // date and time, up to 12 characters
  std::string Closed;   // empty: the line is open
  int32_t Jobnum = 0;
  std::string CreatedOP;
  std::string ClosedOP;

  void clear() { *this = Checkoutdefn(); }
  std::string EncodeCheckoutkey() const;
  void DecodeCheckOutkey(const std::string& akey);
};

class tzycheckout : public tmysqljartable {
 public:
  Checkoutdefn d;

  bool createCheckouttable(tMysqlJardatabase& db);
  bool openprimary(const std::string& database);
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.EncodeCheckoutkey(); }
  [[nodiscard]] bool getself();

  std::string MakeCheckoutkey(int32_t Checkoutnum, int32_t Linenum);
  void DecodeRoomId(const std::string& CKey, int32_t& pCheckOutnum, int32_t& pLineoutnum);
  void MakeAggregates();
  void SetAggregates(bool b);
  // The highest checkout number in the table, -1 when it is empty,
  // kMaxNotRead when it could not be read (the error record says why); the
  // loaded rows stay as they were, d holds the row read.
  static constexpr int32_t kMaxNotRead = -2;
  int32_t maxvalue();
  // The lowest checkout number among the loaded rows; -1 when unknown.
  int32_t minvalue();
  // 0 when the highest number could not be read.
  int32_t Allocatenextnumber();
  // The finders answer nothing (false, empty) when the rows could not be
  // read, the error record saying why.
  [[nodiscard]] bool readcheckout(int32_t xnum);
  // The open line of a room; a readable room form ("AB-3-1-4-2") is taken too.
  [[nodiscard]] bool readcurrentroom(const std::string& roomkey);
  std::string Roomforjob(int32_t pJobnum);
};

}  // namespace brevanth
