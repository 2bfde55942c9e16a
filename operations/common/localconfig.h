// Per-program settings of one workstation: "LocalSettings.data" in the local
// data folder, an INI file whose sections are the family's program names and
// whose keys are setting names.
//
// Reads of a missing file, section or key give the caller's default and
// create nothing; a write creates what it needs. Booleans are written "1" and
// "0" and read as integers (any other number true). A write that cannot be
// made answers false and leaves the reason in `lasterror`, naming the file.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace brevanth {

class TIniFile;

class zylocalconfigdefn {
 public:
  // On the local data folder's "LocalSettings.data" (which need not exist).
  zylocalconfigdefn();
  // On another file, for callers that keep their settings elsewhere.
  explicit zylocalconfigdefn(std::string_view filename);
  ~zylocalconfigdefn();
  zylocalconfigdefn(const zylocalconfigdefn&) = delete;
  zylocalconfigdefn& operator=(const zylocalconfigdefn&) = delete;

  std::unique_ptr<TIniFile> ini;
  std::string lasterror;

  bool readbool(std::string_view aprogram, std::string_view asetting, bool defvalue) const;
  bool findbool(std::string_view aprogram, std::string_view asetting, bool defvalue) const {
    return readbool(aprogram, asetting, defvalue);
  }
  std::string findid(std::string_view aprogram, std::string_view asetting,
                     std::string_view defvalue) const;
  bool setid(std::string_view aprogram, std::string_view asetting, std::string_view avalue);
  bool setbool(std::string_view aprogram, std::string_view asetting, bool avalue);
};

// The one instance, made when the program starts and freed when it ends
// (operations/common/commondata.h).
extern std::unique_ptr<zylocalconfigdefn> zylocalconfig;

}  // namespace brevanth
