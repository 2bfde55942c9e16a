#include "orderrules/jobs/neworderhead.h"

#include "foundation/datetexts.h"
#include "orderdb/dborder.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth {

void makeneworderhead(const std::string& account, const std::string& reference, TDBorder& order) {
  tdborderrec& r = order.orderrec;
  r.Accountno = account;
  r.Reference = reference;
  r.OrderStatus = 0;
  // One moment for date and time, so a stamp taken at midnight is whole.
  const TDateTime now = Now();
  r.EnteredDate = getyymmdd(now) + FormatDateTime(order.UseEnteredasOrderid ? "hhnnss" : "hhnn", now);
  r.OrderId = order.makeorderid();
}

}  // namespace brevanth
