#include "recordtables/serverlock.h"

#include <exception>
#include <stdexcept>

#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

tjarserverlock::tjarserverlock(tMysqlJardatabase* db, const std::string& name, int32_t waitseconds) : db_(db) {
  if (!db_) {
    error_ = "No database for the lock " + name;
    return;
  }
  // The first statement after the server restarted finds the old link lost;
  // nothing is held yet, so the second try runs on a new link.
  for (int attempt = 1; attempt <= 2 && !held_; ++attempt) {
    busy_ = false;
    try {
      take(name, waitseconds);
      // Taken, or held by another session for the whole wait: a second
      // try would wait as long again.
      break;
    } catch (const EDatabaseError& e) {
      held_ = false;
      error_ = "The server lock " + name + " could not be taken: " + e.what();
      if (!e.LinkLost()) break;
    } catch (const std::exception& e) {
      held_ = false;
      error_ = "The server lock " + name + " could not be taken: " + e.what();
      break;
    }
  }
}

void tjarserverlock::take(const std::string& name, int32_t waitseconds) {
  // Some servers refuse lock names over 64 characters; a cut name can
  // only make two databases with a long common name wait for each other.
  // The name and the lock come in one statement: every stock movement
  // takes a lock.
  auto get = db_->newquery(
      "SELECT GET_LOCK(lockname, :wait), lockname FROM "
      "(SELECT LEFT(CONCAT(:name, '@', IFNULL(DATABASE(), '')), 64) AS lockname) AS named");
  get->ParamByName("name").SetAsString(name);
  get->ParamByName("wait").SetAsInteger(waitseconds);
  get->Open();
  if (get->IsEmpty()) throw std::runtime_error("no name");
  lockname_ = get->Fields(1).AsString();
  // 1: taken; 0: another program held it for the whole wait; NULL: an error.
  const bool taken = !get->Fields(0).IsNull() && get->Fields(0).AsInteger() == 1;
  if (!taken) {
    busy_ = !get->Fields(0).IsNull();
    error_ = "The server lock " + lockname_ + " was not free within " + std::to_string(waitseconds) + " s";
    return;
  }
  // The lock lives as long as this link: what it guards must not go on
  // over a new one.
  TCustomConnection* link = db_->link();
  if (!link) throw std::runtime_error("no connection");
  link->HoldLink();
  held_ = true;
  error_.clear();
}

tjarserverlock::~tjarserverlock() { release(); }

void tjarserverlock::release() {
  if (!held_) return;
  held_ = false;
  try {
    auto unlock = db_->newquery("SELECT RELEASE_LOCK(:name)");
    unlock->ParamByName("name").SetAsString(lockname_);
    unlock->Open();
  } catch (...) {
    // A lost connection has released the lock already.
  }
  if (TCustomConnection* link = db_->link()) link->ReleaseLink();
}

}  // namespace brevanth
