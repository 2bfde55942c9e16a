#include "recordtables/serverlock.h"

#include <exception>
#include <stdexcept>

#include "platform/db/query.h"
#include "recordtables/jardatabase.h"

namespace brevanth {

tjarserverlock::tjarserverlock(tMysqlJardatabase* db, const std::string& name, int32_t waitseconds) : db_(db) {
  if (!db_) {
    error_ = "No database for the lock " + name;
    return;
  }
  try {
    // Some servers refuse lock names over 64 characters; a cut name can
    // only make two databases with a long common name wait for each other.
    auto named = db_->newquery("SELECT LEFT(CONCAT(:name, '@', IFNULL(DATABASE(), '')), 64)");
    named->ParamByName("name").SetAsString(name);
    named->Open();
    if (named->IsEmpty()) throw std::runtime_error("no name");
    lockname_ = named->Fields(0).AsString();
    auto take = db_->newquery("SELECT GET_LOCK(:name, :wait)");
    take->ParamByName("name").SetAsString(lockname_);
    take->ParamByName("wait").SetAsInteger(waitseconds);
    take->Open();
    // 1: taken; 0: another program held it for the whole wait; NULL: an error.
    held_ = !take->IsEmpty() && !take->Fields(0).IsNull() && take->Fields(0).AsInteger() == 1;
    if (!held_) error_ = "The server lock " + lockname_ + " was not free within " + std::to_string(waitseconds) + " s";
  } catch (const std::exception& e) {
    held_ = false;
    error_ = "The server lock " + name + " could not be taken: " + e.what();
  }
}

tjarserverlock::~tjarserverlock() {
  if (!held_) return;
  try {
    auto release = db_->newquery("SELECT RELEASE_LOCK(:name)");
    release->ParamByName("name").SetAsString(lockname_);
    release->Open();
  } catch (...) {
    // A lost connection has released the lock already.
  }
}

}  // namespace brevanth
