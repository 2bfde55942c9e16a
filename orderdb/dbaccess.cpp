#include "orderdb/dbaccess.h"

#include <exception>

#include "foundation/conversions.h"
#include "platform/db/clientdataset.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/readstatement.h"

namespace brevanth {

bool refreshforfind(TClientDataSet& cds, tdbresult& result, const std::string& notfoundmessage,
                    const std::function<void(const std::string&)>& report) {
  // Changes the server did not take yet are searched as they are: a
  // refresh would drop them.
  if (cds.ChangeCount() > 0) return true;
  std::string why;
  // A lost link is replaced by the next call where one may be had, so the
  // rows are asked for once more then.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      cds.Refresh();
      if (attempt > 1) report(why + " (read again on a new link)");
      return true;
    } catch (const std::exception& e) {
      why = std::string("Refresh error:") + e.what();
      if (!nameslostconnection(e.what())) break;
    }
  }
  report(why);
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

namespace {

void droprefused(TClientDataSet& cds, bool all, const std::function<void(const std::string&)>& report) {
  try {
    if (cds.State() == dsEdit || cds.State() == dsInsert) cds.Cancel();
    if (all) cds.CancelUpdates();
  } catch (const std::exception& e) {
    report(std::string("Cancel update error:") + e.what());
  }
}

}  // namespace

bool flushpending(TClientDataSet& cds, QVRDatasetdefn* wrapper, int flushcount, tdbresult& result,
                  const tflushpolicy& policy, const std::function<void(const std::string&)>& report,
                  bool& goneaway) {
  bool ok = true;
  try {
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
          const bool all = policy.onrefused == tflushpolicy::discardall ||
                           (policy.onrefused == tflushpolicy::discardunderdbx && !zeos);
          droprefused(cds, all, report);
          result.seterror(dberrflush, reason);
          ok = false;
        }
      } catch (const EDatabaseError& e) {
        const std::string first = e.what();
        report(std::string(policy.name) + " flush:" + first);
        try {
          cds.CancelUpdates();
        } catch (const std::exception&) {
          report("Cancel update error:" + first);
        }
        result.seterror(dberrflush, first);
        ok = false;
      }
    }
  } catch (const std::exception& e) {
    const std::string m = e.what();
    result.seterror(dberrflush, policy.failuremessage ? std::string(policy.failuremessage) : m);
    report(std::string(policy.name) + " flush error:" + m);
    if (policy.reopenonlostconnection && nameslostconnection(m)) {
      if (wrapper) {
        wrapper->closecds(cds);
        wrapper->opencds(cds);
      }
      goneaway = true;
    }
    ok = false;
  }
  return ok;
}

}  // namespace brevanth
