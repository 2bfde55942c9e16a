// The working values that the intake's trace steps share with the rest of
// one intake call: the customer's trace folder, the tracer folder once it
// was tried, the trace parameters as given and the shape source as given.
//
// The steps themselves are operations of the order session
// (`tQVRDatadefn::findintaketrace` and its siblings); every file name they
// build from a parameter goes through the safe-name check, so a name that
// would leave its folder is refused and logged, never followed.
#pragma once

#include <string>

namespace brevanth {

struct tintaketrace {
  std::string tracefolder;   // files/trace_files/<account>; empty until a trace parameter asks for it
  std::string tracerfolder;  // the tracer folder once it was tried
  std::string Tracedata;     // a VCA record as Base64 text
  std::string TraceID;
  std::string Shapeno;
  int givensource = 0;  // the shape source number as given
};

}  // namespace brevanth
