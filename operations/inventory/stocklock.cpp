#include "operations/inventory/stocklock.h"

#include <exception>

#include "recordtables/tables/inventoryheader.h"

namespace brevanth {

stocklock::stocklock(tzyinvheader& h, const std::string& code) : lock_(h.mysqldb, "inv_header") {
  if (!lock_.held()) {
    error_ = "inv_header lock: " + lock_.error();
    return;
  }
  // The row is read again even when the same query ran a moment ago.
  const bool repeat = h.repeatlastsql;
  h.repeatlastsql = true;
  try {
    h.forceflush();
    if (!h.runsql("select * from `inv_header` where `code` = " + zysqlliteral(code))) {
      error_ = "inv_header read: " + zylayererror();
      h.repeatlastsql = repeat;
      return;
    }
    h.cleardata();
    h.d.code = code;
    ok_ = h.getself() && h.readdata();
    if (!ok_) error_ = "inv_header: no item " + code;
  } catch (const std::exception& e) {
    ok_ = false;
    error_ = std::string("inv_header read: ") + e.what();
  }
  h.repeatlastsql = repeat;
}

}  // namespace brevanth
