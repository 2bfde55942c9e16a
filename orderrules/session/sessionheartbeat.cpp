// Ending a session that has been idle too long.
#include "foundation/dialogs.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/datetime.h"

namespace brevanth {

bool tQVRDatadefn::CheckHeartbeat() {
  const TDateTime now = Now();
  if (!Heartbeatexpired && now - Heartbeattime <= Heartbeatcheck) {
    Heartbeattime = now;
    return true;
  }
  // The last activity stays as it was, so every later call answers the same
  // until the session starts again or an order is read.
  showwarningbox(messdata.inpmess.Inactivetimemess, "");
  return false;
}

}  // namespace brevanth
