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
  erpdynamicbindefn DynamicBin;
};

extern zyerpoptionsdefn zyerpoptions;

// Creates the ERP link of the ERP options when missing and loads every ERP
// setting into it (the password from its cipher text), each time it is called.
void loaddynamicssettings();
// With ERP connection, ERP bin assignment and the link all on, `box` is the
// ERP's bin for the account (an empty text when the ERP gave none);
// otherwise it is left as it was.
void getcustomerdeliverybox(const std::string& account, std::string& box);

}  // namespace brevanth
