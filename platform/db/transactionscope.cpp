/*
 * Runs a unit of work as its own transaction or as a savepoint, chosen once in the constructor and
 * followed by every later step.
 */
#include "platform/db/transactionscope.h"

#include <utility>

#include "platform/db/connection.h"

namespace brevanth {

TTransactionScope::TTransactionScope(TCustomConnection& con, std::string savepoint)
    : con_(con), savepoint_(std::move(savepoint)), own_(!con.InTransaction()) {
  if (own_)
    con_.StartTransaction();
  else
    con_.ExecuteDirect("SAVEPOINT " + savepoint_);
  open_ = true;
}

TTransactionScope::~TTransactionScope() {
  if (!open_) return;
  try {
    Rollback();
  } catch (...) {
    // The link is gone or the server dropped the transaction: nothing of it stays anyway.
  }
}

void TTransactionScope::Commit() {
  if (own_)
    con_.Commit();
  else
    con_.ExecuteDirect("RELEASE SAVEPOINT " + savepoint_);
  open_ = false;
}

void TTransactionScope::Rollback() {
  // Cleared first, so that when a statement below raises, the destructor does not roll back a
  // second time.
  open_ = false;
  if (own_) {
    con_.Rollback();
    return;
  }
  con_.ExecuteDirect("ROLLBACK TO SAVEPOINT " + savepoint_);
  // ROLLBACK TO leaves the savepoint itself standing, so it is released too.
  con_.ExecuteDirect("RELEASE SAVEPOINT " + savepoint_);
}

}  // namespace brevanth
