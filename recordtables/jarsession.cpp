#include "recordtables/jarsession.h"

#include <cstdlib>
#include <exception>
#include <filesystem>

#include "foundation/folders.h"
#include "foundation/textfiles.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

std::unique_ptr<tjarsession>& sessionslot() {
  static std::unique_ptr<tjarsession> slot;
  return slot;
}

}  // namespace

// ---- tjardatabase ----

tjardatabase::tjardatabase(const std::string& /*pdatabasename*/) {}

tjardatabase::~tjardatabase() = default;

void tjardatabase::detachtables() { jartableslist.clear(); }

void tjardatabase::tableadd(const std::string& name, tjartable* t) {
  if (t) jartableslist.emplace_back(name, t);
}

void tjardatabase::tablefree(tjartable* t) {
  for (auto it = jartableslist.begin(); it != jartableslist.end(); ++it) {
    if (it->second == t) {
      jartableslist.erase(it);
      return;
    }
  }
}

// ---- tjarsession ----

tjarsession::tjarsession()
    : jarerror(std::make_unique<tjarerror>()),
      jardatabaselist(std::make_unique<std::vector<databaseentry>>()) {
  jarerror->loglist = &loglist;
}

tjarsession::~tjarsession() {
  try {
    if (bdeactive) closebdesession();
    closeactivedatabases();
  } catch (...) {
    // A destructor must not throw; the databases are closed as far as they
    // could be, and what is left is freed below all the same.
  }
  jardatabaselist.reset();
  if (jarerror) jarerror->loglist = nullptr;
  jarerror.reset();
  if (writetolog) closelogfile();
}

void tjarsession::log(const std::string& text) { loglist.push_back(text); }

void jarlogcaught(std::string_view subject, std::string_view what) noexcept {
  try {
    tjarsession* session = jarsessionptr();
    if (!session) return;
    std::string why = "a failure of no known kind";
    try {
      if (std::exception_ptr caught = std::current_exception()) std::rethrow_exception(caught);
    } catch (const std::exception& e) {
      why = e.what();
    } catch (...) {
      // Not an exception of the standard kind: the words set above stand.
    }
    std::string line;
    if (!subject.empty()) line.append(subject).append(": ");
    line.append(what).append(": ").append(why);
    session->log(line);
  } catch (...) {
    // No memory for the line: nothing else could carry it either.
  }
}

// File logging stays off: the switch that asks for it changes nothing.
void tjarsession::openlogfile() {}

void tjarsession::closelogfile() { writetolog = false; }

void tjarsession::adddatabase(tjardatabase* db, char /*dbtype*/) {
  if (db && jardatabaselist) jardatabaselist->emplace_back(db->databasename, db);
}

void tjarsession::removedatabase(tjardatabase* db) {
  if (!db || !db->ismysql() || !jardatabaselist) return;
  auto& list = *jardatabaselist;
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].second == db) {
      if (db->opened()) db->close();
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

tjardatabase* tjarsession::finddatabase(const std::string& pdatabasename) const {
  if (!jardatabaselist) return nullptr;
  const auto& list = *jardatabaselist;
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i].second && list[i].second->databasename == pdatabasename) return list[i].second;
  }
  return nullptr;
}

bool tjarsession::hasdatabase(const tjardatabase* db) const {
  if (!db || !jardatabaselist) return false;
  for (const auto& entry : *jardatabaselist)
    if (entry.second == db) return true;
  return false;
}

void tjarsession::closeactivedatabases() {
  if (!jardatabaselist) return;
  // Closing may unregister a database, so walk a snapshot of the list.
  auto snapshot = *jardatabaselist;
  for (auto& [name, db] : snapshot) {
    if (!db) continue;
    if (db->ismysql() && db->opened()) {
      // Pending rows reach the server before the link goes.
      db->closeactivetables();
      db->close();
    }
    // The tables outlive the list; none keeps a way back to a database
    // whose end the session no longer hears of.
    db->detachtables();
  }
  jardatabaselist.reset();
}

void tjarsession::createbdesession() {
  if (bdeactive) return;
  paradoxjardatabase = std::make_unique<tjardatabase>();
  std::string netfolder = "c:\\";
  if (const char* env = std::getenv("DRSNET"); env && *env) netfolder = env;
  pdoxusername = "Default";
  pdoxlockpath = "c:\\";
  netstateonpath = netfolder;
  const std::string statefile = addtrailingdelimiter(netfolder, '\\') + "netstate.on";
  if (std::filesystem::exists(NativePath(statefile))) {
    StringList lines;
    loadlistfromfile(lines, statefile);
    while (lines.size() < 5) lines.emplace_back();
    pdoxlockpath = addtrailingdelimiter(lines[1], '\\');
    pdoxusername = lines[2];
  }
  bdeactive = true;
  log("bde active " + netfolder);
}

void tjarsession::closebdesession() {
  try {
    paradoxjardatabase.reset();
    bdeactive = false;
    log("bde closed");
  } catch (const std::exception& e) {
    log(std::string("bde close error:") + e.what());
  }
}

// ---- process-wide ----

tjarsession& jarsession() {
  auto& slot = sessionslot();
  if (!slot) slot = std::make_unique<tjarsession>();
  return *slot;
}

tjarsession* jarsessionptr() { return sessionslot().get(); }

tjarerror* jarerrorrecord() {
  auto& slot = sessionslot();
  return slot ? slot->jarerror.get() : nullptr;
}

bool jarok() {
  tjarerror* e = jarerrorrecord();
  return e == nullptr || e->pp();
}

treadanswer jarownread(const std::function<bool()>& find) {
  tjarerror* e = jarerrorrecord();
  if (!e) return find() ? treadanswer::found : treadanswer::none;
  const int32_t earliercode = e->errorcode;
  const std::string earliermess = e->errormess;
  e->clearerror();
  const bool found = find();
  if (!found && !e->pp()) return treadanswer::notread;
  e->errorcode = earliercode;
  e->errormess = earliermess;
  return found ? treadanswer::found : treadanswer::none;
}

void jarfinalization() {
  auto& slot = sessionslot();
  if (!slot) return;
  try {
    if (slot->bdeactive) slot->closebdesession();
    slot->closeactivedatabases();
  } catch (...) {
    if (slot->jarerror) slot->jarerror->seterror(-1001, "Finalization error");
  }
  slot.reset();
}

}  // namespace brevanth
