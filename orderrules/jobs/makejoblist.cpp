#include "orderrules/jobs/makejoblist.h"

#include <exception>
#include <functional>
#include <string>

#include "orderdb/qvrdatamodule.h"
#include "orderrules/session/jobslist.h"
#include "orderrules/session/qvrdatadefn.h"

namespace brevanth {

namespace {

// A connection that was down is restored for the read and dropped again
// however the read ends.
class tconnectionscope {
 public:
  explicit tconnectionscope(TQVRDataModule& module) : module_(module), restored_(!module.SQLConnected()) {
    if (restored_) module_.RestoreConnection();
  }
  ~tconnectionscope() {
    if (restored_) module_.DropConnection();
  }
  tconnectionscope(const tconnectionscope&) = delete;
  tconnectionscope& operator=(const tconnectionscope&) = delete;

 private:
  TQVRDataModule& module_;
  bool restored_;
};

// Loads the orders with `load`, then lists them from the first whose key
// starts with `key` while they belong to `key` (every one when it is empty).
int filljobslist(tQVRDatadefn& session, const std::function<treadanswer(TQVRDataModule&)>& load, const std::string& key,
                 bool withattributes) {
  TQVRDataModule* module = QVRDataModule;
  if (module == nullptr) return -1;
  try {
    tconnectionscope connection(*module);
    if (!module->dbconnected() || !module->DBOrder || !session.JobsEnteredlist) return -1;
    TJobslistobj& jobs = *session.JobsEnteredlist;
    jobs.clearlist();
    jobs.ForceDelimMode = true;
    TDBorder& order = *module->DBOrder;
    // A read that did not come lists nothing, as without a database.
    if (!readcame(load(*module))) {
      module->reporterror("Jobs list not read: " + order.Lasterror);
      return -1;
    }
    // An empty key answers false on the first row too: a search that could
    // not be made says so. Orders that could not be read are not an account
    // without orders.
    if (!order.findrecord(key) && order.searchfailed) {
      module->reporterror("Jobs list not read: " + order.perrmess);
      return -1;
    }
    int count = 0;
    while (order.pp && (key.empty() || order.matchingorderid(key))) {
      order.readrecord();
      // A row the order record cannot hold is passed over, not listed as the one before.
      if (order.pp) {
        const tdborderrec& r = order.orderrec;
        jobs.UseEntereddateMode = order.UseEnteredasOrderid;
        jobs.addtolist(r.AutoJobnum, r.Reference, r.EnteredDate, r.ReceivedDate, r.Accountno, "", r.JobTray,
                       r.OrderStatus, r.TargetDays, r.Totallist, r.TotalNett,
                       withattributes ? r.Attributes : std::string(), "", "");
        ++count;
      }
      order.nextrecord();
    }
    return count;
  } catch (const std::exception& e) {
    module->reporterror(std::string("Jobs list not read: ") + e.what());
    return -1;
  }
}

}  // namespace

int makejoblist(tQVRDatadefn& session, std::string_view accno, int days, bool selectall) {
  const std::string account(accno);
  return filljobslist(
      session,
      [&](TQVRDataModule& m) {
        return days < 0 ? m.Readjobheaders(account) : m.Readrecentordersforaccount(account, days, selectall);
      },
      account, true);
}

int makejoblist(tQVRDatadefn& session, const StringList& Accountlist) {
  return filljobslist(
      session, [&](TQVRDataModule& m) { return m.ReadjobheadersforAccounts(Accountlist); }, std::string(), false);
}

}  // namespace brevanth
