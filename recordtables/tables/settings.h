// The settings table: the laboratory's key/value store, one row per setting
// (identifier, text value).
//
// Booleans are "1" and "0"; folders may begin with the placeholder "{files}";
// related settings share an identifier prefix followed by a code. Every row is
// loaded at open and look-ups read the loaded rows, so another program's
// changes show only after the next open while this object's own writes show at
// once. Every look-up also works on a missing object (a null pointer, as in
// prices-only mode) and then answers its default; use the free functions below
// for that.
//
// Each write goes to the session log naming user, identifier and values; the
// value of a setting whose identifier names a password, key, token or secret
// is shown as "***". A write that does not reach the server answers false
// and is dropped, so it cannot hold up the object's later writes.
//
// setmatchingid replaces a group: when the old rows cannot be read or
// deleted nothing new is written, and when any row is not stored it answers
// false; the error record and the table's log then say why and what the
// server holds of the group (never a list saved in part that says true).
#pragma once

#include <string>
#include <vector>

#include "recordtables/readanswer.h"
#include "recordtables/tables/zytable.h"

namespace brevanth {

class settingsdefn {
 public:
  std::string idfield;
  std::string setting;
};

class tzysettings : public tmysqljartable {
 public:
  settingsdefn d;

  bool openprimary(const std::string& database);
  bool opentemporary(const std::string& database, const std::string& tmpname);
  // An empty copy of the table's structure under a "__TMP" name made safe as
  // an identifier; the name, or empty when the copy is not there.
  std::string clone(const std::string& database, const std::string& tmpid, const std::string& zyuser);

  std::string findid(const std::string& idstr, const std::string& defaultval);
  std::string findtrueid(const std::string& idstr, const std::string& defaultval);
  std::string findid2(const std::string& idstr, const std::string& defaultval, bool& idexists);
  bool findbool(const std::string& idstr, bool defaultval);
  bool findbool2(const std::string& idstr, bool defaultval, bool& idexists);
  // The row's value into `value`: found, none (no such row, `value`
  // unchanged), or notread when the rows could not be read (the error
  // record says why, and a failure recorded before is kept when the read
  // came), for a caller to whom a default standing in for a failed read
  // would do harm. The find* look-ups answer their default for both none
  // and notread: a caller keeps them only where a default is right
  // whatever happened, and says so at the call.
  treadanswer readid(const std::string& idstr, std::string& value);
  // readid for a Boolean ("1" is true, any other value false).
  treadanswer readbool(const std::string& idstr, bool& value);
  // readid for a folder, "{files}" replaced by `replacefolder`.
  treadanswer readfolder(const std::string& idstr, const std::string& replacefolder, std::string& value);
  std::string findfolder(const std::string& idstr, const std::string& defaultval, const std::string& replacefolder);
  // The group's rows into the lists: found, none, or notread (the lists
  // empty, the error record saying why) when they could not be read, so
  // that an empty group is never taken for one not read. Without a list
  // nothing is read (notread, the lists unchanged).
  treadanswer findmatchingid(const std::string& tomatch, std::vector<std::string>* codematch,
                             std::vector<std::string>* valuematch);
  treadanswer findmatchingnamevalue(const std::string& tomatch, std::vector<std::string>* codematch,
                                    std::vector<std::string>* valuematch);

  [[nodiscard]] bool setid(const std::string& idstr, const std::string& valstr);
  [[nodiscard]] bool setbool(const std::string& idstr, bool valstr);
  [[nodiscard]] bool setmatchingid(const std::string& tomatch, std::vector<std::string>* codematch,
                     std::vector<std::string>* valuematch);
  [[nodiscard]] bool deleteid(const std::string& idstr);

  bool readdata();
  void mapfields();
  void loadfields();
  [[nodiscard]] bool adddata();
  [[nodiscard]] bool updatedata();
  void cleardata();
  std::string makekey();
  [[nodiscard]] bool getself();
  bool altertable();

 private:
  [[nodiscard]] bool findrow(const std::string& key, const std::string& idstr);
};

// Look-ups that accept a missing settings object and then give the default
// (the read forms: notread, the value unchanged, nothing was read).
std::string findid(tzysettings* s, const std::string& idstr, const std::string& defaultval);
std::string findtrueid(tzysettings* s, const std::string& idstr, const std::string& defaultval);
std::string findid2(tzysettings* s, const std::string& idstr, const std::string& defaultval, bool& idexists);
bool findbool(tzysettings* s, const std::string& idstr, bool defaultval);
bool findbool2(tzysettings* s, const std::string& idstr, bool defaultval, bool& idexists);
treadanswer readid(tzysettings* s, const std::string& idstr, std::string& value);
treadanswer readbool(tzysettings* s, const std::string& idstr, bool& value);
treadanswer readfolder(tzysettings* s, const std::string& idstr, const std::string& replacefolder,
                       std::string& value);
std::string findfolder(tzysettings* s, const std::string& idstr, const std::string& defaultval,
                       const std::string& replacefolder);
// For settings read together that stand or fall together: the value, or
// `defaultval` for none and for notread; a setting not read puts its
// identifier in `notread` when that is still empty, for the caller to
// check once when all are read (no settings object: every one not read).
std::string readnoted(tzysettings* s, const std::string& idstr, const std::string& defaultval, std::string& notread);
bool readboolnoted(tzysettings* s, const std::string& idstr, bool defaultval, std::string& notread);
// Without an object nothing is read: notread, the lists unchanged.
treadanswer findmatchingid(tzysettings* s, const std::string& tomatch, std::vector<std::string>* codematch,
                           std::vector<std::string>* valuematch);
treadanswer findmatchingnamevalue(tzysettings* s, const std::string& tomatch, std::vector<std::string>* codematch,
                                  std::vector<std::string>* valuematch);

// The answer of a save refused because the list it would write over the
// group (or the setting it would write over) was never read from the server: false, with the error record and
// the settings table's log (when there is a table) naming the list.
bool refuselistnotread(tzysettings* s, const std::string& listname);

// True when the identifier names a secret (password, key, token or secret,
// in any letter case), whose value a log must not show.
bool issecretsettingid(const std::string& idstr);

}  // namespace brevanth
