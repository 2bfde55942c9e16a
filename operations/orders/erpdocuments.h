// The ERP order documents of a job: its sales order made (or updated) with
// its lines and released, the release of a sales order made earlier, its
// purchase order to a supplier, and the transfer order that moves its lens
// and frame items from the warehouse to the laboratory.
//
// The documents go through the caller's ERP link (integrations/erp/): its
// address, user and page paths (`wspage` holds the sales or purchase order
// page for those calls, `Config.TFPage` the transfer page), and they are
// reported in its log and response lists like the link's own calls. A
// partly made order (number known, lines or release failed) is reported
// with its 'E' or 'H' response and an 'S' response with its number and key,
// so a caller can find it again. Nothing throws.
//
// The sales and purchase calls read a job data list (KEY=value lines, keys
// ignoring case) with its price lines under "Prices" joined by '|'.
#pragma once

#include <string>

#include "foundation/delimited.h"
#include "integrations/erp/zydynamics.h"

namespace brevanth {

class tQVRDatadefn;

class tzyerpdocuments {
 public:
  explicit tzyerpdocuments(tzydynamicsobj& alink) : link(alink) {}

  tzydynamicsobj& link;
  // The order session the job data lists are read into; not owned. Without
  // one the sales and purchase calls answer "Not Assigned".
  // The price lines of the job in hand go to link.priceslist.
  tQVRDatadefn* qvr = nullptr;

  // The job's sales order; "ERP" and "ERPKey" of the list get its number
  // and key. False when it could not be made at all.
  bool create_SO_dynamics(StringList& datalist);
  bool release_SO_dynamics(StringList& datalist);
  bool create_PO_dynamics(StringList& datalist);
  // number + "|" + key when made, else the failure's message.
  std::string create_TF_dynamics3(const std::string& jobnum, const std::string& erpnum,
                                  const std::string& rightopccode, const std::string& leftopccode,
                                  const std::string& frameopc);
};

}  // namespace brevanth
