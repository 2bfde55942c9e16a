#include "recordtables/tables/settings.h"

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "platform/codepage.h"
#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/jarcolumns.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/sessionloghook.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

std::string shownvalue(const std::string& idstr, const std::string& value) {
  return issecretsettingid(idstr) ? std::string("***") : value;
}

// A table name made from caller ids: anything outside letters, digits and
// "_" becomes "_", so the name can only ever be one identifier.
std::string safetablename(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) c = '_';
  }
  return out.substr(0, 64);
}

// A folder given with its trailing separator takes the separator after
// "{files}" in its place, so no doubled separator appears.
std::string replacefilesplaceholder(const std::string& valuein, const std::string& replacefolder) {
  std::string value = valuein;
  if (!replacefolder.empty() && (replacefolder.back() == '\\' || replacefolder.back() == '/')) {
    value = replaceallcopy(value, "{files}\\", replacefolder);
    value = replaceallcopy(value, "{files}/", replacefolder);
  }
  return replaceallcopy(value, "{files}", replacefolder);
}

}  // namespace

bool issecretsettingid(const std::string& idstr) {
  for (const char* word : {"PASSWORD", "KEY", "TOKEN", "SECRET"})
    if (posignorecase(word, idstr) > 0) return true;
  return false;
}

// ---- family operations ----

namespace {

constexpr tjarcolumn<settingsdefn> kSettingsColumnTable[] = {
    {0, &settingsdefn::idfield},
    {1, &settingsdefn::setting},
};

}  // namespace

bool tzysettings::openprimary(const std::string& database) {
  limitcount = -1;
  open(database, "settings", 0);
  if (!TableOpen) return false;
  altertable();
  return TableOpen;
}

bool tzysettings::opentemporary(const std::string& database, const std::string& tmpname) {
  limitcount = -1;
  open(database, tmpname, 0);
  temporarytable = true;
  return true;
}

bool tzysettings::altertable() {
  try {
    if (!cds || !cds->Active() || cds->FieldCount() < 2 || cds->Fields(1).Size() != 50) return false;
  } catch (...) {
    return false;
  }
  ExecSQL("ALTER TABLE `settings` CHANGE COLUMN `Setting` `Setting` VARCHAR(255) NULL DEFAULT NULL AFTER `IDField`",
          true);
  const std::string database = databasename, table = tablename;
  close();
  limitcount = -1;
  open(database, table, 0);
  return true;
}

bool tzysettings::readdata() {
  readrecord();
  mapfields();
  return true;
}

void tzysettings::mapfields() {
  jarreadcolumns(*this, d, kSettingsColumnTable);
}

void tzysettings::loadfields() {
  jarwritecolumns(*this, d, kSettingsColumnTable);
}

bool tzysettings::adddata() {
  if (!setupdatemode(false)) return false;
  loadfields();
  return zywriterow(*this);
}

bool tzysettings::updatedata() {
  if (!setupdatemode(true)) return false;
  loadfields();
  return writerecord();
}

void tzysettings::cleardata() { d = settingsdefn(); }

std::string tzysettings::makekey() { return uppercasestr(d.idfield); }

bool tzysettings::getself() {
  setkeys(makekey());
  return findkey();
}

// ---- look-ups ----

bool tzysettings::findrow(const std::string& key, const std::string& idstr) {
  setkeys(key);
  if (!findkey()) return false;
  readdata();
  return sametextignorecase(d.idfield, idstr);
}

std::string tzysettings::findid(const std::string& idstr, const std::string& defaultval) {
  return findrow(uppercasestr(idstr), idstr) ? d.setting : defaultval;
}

std::string tzysettings::findtrueid(const std::string& idstr, const std::string& defaultval) {
  return findrow(idstr, idstr) ? d.setting : defaultval;
}

std::string tzysettings::findid2(const std::string& idstr, const std::string& defaultval, bool& idexists) {
  idexists = false;
  setkeys(uppercasestr(idstr));
  if (!findkey()) return defaultval;
  idexists = true;
  readdata();
  return sametextignorecase(d.idfield, idstr) ? d.setting : defaultval;
}

bool tzysettings::findbool(const std::string& idstr, bool defaultval) {
  return findrow(uppercasestr(idstr), idstr) ? trimstr(d.setting) == "1" : defaultval;
}

