// The ERP switches and objects of the common options record: whether the
// laboratory is connected to its ERP and lets it assign delivery bins, the
// ERP link once made, and the daily delivery bins. The one instance,
// zyerpoptions, lives here so the ERP routines below the record read it;
// the record holds these very members by reference. The bins ask the ERP
// through these switches and link.
#pragma once

#include <memory>
#include <string>

#include "integrations/erp/zydynamicbin.h"
#include "integrations/erp/zydynamics.h"

namespace brevanth {

// The daily bins of the ERP options: giving a customer a bin asks the ERP
// first when the options say it assigns bins.
struct erpdynamicbindefn : dynamicbindefn {
  using dynamicbindefn::setbin;
  void setbin(StringList& alog);
};

struct zyerpoptionsdefn {
  bool ERPConnected = false;
  bool ERPAssignBin = false;
  bool Dynamicsconnected = false;
  std::unique_ptr<tzydynamicsobj> DynamicsObj;  // made by loaddynamicssettings
  bool Dynamicsloaded = false;                   // its settings all read at the last load
  erpdynamicbindefn DynamicBin;
};

extern zyerpoptionsdefn zyerpoptions;

// Creates the ERP link of the ERP options when missing and loads every ERP
// setting into it (the password from its cipher text), each time it is called.
// False, the error record naming the first setting not read, when the
// settings could not all be read: the link is then not taken as loaded, and
// its next use loads them again.
[[nodiscard]] bool loaddynamicssettings();
// With ERP connection, ERP bin assignment and the link all on, `box` is the
// ERP's bin for the account (an empty text when the ERP gave none);
// otherwise it is left as it was. False, `box` left as it was and the error
// record saying why, when the link's settings could not be read.
[[nodiscard]] bool getcustomerdeliverybox(const std::string& account, std::string& box);

}  // namespace brevanth
