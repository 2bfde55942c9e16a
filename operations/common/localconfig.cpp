/*
 * Passes reads and writes to one INI file object, with the program as section and the setting as
 * key. Both setters end in setid, the one place where a file exception becomes a false result and
 * a message.
 */
#include "operations/common/localconfig.h"

#include "foundation/folders.h"
#include "platform/inifile.h"

namespace brevanth {

std::unique_ptr<zylocalconfigdefn> zylocalconfig;

// Nothing is put between folder and name, so getlocalfolder has to supply the delimiter.
zylocalconfigdefn::zylocalconfigdefn() : zylocalconfigdefn(getlocalfolder() + "LocalSettings.data") {}

zylocalconfigdefn::zylocalconfigdefn(std::string_view filename)
    : ini(std::make_unique<TIniFile>(filename)) {}

zylocalconfigdefn::~zylocalconfigdefn() = default;

bool zylocalconfigdefn::readbool(std::string_view aprogram, std::string_view asetting,
                                 bool defvalue) const {
  return ini->ReadBool(aprogram, asetting, defvalue);
}

std::string zylocalconfigdefn::findid(std::string_view aprogram, std::string_view asetting,
                                      std::string_view defvalue) const {
  return ini->ReadString(aprogram, asetting, defvalue);
}

bool zylocalconfigdefn::setid(std::string_view aprogram, std::string_view asetting,
                              std::string_view avalue) {
  try {
    ini->WriteString(aprogram, asetting, avalue);
    return true;
  } catch (const EIniFileException& e) {
    // A later successful write does not empty lasterror, so it is meaningful only right after a
    // false.
    lasterror = e.what();
    return false;
  }
}

bool zylocalconfigdefn::setbool(std::string_view aprogram, std::string_view asetting, bool avalue) {
  return setid(aprogram, asetting, avalue ? "1" : "0");
}

}  // namespace brevanth
