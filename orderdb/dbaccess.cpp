#include "orderdb/dbaccess.h"

#include <algorithm>
#include <exception>

#include "foundation/conversions.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/readstatement.h"

namespace brevanth {

bool readrowsagain(TClientDataSet& cds, std::string& why, const std::function<void(const std::string&)>& report) {
  why.clear();
  // A lost link is replaced by the next call where one may be had, so the
  // rows are asked for once more then.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      cds.Refresh();
      if (attempt > 1) report(why + " (read again on a new link)");
      why.clear();
      return true;
    } catch (const std::exception& e) {
      why = std::string("Refresh error:") + e.what();
      if (!nameslostconnection(e.what())) break;
    }
  }
  report(why);
  return false;
}

bool refreshforfind(TClientDataSet& cds, bool refreshonfind, tdbresult& result, const std::string& notfoundmessage,
                    const std::function<bool()>& applypending, const std::function<void(const std::string&)>& report) {
  const bool stale = cds.Active() && cds.RowsStale();
  if (!refreshonfind && !stale) return true;
  if (cds.ChangeCount() > 0) {
    // Changes the server did not take yet are searched as they are: a
    // refresh would drop them. Rows that must be read send them first.
    if (!stale) return true;
    applypending();
  }
  std::string why;
  if (readrowsagain(cds, why, report)) return true;
  result.setsearchfailed(notfoundmessage, why);
  return false;
}

void movetonextrow(TClientDataSet& cds, tdbresult& result, const std::string& eofmessage) {
  if (!cds.Eof()) {
    cds.Next();
    if (!cds.Eof()) {
      result.clearerror();
      return;
    }
  }
  result.seterror(dberreof, eofmessage);
  cds.First();
}

void movetopriorrow(TClientDataSet& cds, tdbresult& result, const std::string& bofmessage) {
  if (cds.Bof()) {
    result.seterror(dberrbof, bofmessage);
    cds.Last();
    return;
  }
  cds.Prior();
  result.clearerror();
}

void keepdrops(tdbresult& result, int dropped, const std::string& reason) {
  if (result.keptreason.empty()) result.keptreason = reason;
  result.keptdrops += dropped > 0 ? dropped : 1;
}

namespace {

// False, with code 11 naming them, when an apply aside dropped changes no
// answer has told of yet (`result.keptdrops`); they count as told then.
bool tellkeptdrops(tdbresult& result) {
  if (result.keptdrops == 0) return true;
  const int n = result.keptdrops;
  result.seterror(dberrflush, inttostrsafe(n) + (n == 1 ? " earlier change" : " earlier changes") +
                                  " not stored: " + result.keptreason);
  result.keptdrops = 0;
  result.keptreason.clear();
  return false;
}

// What an apply could not take is dropped: a write reported not made must
// not go with the next flush. The rows are stale then (the client dataset
// says so), so the next find reads the server. The number of changes dropped.
int dropunapplied(TClientDataSet& cds, const std::string& first,
                  const std::function<void(const std::string&)>& report) {
  int dropped = 0;
  try {
    if (cds.State() == dsEdit || cds.State() == dsInsert) cds.Cancel();
    if (cds.Active()) {
      dropped = cds.ChangeCount();
      cds.CancelUpdates();
    }
  } catch (const std::exception& e) {
    report("Cancel update error:" + (first.empty() ? std::string(e.what()) : first));
  }
  return dropped;
}

}  // namespace

bool changespending(TClientDataSet& cds) {
  try {
    return cds.Active() && cds.ChangeCount() > 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool flushpending(TClientDataSet& cds, QVRDatasetdefn* wrapper, int flushcount, tdbresult& result,
                  const tflushpolicy& policy, const std::function<void(const std::string&)>& report, bool& goneaway,
                  applyanswer how) {
  bool ok = true;
  // Set when an apply failed: how many changes it dropped, and why.
  bool applyfailed = false;
  int dropped = 0;
  try {
    // A dataset a failed read left closed holds nothing of this caller's
    // to apply: what an apply before the read did not store is kept as drops.
    if (!cds.Active()) {
      if (how != applyanswer::caller) return true;
      return answercaller(result, cds, true);
    }
    if (!cds.CanModify()) {
      report("Cannot modify");
      if (policy.cannotmodifyfails) {
        result.seterror(dberrflush, std::string());
        ok = false;
      }
    }
    const bool zeos = wrapper && wrapper->IsZeos();
    if ((policy.zeosappliesalways && zeos) || cds.ChangeCount() > flushcount) {
      try {
        const int failed = cds.ApplyUpdates(-1);
        if (failed > 0) {
          // Refused rows are a failed flush, never a quiet success, and the
          // server's reason goes with it.
          const std::string reason = cds.ApplyError();
          report(policy.refusedline + inttostrsafe(failed));
          // A refused row the reconcile handler cancelled is no longer
          // pending, yet it was not applied either.
          dropped = std::max(failed, dropunapplied(cds, std::string(), report));
          result.seterror(dberrflush, reason);
          applyfailed = true;
          ok = false;
        }
      } catch (const EDatabaseError& e) {
        const std::string first = e.what();
        report(std::string(policy.name) + " flush:" + first);
        dropped = dropunapplied(cds, first, report);
        result.seterror(dberrflush, first);
        applyfailed = true;
        ok = false;
      }
    }
  } catch (const std::exception& e) {
    const std::string m = e.what();
    result.seterror(dberrflush, policy.failuremessage ? std::string(policy.failuremessage) : m);
    report(std::string(policy.name) + " flush error:" + m);
    dropped = dropunapplied(cds, m, report);
    applyfailed = true;
    if (policy.reopenonlostconnection && nameslostconnection(m)) {
      if (wrapper) {
        wrapper->closecds(cds);
        // The flush has failed either way. A dataset its ladder could not
        // open again stays closed: a find on it fails as a search that could
        // not be made until it is opened again (the keyed tables open it at
        // their next find, the order table at the module's next read).
        (void)wrapper->opencds(cds);
      }
      goneaway = true;
    }
    ok = false;
  }
  if (applyfailed && how == applyanswer::aside) {
    // An apply that failed fails for one change at least, as keepdrops counts it.
    const int counted = dropped > 0 ? dropped : 1;
    keepdrops(result, counted,
              result.perrmess + " (" + inttostrsafe(counted) + (counted == 1 ? " change" : " changes") +
                  " not applied, dropped)");
  }
  if (how != applyanswer::caller) return ok;
  return answercaller(result, cds, ok);
}

bool answercaller(tdbresult& result, TClientDataSet& cds, bool applied) {
  // The caller hears of what was dropped before: with this failure, or once
  // nothing is left pending (changes still batched have not failed).
  if (!applied) {
    if (result.keptdrops > 0) {
      const std::string own = result.perrmess;
      tellkeptdrops(result);
      result.perrmess = own + "; " + result.perrmess;
    }
    return false;
  }
  return changespending(cds) || tellkeptdrops(result);
}

}  // namespace brevanth
