// The error record of the record-table layer.
//
// Table operations never throw across the layer: they record a failure here
// and answer false. The record keeps the code and message of the FIRST failure
// since the last clearerror (so a caller that tests pp after a chain of calls
// sees what went wrong first), while lasterror always gives the newest
// message. One type serves every record-access class, so the order tables
// share this logic rather than a copy of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brevanth {

class tjarerror {
 public:
  int32_t errorcode = 0;       // first error since clearerror; 0 = none
  std::string lasterrormess;   // newest message; survives clearerror
  std::string errormess;       // first error's message

  // Where seterror writes its line ("<errorcode> <errormess>"); the jar
  // session points this at its log. Not owned; may stay null.
  std::vector<std::string>* loglist = nullptr;

  bool pp() const { return errorcode == 0; }
  const std::string& lasterror() const { return lasterrormess; }
  void clearerror();
  void seterror(int32_t aerrorcode, const std::string& aerrormess);
};

}  // namespace brevanth
