// One unit of work on a connection: a transaction of its own, or a savepoint
// inside the transaction the caller already has open, so that undoing the
// unit never undoes what the caller did before it.
//
// Unless Commit succeeds, the unit is rolled back when the object goes; a
// link lost meanwhile has ended it on the server already, and that is
// quiet. A failure inside a unit that took the caller's whole transaction
// with it (a deadlock) is kept by the connection for the caller, whose
// statements, units and Commit raise it until it ends the transaction.
// Each kind of unit names its own savepoint, so that units nested in one
// another keep theirs apart.
#pragma once

#include <string>

namespace brevanth {

class TCustomConnection;

class TTransactionScope {
 public:
  // Raises EDatabaseError when the unit cannot be begun.
  TTransactionScope(TCustomConnection& con, std::string savepoint);
  ~TTransactionScope();
  TTransactionScope(const TTransactionScope&) = delete;
  TTransactionScope& operator=(const TTransactionScope&) = delete;

  // Raises when the server does not take it; the unit is then rolled back
  // when the object goes.
  void Commit();
  // Raises only when the server refuses; the unit is over either way.
  void Rollback();
  bool Open() const { return open_; }

 private:
  TCustomConnection& con_;
  std::string savepoint_;
  bool own_;
  bool open_ = false;
};

}  // namespace brevanth
