// A macro INI file in a folder of its own, and macro objects loaded from it.
#pragma once

#include <memory>
#include <string>

#include "orderrules/input/macrodefn.h"
#include "platform/inifile.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

struct MacroFile {
  test::TempDir dir;
  std::unique_ptr<TIniFile> ini;
  explicit MacroFile(const std::string& text) {
    dir.write("Macros.ini", text);
    ini = std::make_unique<TIniFile>((dir.path() / "Macros.ini").string());
  }
  // A macro object on this file with `name` loaded.
  std::unique_ptr<tmacrodefn> load(const std::string& name) const {
    auto m = std::make_unique<tmacrodefn>();
    m->langfolder = dir.path().string();
    m->SetQVRMacroIni(ini.get());
    m->loadmacroquestion(name);
    return m;
  }
};

}  // namespace brevanth::test
