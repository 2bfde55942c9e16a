/*
 * Keeps one device's macro rules in memory, loads and saves them as numbered keys of an INI
 * section, and looks up the macro for a lens. readmacrolist and writemacrolist share the key
 * names, so a key renamed in one has to be renamed in the other or its value is lost on the next
 * load. To add a rule, the caller fills td and addentry copies it into the table; the file changes
 * when writemacrolist runs.
 */
#include "lenscalc/vca/vcamacros.h"

#include <filesystem>
#include <string>

#include "foundation/conversions.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

std::string key(const char* name, int i) { return name + std::to_string(i); }

}  // namespace

void VCAMacroObj::init() {
  for (MacrodataDefn& entry : d) entry.clear();
  lenticmacrooffset = 0;
}

void VCAMacroObj::readmacrolist(std::string_view Thisinifilename,
                                std::string_view Thisvcadevicename) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(ResolveNoCase(Thisinifilename), ec)) return;
  const TIniFile ini(Thisinifilename);
  // Placed after the file check because it wipes the old rules; lenticmacrooffset also falls to 0,
  // and no key here restores it.
  init();
  for (int i = 0; i < kEntries; ++i) {
    MacrodataDefn& entry = d[static_cast<size_t>(i)];
    const std::string material = ini.ReadString(Thisvcadevicename, key("Material", i), "");
    // Just the first character counts: "AB" loads as 'A'. The empty check is needed because
    // front() on an empty string is undefined.
    entry.Material = material.empty() ? 0 : material.front();
    entry.FromIndex = strtointsafe(ini.ReadString(Thisvcadevicename, key("FromIndex", i), ""));
    entry.ToIndex = strtointsafe(ini.ReadString(Thisvcadevicename, key("ToIndex", i), ""));
    entry.MacroNumber = strtointsafe(ini.ReadString(Thisvcadevicename, key("MacroNumber", i), ""));
    entry.Macrodescription = ini.ReadString(Thisvcadevicename, key("Description", i), "");
    entry.UptoDiameter = strtointsafe(ini.ReadString(Thisvcadevicename, key("ToDiameter", i), ""));
    entry.VCADeviceName = std::string(Thisvcadevicename);
  }
}

bool VCAMacroObj::writemacrolist(std::string_view Thisinifilename,
                                 std::string_view Thisvcadevicename, std::string* error) {
  try {
    TIniFile ini(Thisinifilename);
    for (int i = 0; i < kEntries; ++i) {
      const MacrodataDefn& entry = d[static_cast<size_t>(i)];
      // A free entry is written as an empty material, which readmacrolist turns back into 0.
      const std::string material = entry.Material == 0 ? "" : std::string(1, entry.Material);
      ini.WriteString(Thisvcadevicename, key("Material", i), material);
      ini.WriteInteger(Thisvcadevicename, key("FromIndex", i), entry.FromIndex);
      ini.WriteInteger(Thisvcadevicename, key("ToIndex", i), entry.ToIndex);
      ini.WriteInteger(Thisvcadevicename, key("ToDiameter", i), entry.UptoDiameter);
      ini.WriteInteger(Thisvcadevicename, key("MacroNumber", i), entry.MacroNumber);
      ini.WriteString(Thisvcadevicename, key("Description", i), entry.Macrodescription);
    }
  } catch (const EIniFileException& ex) {
    if (error) *error = ex.what();
    return false;
  }
  return true;
}

void VCAMacroObj::addentry(int entryno) {
  if (entryno < 0 || entryno >= kEntries) return;
  d[static_cast<size_t>(entryno)] = td;
}

void VCAMacroObj::removeentry(int entryno) {
  if (entryno < 0 || entryno >= kEntries) return;
  d[static_cast<size_t>(entryno)].clear();
}

int32_t VCAMacroObj::findmacro(int32_t thisindex, char thismaterial, int32_t thisdiameter) const {
  int32_t result = -1;
  for (const MacrodataDefn& entry : d) {
    if (entry.Material == thismaterial && entry.FromIndex <= thisindex &&
        thisindex <= entry.ToIndex && thisdiameter <= entry.UptoDiameter) {
      // Stored even when negative, and the loop goes on: with matching rules numbered -5 and then
      // 12, the result goes from -1 to -5 to 12 and the loop stops.
      result = entry.MacroNumber;
      if (result >= 0) break;
    }
  }
  return result;
}

}  // namespace brevanth
