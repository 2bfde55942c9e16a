// One stock movement's hold on an item row, and the unit its writes make.
//
// The server lock of inv_header (shared by every program on the database)
// is taken and the item's row read again from the server under it, so the
// change is made to the level the server holds, not to a cached one. Then a
// transaction is begun on the business database (a savepoint when one is
// open already): what the movement writes there (its line, the item row, a
// consignment row) reaches the server as one when commit() succeeds, and not
// at all otherwise; an undone movement also puts the header's copy of the
// row back to what the server holds. The lock goes with the object.
//
// The row read under the lock takes its place among the rows the header
// table holds (the item's family, loaded together), so the family stays
// loaded and the next item of it is found there without loading it again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "recordtables/serverlock.h"

namespace brevanth {

class TTransactionScope;
class consignmentlock;
class tmysqljartable;
class tzyinvheader;

class stocklock {
 public:
  // `code` is the item; h.d holds its row when ok(). `lines` (may be null)
  // is the table of the movement's lines: a line written and then undone
  // does not stay among its loaded rows.
  stocklock(tzyinvheader& h, tmysqljartable* lines, const std::string& code);
  ~stocklock();
  stocklock(const stocklock&) = delete;
  stocklock& operator=(const stocklock&) = delete;

  bool ok() const { return ok_; }
  // Why the row is not held, or why the movement was not committed.
  const std::string& error() const { return error_; }
  // Makes the movement's writes stick; false, with error() saying why, when
  // the server does not take them (the movement is then undone). When the
  // link goes before the server's answer, the lock is given up and the
  // server asked on a new link whether it holds the movement's line (its
  // transaction number was the movement's alone), once the server has ended
  // the session that wrote it: true when it does. `nested`: a consignment
  // held inside this movement on the same link, whose lock is given up too.
  bool commit(consignmentlock* nested = nullptr);

 private:
  using rowvalues = std::vector<std::optional<std::string>>;
  void undo();

  tzyinvheader& h_;
  tmysqljartable* lines_;
  std::string code_;
  tjarserverlock lock_;
  rowvalues held_;  // the row as the server holds it
  int32_t linesloaded_ = 0;
  std::unique_ptr<TTransactionScope> unit_;
  bool ok_ = false;
  bool committed_ = false;
  std::string error_;
};

}  // namespace brevanth
