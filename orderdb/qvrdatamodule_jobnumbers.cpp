// TQVRDataModule: job numbers from the counter row "NextNum" of `settings`,
// and the plain counters of other rows of `settings`.
//
// Every allocation is one transaction that holds the counter row's lock from
// the read to the write (or, on SQLite, the database's write lock), so two
// programs taking numbers at once never get the same one. Without the row,
// or when the caller demands it, the counter is rebuilt from the highest job
// number in `orders` below a bound (9999999, then 99999999, then 999999999
// when the lower range is full or empty); the counter never moves backwards.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "foundation/conversions.h"
#include "foundation/randomwait.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/db/dbx.h"
#include "platform/db/transactionscope.h"
#include "platform/db/zeos.h"

namespace brevanth {

namespace {

constexpr const char* kCounterKey = "NextNum";
constexpr int kAllocationTries = 4;

// Each allocation is one transaction on the module's connection, or this
// savepoint inside the caller's.
constexpr const char* kCounterSavepoint = "brevanth_jobnumber";

}  // namespace

TCustomConnection& TQVRDataModule::activeconnection() {
  if (UsingZeos) return ZConnection1;
  return SQLConnection1;
}

std::unique_ptr<TCustomQuery> TQVRDataModule::counterquery(const std::string& sql) {
  std::unique_ptr<TCustomQuery> q;
  if (UsingZeos) {
    auto z = std::make_unique<TZQuery>();
    z->SetConnection(&ZConnection1);
    q = std::move(z);
  } else {
    auto d = std::make_unique<TSQLDataSet>();
    d->SetSQLConnection(&SQLConnection1);
    q = std::move(d);
  }
  q->SetSQLText(sql);
  return q;
}

// The counter's text, locked until the transaction ends; none without the row.
std::optional<std::string> TQVRDataModule::lockcounterrow(const std::string& key) {
  const bool sqlite = activeconnection().IsSQLite();
  if (sqlite) {
    // SQLite has no row locks: a write takes the database's write lock first.
    auto lock = counterquery("UPDATE `settings` SET `IDField` = `IDField` WHERE `IDField` = :id");
    lock->ParamByName("id").SetAsString(key);
    lock->ExecSQL();
  }
  auto q = counterquery(std::string("SELECT `Setting` FROM `settings` WHERE `IDField` = :id") +
                        (sqlite ? "" : " FOR UPDATE"));
  q->ParamByName("id").SetAsString(key);
  q->Open();
  if (q->IsEmpty()) return std::nullopt;
  return q->Fields(0).AsString();
}

void TQVRDataModule::writecounterrow(const std::string& key, bool exists, const std::string& value) {
  auto q = counterquery(exists ? "UPDATE `settings` SET `Setting` = :v WHERE `IDField` = :id"
                               : "INSERT INTO `settings` (`IDField`, `Setting`) VALUES (:id, :v)");
  q->ParamByName("id").SetAsString(key);
  q->ParamByName("v").SetAsString(value);
  q->ExecSQL();
}

int64_t TQVRDataModule::getmaxautojobnum(int64_t bound, bool verbose) {
  const std::string shown =
      "SELECT MAX(`AutoJobnum`) FROM " + Orderstablename + " WHERE `AutoJobnum` < " + int64tostrsafe(bound);
  if (verbose) reporterror(shown);
  auto q = counterquery("SELECT MAX(`AutoJobnum`) FROM " + Orderstablename + " WHERE `AutoJobnum` < :bound");
  q->ParamByName("bound").SetAsLargeInt(bound);
  q->Open();
  if (q->IsEmpty() || q->Fields(0).IsNull()) {
    reporterror("GetMax not found " + shown);
    return 0;
  }
  const int64_t highest = q->Fields(0).AsLargeInt();
  if (verbose) reporterror("GetMax:" + int64tostrsafe(highest));
  return highest + 1;
}

int64_t TQVRDataModule::findnextautonum(const std::string& puserAccount, const std::string& pJobReference,
                                        bool forcemaximum) {
  bool verbose = false;
  reporterror("Order:" + fixedwidthupper(puserAccount, 10, ' ') + fixedwidthupper(pJobReference, 30, ' '));
  const int64_t current = DBOrder ? DBOrder->orderrec.AutoJobnum : 0;
  for (int attempt = 1; attempt <= kAllocationTries; ++attempt) {
    try {
      TTransactionScope transaction(activeconnection(), kCounterSavepoint);
      const std::optional<std::string> row = lockcounterrow(kCounterKey);
      const int64_t counter = row ? strtoint64safe(*row) : 0;
      int64_t result = 0;
      if (row && !forcemaximum) {
        result = counter + NextNuminc;
      } else {
        verbose = true;
        reporterror(row ? "Nextnum - get maximum" : "NextNum not found");
        // A search comes back with the highest number plus 1; a full or empty
        // range, or one below the current order's number, widens it.
        int64_t found = getmaxautojobnum(9999999, verbose);
        if (found < current || found == 0 || found == 9999999) {
          found = getmaxautojobnum(99999999, verbose);
          if (found < current || found == 0 || found == 99999999) found = getmaxautojobnum(999999999, verbose);
        }
        if (found != 0) {
          result = std::max(found - 1, counter) + NextNuminc;
          reporterror("Set to " + int64tostrsafe(result));
        } else {
          reporterror("New Max=0  " + row.value_or(std::string()));
          result = counter + NextNuminc;
        }
      }
      writecounterrow(kCounterKey, row.has_value(), int64tostrsafe(result));
      transaction.Commit();
      return result;
    } catch (const std::exception& e) {
      reporterror(std::string(e.what()) + " setting next num");
      verbose = true;
      if (attempt < kAllocationTries) randomwait(250);
    }
  }
  reporterror("No job number: the counter row could not be updated");
  return 0;
}

bool TQVRDataModule::Updatenextautonum(int64_t x) {
  try {
    TTransactionScope transaction(activeconnection(), kCounterSavepoint);
    const std::optional<std::string> row = lockcounterrow(kCounterKey);
    writecounterrow(kCounterKey, row.has_value(), int64tostrsafe(x));
    transaction.Commit();
    return true;
  } catch (const std::exception& e) {
    reporterror(std::string("Updatenextautonum:") + e.what());
    return false;
  }
}

int64_t TQVRDataModule::takecounter(const std::string& key, const std::string& failurenote) {
  return takecounter(key, failurenote, [](std::optional<int64_t> stored) {
    const int64_t next = stored ? *stored + 1 : 1;
    return tcountertake{next, next};
  });
}

int64_t TQVRDataModule::takecounter(const std::string& key, const std::string& failurenote,
                                    const tcounterrule& rule) {
  for (int attempt = 1; attempt <= kAllocationTries; ++attempt) {
    try {
      TTransactionScope transaction(activeconnection(), kCounterSavepoint);
      const std::optional<std::string> row = lockcounterrow(key);
      const tcountertake take = rule(row ? std::optional<int64_t>(strtoint64safe(*row)) : std::nullopt);
      writecounterrow(key, row.has_value(), int64tostrsafe(take.stored));
      transaction.Commit();
      return take.handed;
    } catch (const std::exception& e) {
      reporterror(std::string(e.what()) + failurenote);
      if (attempt < kAllocationTries) randomwait(250);
    }
  }
  reporterror("No number from " + key + ": the counter row could not be updated");
  return 0;
}

int64_t TQVRDataModule::takecounterofday(const std::string& key, const std::string& daykey, std::string& day,
                                         const std::string& failurenote) {
  return takecounter(key, failurenote, [&](std::optional<int64_t> stored) {
    // A plain read: a program beginning the day holds the day row from
    // before its reset of the counter row, which this one holds now, so the
    // day read is the one whose counter the value comes from.
    auto q = counterquery("SELECT `Setting` FROM `settings` WHERE `IDField` = :id");
    q->ParamByName("id").SetAsString(daykey);
    q->Open();
    day = q->IsEmpty() ? std::string() : q->Fields(0).AsString();
    const int64_t next = stored ? *stored + 1 : 1;
    return tcountertake{next, next};
  });
}

std::optional<std::string> TQVRDataModule::settledcounterday(const std::string& daykey,
                                                             const std::string& failurenote) {
  for (int attempt = 1; attempt <= kAllocationTries; ++attempt) {
    try {
      TTransactionScope transaction(activeconnection(), kCounterSavepoint);
      const std::optional<std::string> dayrow = lockcounterrow(daykey);
      transaction.Commit();
      return dayrow.value_or(std::string());
    } catch (const std::exception& e) {
      reporterror(std::string(e.what()) + failurenote);
      if (attempt < kAllocationTries) randomwait(250);
    }
  }
  return std::nullopt;
}

bool TQVRDataModule::startcounterday(const std::string& key, const std::string& daykey, const std::string& day,
                                     const std::string& startvalue, std::string& oldday,
                                     const std::string& failurenote) {
  return begincounterday(key, daykey, day, startvalue, oldday, failurenote, {}) == tdaystart::begun;
}

TQVRDataModule::tdaystart TQVRDataModule::begincounterday(const std::string& key, const std::string& daykey,
                                                          const std::string& day, const std::string& startvalue,
                                                          std::string& oldday, const std::string& failurenote,
                                                          const tdaystep& before) {
  oldday.clear();
  for (int attempt = 1; attempt <= kAllocationTries; ++attempt) {
    try {
      TTransactionScope transaction(activeconnection(), kCounterSavepoint);
      const std::optional<std::string> dayrow = lockcounterrow(daykey);
      if (dayrow && *dayrow == day) {
        transaction.Commit();
        return tdaystart::already;
      }
      if (before && !before(dayrow.value_or(std::string())))
        throw std::runtime_error("the step before the new day of " + key + " was not done");
      const std::optional<std::string> counter = lockcounterrow(key);
      writecounterrow(daykey, dayrow.has_value(), day);
      writecounterrow(key, counter.has_value(), startvalue);
      transaction.Commit();
      oldday = dayrow.value_or(std::string());
      return tdaystart::begun;
    } catch (const std::exception& e) {
      reporterror(std::string(e.what()) + failurenote);
      if (attempt < kAllocationTries) randomwait(250);
    }
  }
  reporterror("No new day for " + key + ": the rows could not be updated");
  return tdaystart::failed;
}

}  // namespace brevanth
