#include "operations/inventory/activefinlens.h"

#include <vector>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "orderrules/session/qvrdatadefn.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

constexpr const char* kPrefix = "ACTIVFIN";

void sessionlog(const std::string& line) {
  if (tQVRDatadefn* session = getcurrentdatadefn()) session->addsessionloglist({line});
}

// The catalogue files folder of the session; the program's without one.
std::string catalogueorfilesfolder() {
  tQVRDatadefn* session = getcurrentdatadefn();
  const std::string folder = session ? session->filesfolder() : std::string();
  return folder.empty() ? getfilesfolder() : folder;
}

}  // namespace

bool tactivefinlens::loadlist(const std::string& folder) {
  std::vector<std::string> codes, values;
  tzysettings* s = zyapp ? zysettingsobj() : nullptr;
  if (s && !readcame(findmatchingid(s, kPrefix, &codes, &values))) {
    // The file's list stands only for a group that is not there: taken over
    // a group not read, a later save would write it over the group.
    activelist.clear();
    activefilename.clear();
    activelistloaded = false;
    sessionlog("Activefinlens not loaded, the settings could not be read: " + zylayererror());
    return false;
  }
  StringList fromsettings;
  for (const std::string& v : values)
    if (!trimstr(v).empty()) fromsettings.push_back(v);
  if (fromsettings.empty()) {
    activefilename = addtrailingdelimiter(folder, '/') + "ActiveFinlens.txt";
    activelist.clear();
    loadlistfromfile(activelist, activefilename);
    sessionlog("Loaded Activefinlens count =" + inttostrsafe(static_cast<int32_t>(activelist.size())));
  } else {
    activelist = fromsettings;
  }
  activelistloaded = true;
  return true;
}

void tactivefinlens::ensureloaded() {
  if (!activelistloaded) loadlist(catalogueorfilesfolder());
}

int tactivefinlens::find(const std::string& code) const {
  for (size_t i = 0; i < activelist.size(); ++i)
    if (sametextignorecase(activelist[i], code)) return static_cast<int>(i);
  return -1;
}

treadanswer tactivefinlens::isActive(const std::string& code) {
  ensureloaded();
  if (!activelistloaded) return treadanswer::notread;
  return find(code) >= 0 ? treadanswer::found : treadanswer::none;
}

bool tactivefinlens::update(const std::string& code, bool active) {
  ensureloaded();
  // A change to a list not read would be lost at its next load, or saved
  // over codes it never held.
  if (!activelistloaded) return false;
  const int at = find(code);
  if (active && at < 0) {
    activelist.push_back(code);
    sessionlog("Activefinlens Add " + code);
  } else if (!active && at >= 0) {
    activelist.erase(activelist.begin() + at);
    sessionlog("Activefinlens Delete " + code);
  }
  return true;
}

bool tactivefinlens::savelist() {
  if (activelist.empty()) return true;
  if (!activelistloaded) {
    // Changes made to a list that was never read would replace the group.
    sessionlog("Activefinlens list not saved: it was not read");
    return refuselistnotread(zysettingsobj(), "active finished lenses");
  }
  sessionlog("Activefinlens list Count =" + inttostrsafe(static_cast<int32_t>(activelist.size())));
  tzysettings* s = zysettingsobj();
  if (!s) return false;
  std::vector<std::string> codes, values;
  for (const std::string& c : activelist) {
    codes.push_back(uppercasestr(c));
    values.push_back(c);
  }
  if (s->setmatchingid(kPrefix, &codes, &values)) return true;
  sessionlog("Activefinlens list not saved: " + zylayererror());
  return false;
}

}  // namespace brevanth