bool tzysettings::findbool2(const std::string& idstr, bool defaultval, bool& idexists) {
  idexists = false;
  setkeys(uppercasestr(idstr));
  if (!findkey()) return defaultval;
  idexists = true;
  readdata();
  return sametextignorecase(d.idfield, idstr) ? trimstr(d.setting) == "1" : defaultval;
}

treadanswer tzysettings::readid(const std::string& idstr, std::string& value) {
  const treadanswer read = jarownread([&] { return findrow(uppercasestr(idstr), idstr); });
  if (read == treadanswer::found) value = d.setting;
  return read;
}

treadanswer tzysettings::readbool(const std::string& idstr, bool& value) {
  std::string text;
  const treadanswer read = readid(idstr, text);
  if (read == treadanswer::found) value = trimstr(text) == "1";
  return read;
}

treadanswer tzysettings::readfolder(const std::string& idstr, const std::string& replacefolder,
                                    std::string& value) {
  std::string text;
  const treadanswer read = readid(idstr, text);
  if (read == treadanswer::found) value = replacefilesplaceholder(text, replacefolder);
  return read;
}

std::string tzysettings::findfolder(const std::string& idstr, const std::string& defaultval,
                                    const std::string& replacefolder) {
  return replacefilesplaceholder(findid(idstr, defaultval), replacefolder);
}

namespace {

// Walks the rows from the first at or after `tomatch` while they belong to
// the group, calling `take` with the code and the untrimmed value. False
// when the rows could not be read (the error record says why): no group is
// then no answer. With a key a search fails only when it could not be made;
// an empty key on no rows fails with the error record clear.
template <typename Take>
bool walkgroup(tzysettings& t, const std::string& tomatch, Take take) {
  t.setkeys(tomatch);
  if (!t.searchkey()) return jarok();
  if (t.numberofrecords() == 0) return true;
  bool more = true;
  while (more) {
    t.readdata();
    if (!sameprefixignorecase(t.d.idfield, tomatch)) break;
    take(Utf8Mid(t.d.idfield, Utf8Length(tomatch), std::string::npos), t.d.setting);
    more = t.gotonext();
  }
  return true;
}

// A group not read leaves the lists empty, so nothing of it passes for the
// group.
treadanswer answerread(bool wasread, std::vector<std::string>& codematch, std::vector<std::string>& valuematch) {
  if (!wasread) {
    codematch.clear();
    valuematch.clear();
    return treadanswer::notread;
  }
  return codematch.empty() ? treadanswer::none : treadanswer::found;
}

}  // namespace

treadanswer tzysettings::findmatchingid(const std::string& tomatch, std::vector<std::string>* codematch,
                                        std::vector<std::string>* valuematch) {
  if (!codematch || !valuematch) return treadanswer::notread;
  codematch->clear();
  valuematch->clear();
  const bool wasread = walkgroup(*this, tomatch, [&](const std::string& code, const std::string& value) {
    if (trimstr(value).empty()) return;
    codematch->push_back(code);
    valuematch->push_back(value);
  });
  return answerread(wasread, *codematch, *valuematch);
}

treadanswer tzysettings::findmatchingnamevalue(const std::string& tomatch, std::vector<std::string>* codematch,
                                               std::vector<std::string>* valuematch) {
  if (!codematch || !valuematch) return treadanswer::notread;
  codematch->clear();
  valuematch->clear();
  const bool wasread = walkgroup(*this, tomatch, [&](const std::string& code, const std::string& value) {
    codematch->push_back(code + "=" + value);
    valuematch->push_back(value + "=" + code);
  });
  return answerread(wasread, *codematch, *valuematch);
}

// ---- writes ----

