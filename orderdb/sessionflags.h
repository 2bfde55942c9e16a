// The session's small field-only records: the intelligent supra settings,
// the automation flags of a scan-driven session and the outcome of the last
// range check.
#pragma once

#include <string>

namespace brevanth {

struct IntelligentSupradefn {
  bool IntelligentSupra = false;
  int IntelligentSupraAllow = 0;
  int RRxcent = 0;
  int LRxcent = 0;

  void clearsubs() {
    RRxcent = 0;
    LRxcent = 0;
  }
};

struct Autoflagsdefn {
  bool ScanMode = false;
  bool CloseRequest = false;
  bool URLScan = false;
  std::string ScanFilename;
};

struct Rangecheckfaildefn {
  bool Rangecheckdiafail = false;
  int Rangecheckpdia = 0;
  int Rangechecklargestdia = 0;
  std::string Supracheckstr;
};

}  // namespace brevanth
