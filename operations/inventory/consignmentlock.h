// One consignment movement's hold on a consignment row, and the unit its
// writes make.
//
// The server lock of consignment is taken and the row of (consignment,
// item) read again from the server under it into the table's d, so the
// change is made to the level the server holds. Then a unit of work is
// begun on the business database (a savepoint inside the item movement's
// transaction when there is one): what the movement writes there reaches
// the server when commit() succeeds (with the enclosing transaction, when
// there is one) and not at all otherwise. The loaded rows are then that one
// row, and the next load of a consignment reads again. The lock goes with
// the object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "recordtables/serverlock.h"

namespace brevanth {

class TTransactionScope;
class tmysqljartable;
class tzyconsignment;

class consignmentlock {
 public:
  // `lines` (may be null) is the table of the movement's line, when the
  // unit is a transaction of its own; inside an item movement's unit that
  // movement's own commit settles a lost answer.
  consignmentlock(tzyconsignment& c, tmysqljartable* lines, const std::string& consignment, const std::string& code);
  ~consignmentlock();
  consignmentlock(const consignmentlock&) = delete;
  consignmentlock& operator=(const consignmentlock&) = delete;

  // The lock is held and the unit begun.
  bool ok() const { return ok_; }
  // ... and the row is there: c.d holds it.
  bool found() const { return found_; }
  // Why the row is not held, or why the movement was not committed.
  const std::string& error() const { return error_; }
  // Makes the movement's writes stick; false, with error() saying why, when
  // the server does not take them (they are then undone). When the link
  // goes before the server's answer, the server is asked on a new link
  // whether it holds the movement's line (movementline.h).
  bool commit();
  // The link under the unit is lost (the enclosing movement's commit lost
  // its answer): the lock, gone with it on the server, is given up here too.
  void linklost() { lock_.release(); }

 private:
  tzyconsignment& c_;
  tmysqljartable* lines_;
  int32_t linesloaded_ = 0;
  tjarserverlock lock_;
  std::unique_ptr<TTransactionScope> unit_;
  bool ok_ = false;
  bool found_ = false;
  bool committed_ = false;
  std::string error_;
};

}  // namespace brevanth
