// The ERP switches and objects of the common options record: whether the
// laboratory is connected to its ERP and lets it assign delivery bins, the
// ERP link once made, and the daily delivery bins. The one instance,
// zyerpoptions, lives here so the ERP routines below the record read it;
// the record holds these very members by reference.
#pragma once

#include <memory>

#include "integrations/erp/zydynamicbin.h"
#include "integrations/erp/zydynamics.h"

namespace brevanth {

struct zyerpoptionsdefn {
  bool ERPConnected = false;
  bool ERPAssignBin = false;
  bool Dynamicsconnected = false;
  std::unique_ptr<tzydynamicsobj> DynamicsObj;  // made by loaddynamicssettings
  dynamicbindefn DynamicBin;
};

extern zyerpoptionsdefn zyerpoptions;

}  // namespace brevanth
