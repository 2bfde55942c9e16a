// Private to the .cpp files of TQVRDataModule (orderdb/qvrdatamodule*.cpp):
// the designed statements and the state one set-up shares between its steps.
#pragma once

#include <functional>
#include <string>

#include "foundation/delimited.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth {

namespace qvrdetail {

inline constexpr const char* kOrdersDesign = "SELECT * FROM `orders` WHERE 1>1";
inline constexpr const char* kSettingsDesign = "SELECT * FROM `settings`";
inline constexpr const char* kJobsDesign = "SELECT * FROM `jobs`";
inline constexpr const char* kTrayDesign = "SELECT * FROM `tray`";
inline constexpr const char* kTraceDesign = "SELECT * FROM `trace` LIMIT 1";

// Values of one set-up that its nested steps share.
struct SetupState {
  StringList* loglist = nullptr;
  std::string filesfolder;  // with a trailing separator
  std::string confighost;
  std::string paramsfile;
  std::string dblogname;

  std::function<void(const std::string&)> reporterror;  // the module's
  void logsqlstep(const std::string& text) const {
    if (loglist) loglist->push_back(DateTimeToStr(Now()) + " QVRDataMod:" + text);
  }
  void logsqlerror(const std::string& text) const {
    if (reporterror) reporterror(text);
    if (loglist) loglist->push_back(text);
  }
};

}  // namespace qvrdetail

}  // namespace brevanth
