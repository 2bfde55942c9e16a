// A named lock of the database server, held for one allocation.
//
// Tables that hand out numbers (trays, invoice numbers, purchase orders)
// read what is free and write the row that reserves it. Two programs doing
// that at once could both see the same number free; each takes the table's
// lock first, so among them the read and the reserving write are one step.
//
// The lock is the server's GET_LOCK, named after the table and the current
// database, so programs on other databases of the same server do not wait
// for each other. It belongs to the database object's connection: the
// table's own reads and writes run on that connection while it is held. It
// is released when the object goes. A link lost meanwhile has taken the
// lock with it, so the connection is held (TCustomConnection::HoldLink):
// every later statement fails instead of going on over a new link, until
// the object goes. A lock that cannot be taken within the wait is not held:
// the caller must then allocate nothing. A link found lost by the first
// statement (the server restarted since the last call) is replaced and the
// lock taken on the new one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brevanth {

class tMysqlJardatabase;

class tjarserverlock {
 public:
  static constexpr int32_t kDefaultWaitSeconds = 30;

  // `db` may be null: the lock is then not held.
  tjarserverlock(tMysqlJardatabase* db, const std::string& name, int32_t waitseconds = kDefaultWaitSeconds);
  ~tjarserverlock();
  tjarserverlock(const tjarserverlock&) = delete;
  tjarserverlock& operator=(const tjarserverlock&) = delete;

  bool held() const { return held_; }
  // Ends the lock now (as the object's end would): what it guarded is over.
  void release();
  // Why the lock is not held; empty while it is.
  const std::string& error() const { return error_; }
  // Not held because another session held the lock for the whole wait
  // (rather than because the server could not be asked).
  bool busy() const { return busy_; }

 private:
  // Takes the lock on the database's link; raises when a statement fails.
  void take(const std::string& name, int32_t waitseconds);

  tMysqlJardatabase* db_;
  std::string lockname_;  // as the server knows it
  bool held_ = false;
  bool busy_ = false;
  std::string error_;
};

}  // namespace brevanth