bool tzysettings::setid(const std::string& idstrin, const std::string& valstr) {
  try {
    const std::string idstr = uppercasestr(idstrin);
    // A row that could not be read is neither updated nor added over.
    std::string old;
    const treadanswer read = readid(idstr, old);
    if (read == treadanswer::notread) {
      Quicklog("Set id " + idstr + " not stored: its row could not be read: " + zylayererror());
      return false;
    }
    bool written = false;
    if (read == treadanswer::found) {
      callglobalsessionlog(zycurrentuser + " Update setting " + idstr + " from " + shownvalue(idstr, old) + " to " +
                           shownvalue(idstr, valstr));
      d.idfield = idstr;
      d.setting = valstr;
      written = updatedata();
    } else {
      d.idfield = idstr;
      d.setting = valstr;
      callglobalsessionlog(zycurrentuser + " Add setting " + idstr + " as " + shownvalue(idstr, valstr));
      written = adddata();
    }
    if (!forceflush() || !written) {
      Quicklog("Set id " + zylayererror());
      // The refused change would otherwise stay pending and fail every
      // later write of this object.
      cancelupdates();
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    Quicklog(std::string("Set id ") + e.what());
    return false;
  }
}

bool tzysettings::setbool(const std::string& idstr, bool valstr) { return setid(idstr, valstr ? "1" : "0"); }

namespace {

// What the server holds of the group `tomatch`, for the message of a save
// that failed: "A=a, B=b", "none" or why it could not be read. A long
// group is cut after its first entries.
std::string heldgroup(tzysettings& t, const std::string& tomatch) {
  constexpr size_t kShown = 20;
  std::vector<std::string> entries;
  t.setkeys(tomatch);
  // The rows are stale after the failure: the search reads them again.
  if (!t.searchkey() && !jarok()) return "could not be read (" + zylayererror() + ")";
  size_t count = 0;
  for (bool more = t.numberofrecords() > 0; more; more = t.gotonext()) {
    t.readdata();
    if (!sameprefixignorecase(t.d.idfield, tomatch)) break;
    if (++count <= kShown) entries.push_back(t.d.idfield + "=" + shownvalue(t.d.idfield, t.d.setting));
  }
  if (entries.empty()) return "none";
  std::string text;
  for (const std::string& e : entries) text += (text.empty() ? "" : ", ") + e;
  if (count > kShown) text += fmt::format(" and {} more", count - kShown);
  return text;
}

}  // namespace

bool tzysettings::setmatchingid(const std::string& tomatch, std::vector<std::string>* codematch,
                                std::vector<std::string>* valuematch) {
  if (!codematch || !valuematch) return false;
  // Checked before anything is deleted: a short value list would otherwise
  // lose the old group and write only part of the new one.
  if (valuematch->size() < codematch->size()) return false;
  flushcount = static_cast<int32_t>(codematch->size());
  // The old group goes first. When its rows cannot be read or a delete does
  // not reach the server, nothing new is written over what is left of it:
  // the save fails, saying what the server holds.
  std::string failure;
  for (;;) {
    setkeys(tomatch);
    if (!searchkey()) {
      // With a key, a search answers false only when it could not be made.
      if (!jarok()) failure = "its old entries could not be read: " + zylayererror();
      break;
    }
    if (numberofrecords() == 0) break;
    readdata();
    if (!sameprefixignorecase(d.idfield, tomatch)) break;
    if (!tmysqljartable::deleterecord()) {
      failure = "an old entry (" + d.idfield + ") could not be deleted: " + zylayererror();
      break;
    }
  }
  // With the table's refresh on, each search applied the delete before it:
  // a flush with nothing left of them fails for an earlier change instead.
  const bool deletespending = UpdatesPending();
  if (failure.empty() && !forceflush())
    failure = (deletespending ? "its old entries could not be deleted: " : "an earlier change was not stored: ") +
              zylayererror();
  std::vector<std::string> notstored;
  if (failure.empty()) {
    for (size_t i = 0; i < codematch->size(); ++i) {
      const std::string id = tomatch + uppercasestr((*codematch)[i]);
      if (!setid(id, (*valuematch)[i])) notstored.push_back(id + " (" + zylayererror() + ")");
    }
  }
  flushcount = 0;
  if (!flush() && failure.empty()) failure = "the last entries could not be stored: " + zylayererror();
  if (failure.empty() && notstored.empty()) return true;
  if (failure.empty()) {
    failure = "not stored:";
    for (const std::string& id : notstored) failure += " " + id;
  }
  const std::string message =
      "The list " + tomatch + " was not saved, " + failure + "; the server holds " + heldgroup(*this, tomatch);
  Quicklog(message);
  zyseterror(10, message);
  return false;
}

bool tzysettings::deleteid(const std::string& idstr) {
  setkeys(idstr);
  if (!searchkey() || numberofrecords() == 0) return false;
  readdata();
  if (!sametextignorecase(d.idfield, idstr)) return false;
  // A delete left pending (flushcount) is applied here: true only once the
  // server no longer holds the row.
  if (tmysqljartable::deleterecord() && forceflush()) return true;
  Quicklog("Delete id " + idstr + " not made: " + zylayererror());
  return false;
}

std::string tzysettings::clone(const std::string& database, const std::string& tmpid, const std::string& zyuser) {
  if (!forceflush()) Quicklog("Changes not stored before clone " + tmpid + ": " + zylayererror());
  const std::string name = safetablename("__TMP" + tmpid + getyymmdd(0) + nowhhmmss(false) + "_" + zyuser);
  try {
    ExecSQL("CREATE TABLE " + quoteidentifier(name) + " LIKE " + quoteidentifier(tablename), true);
    // A scratch copy: the database drops it when it closes.
    if (mysqldb) mysqldb->temptablelist.push_back(name);
  } catch (const std::exception& e) {
    Quicklog(std::string(e.what()) + "error in clone " + database + ":" + tmpid + ":" + name);
    cancelupdates();
  }
  // The copy stands whether or not the rows could be read again; a table
  // left without them reads them at its next find.
  if (!closeandreopen()) Quicklog("Rows not read again after clone " + tmpid + ": " + zylayererror());
  return mysqldb && mysqldb->tableexistsindatabase(name) == treadanswer::found ? name : std::string();
}

// ---- look-ups on a possibly missing object ----

std::string findid(tzysettings* s, const std::string& idstr, const std::string& defaultval) {
  return s ? s->findid(idstr, defaultval) : defaultval;
}
std::string findtrueid(tzysettings* s, const std::string& idstr, const std::string& defaultval) {
  return s ? s->findtrueid(idstr, defaultval) : defaultval;
}
std::string findid2(tzysettings* s, const std::string& idstr, const std::string& defaultval, bool& idexists) {
  if (s) return s->findid2(idstr, defaultval, idexists);
  idexists = false;
  return defaultval;
}
bool findbool(tzysettings* s, const std::string& idstr, bool defaultval) {
  return s ? s->findbool(idstr, defaultval) : defaultval;
}
bool findbool2(tzysettings* s, const std::string& idstr, bool defaultval, bool& idexists) {
  if (s) return s->findbool2(idstr, defaultval, idexists);
  idexists = false;
  return defaultval;
}
treadanswer readid(tzysettings* s, const std::string& idstr, std::string& value) {
  return s ? s->readid(idstr, value) : treadanswer::notread;
}
treadanswer readbool(tzysettings* s, const std::string& idstr, bool& value) {
  return s ? s->readbool(idstr, value) : treadanswer::notread;
}
treadanswer readfolder(tzysettings* s, const std::string& idstr, const std::string& replacefolder,
                       std::string& value) {
  return s ? s->readfolder(idstr, replacefolder, value) : treadanswer::notread;
}
std::string findfolder(tzysettings* s, const std::string& idstr, const std::string& defaultval,
                       const std::string& replacefolder) {
  if (s) return s->findfolder(idstr, defaultval, replacefolder);
  return replacefilesplaceholder(defaultval, replacefolder);
}
std::string readnoted(tzysettings* s, const std::string& idstr, const std::string& defaultval, std::string& notread) {
  std::string value = defaultval;
  if (!readcame(readid(s, idstr, value)) && notread.empty()) notread = idstr;
  return value;
}
bool readboolnoted(tzysettings* s, const std::string& idstr, bool defaultval, std::string& notread) {
  bool value = defaultval;
  if (!readcame(readbool(s, idstr, value)) && notread.empty()) notread = idstr;
  return value;
}
treadanswer findmatchingid(tzysettings* s, const std::string& tomatch, std::vector<std::string>* codematch,
                           std::vector<std::string>* valuematch) {
  return s ? s->findmatchingid(tomatch, codematch, valuematch) : treadanswer::notread;
}
treadanswer findmatchingnamevalue(tzysettings* s, const std::string& tomatch, std::vector<std::string>* codematch,
                                  std::vector<std::string>* valuematch) {
  return s ? s->findmatchingnamevalue(tomatch, codematch, valuematch) : treadanswer::notread;
}

bool refuselistnotread(tzysettings* s, const std::string& listname) {
  const std::string message = "The " + listname + " were not saved: they were not read from the server";
  if (s) s->Quicklog(message);
  zyseterror(10, message);
  return false;
}

}  // namespace brevanth
