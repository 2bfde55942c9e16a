/*
 * Deletes the files named after a tray from up to four folders. Before any file is touched,
 * readsettings fills in whichever of the five values still hold the marker; if one stays unread,
 * the call ends there. Values once read serve later trays until clear puts the marker back.
 */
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

bool previoustraydefn::readsettings() {
  tzysettings* settings = zysettingsobj();
  std::string notread;
  // A value is kept once its read came; an empty folder is one not set.
  auto keep = [&](std::string& field, const char* id, const std::string& defaultval, bool folder) {
    // After a partly failed reading, only the missing values are asked for again.
    if (field != kNotReadYet) return;
    std::string value = defaultval;
    const treadanswer read =
        folder ? readfolder(settings, id, zyfilesfolder, value) : readid(settings, id, value);
    // A failure does not stop the remaining reads; the message names just the first setting that
    // failed.
    if (readcame(read))
      field = value;
    else if (notread.empty())
      notread = id;
  };
  keep(fileext, "Tracefileext", ".oma", false);
  keep(vcafolder, "vcaglazerfolder", "", true);
  keep(externalvcafolder, "vcaexternalfolder", "", true);
  keep(hotelvcafolder, "hotelvcafolder", "", true);
  // The delimiter may only be added to a value that was read: added to the marker, it would make
  // the marker look like a real folder.
  if (surfacefolder == kNotReadYet) {
    keep(surfacefolder, "VCASurffolder", "", true);
    if (surfacefolder != kNotReadYet) surfacefolder = addtrailingdelimiter(surfacefolder, '/');
  }
  if (notread.empty()) return true;
  zyseterror(10, "The previous tray's files were not deleted: the setting " + notread + " could not be read" +
                     (settings ? ": " + zylayererror() : std::string(": there are no settings")));
  return false;
}

bool previoustraydefn::removeprevioustrayfiles(const std::string& tray) {
  // A blank tray would otherwise leave little more than the extension as the file name.
  if (trimstr(tray).empty()) return true;
  if (!readsettings()) return false;
  bool ok = true;
  for (const std::string* folder : {&vcafolder, &externalvcafolder, &hotelvcafolder, &surfacefolder}) {
    if (folder->empty()) continue;
    const auto file = SafeChild(NativePath(*folder), tray + fileext);
    if (!file) {
      // The other folders are still cleared.
      ok = false;
      continue;
    }
    // Device folders are shared with programs that spell names freely.
    const auto found = FindNoCase(file->parent_path(), file->filename().string());
    std::error_code ec;
    // A missing file, or a directory of that name, leaves the result true.
    if (found && std::filesystem::is_regular_file(*found, ec) && !std::filesystem::remove(*found, ec))
      ok = false;
  }
  return ok;
}

}  // namespace brevanth
