// The hotel: the rack of addressed rooms where jobs wait for checkout, one
// row per room holding at most one job and the state of its frame and lenses.
//
// Room key: aisle, bay, shelf, box and position, each trimmed and filled on
// the left with "0" to two characters; a longer part is never cut, so the key
// then grows (the table holds parts of up to 8 characters and keys of up to
// 16, and an older narrower table is widened at open). A room key given as
// text is read as five two-character parts, so CreateRoom refuses a key that
// its parts do not give back. The readable form joins the parts with "-" and drops the
// leading zeros of all but the aisle (AB03010402 reads AB-3-1-4-2). A room is
// ready for checkout when it holds a job whose frame and both lenses are in
// place (status 1).
//
// Every room is loaded at open; the query operations replace the loaded rows.
// A query that cannot read answers nothing (false, empty, a count of 0),
// the error record saying why: the rows the table then holds are the
// statement's before, no answer of the query's.
// Values in SQL are escaped literals; the orders table a join names must be
// a table of the database (its own spelling is used, backquoted), else
// nothing is loaded and the count is 0; job lists are read as integers, and
// an item that is no integer is left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recordtables/tables/zytable.h"

namespace brevanth {

class tnamevaluelist;

class Hoteldefn {
 public:
  std::string Roomkey;
  std::string AisleID;
  std::string Bay;
  std::string Shelf;
  std::string Box;
  std::string Position;
  std::string PickSeq;
  int32_t Jobnum = 0;  // 0: vacant
  int32_t FrameStatus = 0;
  int32_t RLensStatus = 0;
  int32_t LLensstatus = 0;
  std::string Intodate;  // yymmdd
  std::string Reqddate;  // yymmdd
  std::string JobAttributes;
  std::string FrameID;
  std::string RLensID;
  std::string LLensID;
  std::string Blockmess;  // why the room may not be used; empty: usable

  void clear() { *this = Hoteldefn(); }
  std::string EncodeRoomkey() const;
  // Two characters per part; all but the aisle lose their leading zeros
  // ("00" gives "0").
  void DecodeRoomkey(const std::string& aKey);
  std::string ReadableKey() const;
  std::string Makereadable(const std::string& akey);
  // "SAMEDAY" for aisle SA and bay ME, else the room key of the parts.
  std::string ReverseReadable(const std::string& hrstr);
  // The job number, or "Vacant".
  std::string JobinRoom() const;
  // Empties the job content; address, pick sequence and block message stay.
  void clearroomdata();
};

class tzyhotel : public tmysqljartable {
 public:
  Hoteldefn d;
  std::string hotelip;
  std::string hotelapp;
  std::string hoteldate;
  std::string logchangesfolder;
  int32_t oldestjob = 0;      // of the last Readyforcheckout; 0 when none
  std::string earliestdate;   // of the last Readyforcheckout; empty when none
  std::unique_ptr<tnamevaluelist> newhotellist;
  bool newhotelchecked = false;

  tzyhotel();
  ~tzyhotel() override;

  bool createhoteltable(tMysqlJardatabase& db);
  // True when the table opened (TableOpen).
  bool openprimary(const std::string& database);
  bool Altertable();
  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata() { d.clear(); }
  std::string makekey() { return d.EncodeRoomkey(); }
  [[nodiscard]] bool getself();

  std::string MakeRoomId(const std::string& pAisleId, const std::string& pBayid, const std::string& pShelfId,
                         const std::string& pBoxid, const std::string& pPositionid);
  void DecodeRoomId(const std::string& RoomId, std::string& pAisleId, std::string& pBayid, std::string& pShelfId,
                    std::string& pBoxid, std::string& pPositionid);
  // False when the room existed (a shelf after "E" is then marked "Out of
  // reach"); else adds it vacant and usable and answers whether the row was
  // written. A key wider than its column or other than its parts make is
  // refused (false, the reason in the layer's error record).
  [[nodiscard]] bool CreateRoom(const std::string& pRoomid, const std::string& pPickSeq);
  void Clearroom() { d.clearroomdata(); }
  bool Currentroomtocheckout() const;
  [[nodiscard]] bool Readroom(const std::string& pRoomkey);
  // The room's job (0 vacant), or 999999998 not a room key, 99999999 no
  // such room, 888888888 / 888888889 the stored key differs, -1 the room
  // could not be read (the error record says why).
  int32_t Occupiedroom(const std::string& pRoomKey, bool doublecheck);
  std::string Roomforjob(int32_t pJobnum);
  [[nodiscard]] bool ReadEmptyrooms(int32_t x);
  int32_t OccupiedRooms();
  int32_t OccupiedRoomsinHotelStatus(const std::string& Orderstablename);
  int32_t OccupiedRoomsNotinHotelStatus(const std::string& Orderstablename);
  int32_t WatchedOccupiedRoomsinHotelStatus(const std::string& Orderstablename);
  int32_t Readroomsinalist(const std::vector<std::string>& joblist);
  [[nodiscard]] bool SelectRooms(const std::string& pAisle, const std::string& pBay, const std::string& PShelf,
                   const std::string& pBox);
  // Lists the loaded rooms ready for checkout ("key=pickseq"); see the
  // filter and order rules in hotel.cpp. The number listed.
  int32_t Readyforcheckout(std::vector<std::string>& pCheckoutlist, std::vector<std::string>& Wantedlist,
                           std::vector<std::string>& Arealist, const std::string& attributedata);
  [[nodiscard]] bool hotelreload(const std::string& asource);
  void hotellog(const std::string& asource, const std::string& amess) {}

 private:
  // The key or a part column is narrower than a grown key needs.
  bool narrowkeys();
  void widenkeys();
  [[nodiscard]] bool lookup(const std::string& key);
  int32_t countjoined(const std::string& orderstable, const std::string& condition, bool watched);
};

}  // namespace brevanth
