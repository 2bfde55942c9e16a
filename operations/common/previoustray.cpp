#include "operations/common/previoustray.h"

#include <filesystem>
#include <system_error>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "platform/paths.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

void previoustraydefn::clear() {
  hotelvcafolder = externalvcafolder = surfacefolder = vcafolder = fileext = kNotReadYet;
}

void previoustraydefn::readsettings() {
  tzysettings* settings = zysettingsobj();
  if (fileext == kNotReadYet) fileext = findid(settings, "Tracefileext", ".oma");
  if (vcafolder == kNotReadYet) vcafolder = findfolder(settings, "vcaglazerfolder", "", zyfilesfolder);
  if (externalvcafolder == kNotReadYet)
    externalvcafolder = findfolder(settings, "vcaexternalfolder", "", zyfilesfolder);
  if (hotelvcafolder == kNotReadYet)
    hotelvcafolder = findfolder(settings, "hotelvcafolder", "", zyfilesfolder);
  if (surfacefolder == kNotReadYet)
    surfacefolder = addtrailingdelimiter(findfolder(settings, "VCASurffolder", "", zyfilesfolder), '/');
}

bool previoustraydefn::removeprevioustrayfiles(const std::string& tray) {
  if (trimstr(tray).empty()) return true;
  readsettings();
  bool ok = true;
  for (const std::string* folder : {&vcafolder, &externalvcafolder, &hotelvcafolder, &surfacefolder}) {
    if (folder->empty()) continue;
    const auto file = SafeChild(NativePath(*folder), tray + fileext);
    if (!file) {
      ok = false;
      continue;
    }
    // Device folders are shared with programs that spell names freely.
    const auto found = FindNoCase(file->parent_path(), file->filename().string());
    std::error_code ec;
    if (found && std::filesystem::is_regular_file(*found, ec) && !std::filesystem::remove(*found, ec))
      ok = false;
  }
  return ok;
}

}  // namespace brevanth
