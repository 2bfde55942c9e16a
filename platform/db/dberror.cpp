/*
 * Builds the database exception, passing its text through VisibleLine before the base class stores
 * it, and reads error codes back out of caught exceptions.
 */
#include "platform/db/dberror.h"

#include "platform/db/detail/session.h"
#include "platform/visibleline.h"

namespace brevanth {

EDatabaseError::EDatabaseError(const std::string& message, int code)
    : std::runtime_error(VisibleLine(message)), code_(code) {}

bool EDatabaseError::LinkLost() const { return dbdetail::IsConnectionLost(code_); }

int DatabaseErrorCode(const std::exception& e) {
  const auto* database = dynamic_cast<const EDatabaseError*>(&e);
  return database ? database->ErrorCode() : 0;
}

}  // namespace brevanth
