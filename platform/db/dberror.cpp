#include "platform/db/dberror.h"

#include "platform/db/detail/session.h"

namespace brevanth {

bool EDatabaseError::LinkLost() const { return dbdetail::IsConnectionLost(code_); }

}  // namespace brevanth
