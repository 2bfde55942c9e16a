/*
 * Finds extra items in two steps: a code gives a section name, and that section's keys and values
 * become the result lines. Both look-ups start with check, which sets up the file at most once per
 * object, and try the specific entry before the general one.
 */
#include "operations/common/kitting.h"

#include <system_error>
#include <filesystem>

#include "platform/inifile.h"
#include "platform/paths.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

tzykittingobj::tzykittingobj() = default;
tzykittingobj::~tzykittingobj() = default;

void tzykittingobj::check() {
  if (checked) return;
  // Set before the search, so a file that appears later is not noticed by this object.
  checked = true;
  filename = zyfilesfolder + "Kittings.ini";
  std::error_code ec;
  active = std::filesystem::is_regular_file(ResolveNoCase(filename), ec);
  if (active) ini = std::make_unique<TIniFile>(filename);
}

void tzykittingobj::addsection(const std::string& section, StringList& ares) const {
  for (const std::string& key : ini->ReadSection(section))
    ares.push_back(key + "=" + ini->ReadString(section, key, ""));
}

void tzykittingobj::getkittingforlens(std::string_view alens, std::string_view adesign,
                                      StringList* ares) {
  check();
  if (ares) ares->clear();
  if (!active || !ares) return;
  std::string section = ini->ReadString("Lenses", alens, "");
  if (section.empty()) section = ini->ReadString("Designs", adesign, "");
  if (!section.empty()) addsection(section, *ares);
}

// To collect both kinds in one list, call this after getkittingforlens, which would empty the list
// again.
void tzykittingobj::getkittingfortreat(std::string_view atreatcode, std::string_view atreatfamily,
                                       StringList* ares) {
  check();
  if (!ares || !active) return;
  std::string section = ini->ReadString("Treat", atreatcode, "");
  if (section.empty()) section = ini->ReadString("Family", atreatfamily, "");
  if (!section.empty()) addsection(section, *ares);
}

}  // namespace brevanth
