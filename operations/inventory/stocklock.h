// One stock movement's hold on an item row: the server lock of inv_header
// (shared by every program on the database), and the item's row read again
// from the server under it, so the change is made to the level the server
// holds, not to a cached one. The change and its transaction row are
// written while the object lives; the lock goes with it.
#pragma once

#include <memory>
#include <string>

#include "recordtables/serverlock.h"

namespace brevanth {

class tzyinvheader;

class stocklock {
 public:
  // `code` is the item; h.d holds its row when ok().
  stocklock(tzyinvheader& h, const std::string& code);
  stocklock(const stocklock&) = delete;
  stocklock& operator=(const stocklock&) = delete;

  bool ok() const { return ok_; }
  // Why the row is not held; empty while it is.
  const std::string& error() const { return error_; }

 private:
  tjarserverlock lock_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace brevanth
