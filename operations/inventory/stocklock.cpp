#include "operations/inventory/stocklock.h"

#include <exception>

#include "operations/common/serverquery.h"
#include "operations/inventory/consignmentlock.h"
#include "operations/inventory/movementline.h"
#include "platform/db/clientdataset.h"
#include "platform/db/query.h"
#include "platform/db/transactionscope.h"
#include "recordtables/jardatabase.h"
#include "recordtables/tables/inventoryheader.h"
#include "recordtables/tables/lostanswer.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

using rowvalues = std::vector<std::optional<std::string>>;

constexpr const char* kSavepoint = "brevanth_stock";
// Every program takes it before it changes an item row.
constexpr const char* kItemLock = "inv_header";

std::string selectitem(const std::string& code) {
  return "select * from `inv_header` where `code` = " + zysqlliteral(code);
}

// The item's row as the server holds it; none when it has no such row. Read
// as the table reads its rows (a plain statement, not a prepared one), so
// that each value is the same text the loaded rows hold.
std::optional<rowvalues> readserverrow(tzyinvheader& h, const std::string& code) {
  if (!h.mysqldb) return std::nullopt;
  std::unique_ptr<TCustomQuery> q = h.mysqldb->newquery("");
  q->ParamCheck = false;
  q->SetSQLText(selectitem(code));
  q->Open();
  if (q->IsEmpty()) return std::nullopt;
  rowvalues row;
  for (int i = 0; i < q->FieldCount(); ++i) {
    TField& f = q->Fields(i);
    row.push_back(f.IsNull() ? std::nullopt : std::optional<std::string>(f.AsString()));
  }
  return row;
}

bool samerow(TClientDataSet& cds, const rowvalues& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    TField& f = cds.Fields(static_cast<int>(i));
    if (f.IsNull() != !row[i] || (row[i] && f.AsString() != *row[i])) return false;
  }
  return true;
}

// `row` among the header's loaded rows as the server holds it (nothing left
// to apply): in place of the item's loaded copy, or added to them when they
// hold none. The cursor is left on it. False when the loaded rows are not
// of the same columns.
bool placeserverrow(tzyinvheader& h, const std::string& code, const rowvalues& row) {
  TClientDataSet* cds = h.cds.get();
  if (!cds || !cds->Active() || cds->FieldCount() != static_cast<int>(row.size())) return false;
  h.d.code = code;
  const bool loaded = h.getself();
  if (loaded && samerow(*cds, row)) return true;
  cds->LogChanges = false;
  try {
    if (loaded)
      cds->Edit();
    else
      cds->Insert();
    for (size_t i = 0; i < row.size(); ++i) {
      TField& f = cds->Fields(static_cast<int>(i));
      if (row[i])
        f.SetAsString(*row[i]);
      else
        f.Clear();
    }
    cds->Post();
  } catch (const std::exception&) {
    cds->Cancel();
    cds->LogChanges = true;
    return false;
  }
  cds->LogChanges = true;
  return h.getself();
}

}  // namespace

stocklock::stocklock(tzyinvheader& h, tmysqljartable* lines, const std::string& code)
    : h_(h), lines_(lines), code_(code), lock_(h.mysqldb, kItemLock) {
  if (!lock_.held()) {
    error_ = "inv_header lock: " + lock_.error();
    return;
  }
  try {
    // Changes made before are not the movement's: one not stored is named
    // in the open log, and the movement goes on over the server's row.
    if (!h.forceflush() && zyapp) zyapp->addopenlog("inv_header changes not stored: " + zylayererror());
    const std::optional<rowvalues> row = readserverrow(h, code);
    if (!row) {
      error_ = "inv_header: no item " + code;
      return;
    }
    held_ = *row;
    if (!placeserverrow(h, code, held_)) {
      // The loaded rows are of other columns: the item's row alone is loaded.
      const bool read = runonserver(h, selectitem(code));
      h.cleardata();
      h.d.code = code;
      if (!read || !h.getself()) {
        error_ = "inv_header read: " + (read ? "no item " + code : zylayererror());
        return;
      }
    }
    h.readdata();
    linesloaded_ = lines_ ? lines_->numberofrecords() : 0;
    TCustomConnection* link = h.mysqldb->link();
    if (!link) {
      error_ = "inv_header: no connection";
      return;
    }
    unit_ = std::make_unique<TTransactionScope>(*link, kSavepoint);
    ok_ = true;
  } catch (const std::exception& e) {
    ok_ = false;
    error_ = std::string("inv_header read: ") + e.what();
  }
}

stocklock::~stocklock() {
  if (ok_ && !committed_) undo();
}

bool stocklock::commit(consignmentlock* nested) {
  if (!ok_) return false;
  try {
    unit_->Commit();
    committed_ = true;
    return true;
  } catch (const std::exception& e) {
    error_ = std::string("inv_header commit: ") + e.what();
  }
  // Its lock lived on the same link: held on, it would keep every new link
  // away.
  if (nested && zylinklost(h_)) nested->linklost();
  // The link may have gone after the server kept the movement.
  if (lines_ && movementlinekept(*lines_, linesloaded_, unit_, lock_, kItemLock, error_)) {
    committed_ = true;
    error_.clear();
    return true;
  }
  return false;
}

// The unit rolled back, and what the movement left in the tables' loaded
// rows put back to what the server holds.
void stocklock::undo() {
  try {
    unit_.reset();
    if (lines_ && lines_->numberofrecords() != linesloaded_) {
      lines_->cancelupdates();
      // Rows not dropped are stale after the failed read: a find reads them again.
      (void)lines_->clearcds();
    }
    h_.cancelupdates();
    if (placeserverrow(h_, code_, held_)) h_.readdata();
  } catch (const std::exception&) {
    // The next movement reads the row from the server again in any case.
  }
}

}  // namespace brevanth
