// The rewrites that suit a device record to its device, once the DO line,
// the traces, the wanted tags and the drill lines are in it
// (tomafileobj::createoutputfile): LTYPE, PDs, prism, signs and units,
// cylinder form, material macro and bevel, each under one switch of the
// device's settings.
#pragma once

#include "foundation/delimited.h"

namespace brevanth {

class tomaoutputobj;

struct deviceoutputjob {
  bool rightonly = false;  // a one-eye job (never both set)
  bool leftonly = false;
  bool ltypealone = false;  // a line of the wanted tags is "LTYPE" alone
};

// `record` is the tag list of the VCA record the output is built from.
void rewritedeviceoutput(const StringList& record, const tomaoutputobj& settings,
                         const deviceoutputjob& job, StringList& out);

}  // namespace brevanth
