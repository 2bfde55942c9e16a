// tmysqljartable: the change log of edits written through the table, and the
// quick log.
#include <string>
#include <vector>

#include "foundation/delimited.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/logwrites.h"
#include "foundation/processes.h"
#include "foundation/textfiles.h"
#include "platform/db/clientdataset.h"
#include "platform/db/provider.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"
#include "recordtables/mysqljartable_support.h"

namespace brevanth {

using jarsupport::filenamepart;

// Edits applied through the provider are collected as text blocks in changeloglist, which
// savelogging appends to a log named after the table. setlogging stores the user and function
// shown in each block's heading, then installs the hook through setforlogging; closelogging writes
// what is left and frees the list. Quicklog and Quickloglist bypass this buffer and append at once
// to a separate file in the same folder.
void tmysqljartable::setforlogging() {
  if (!changeloglist) changeloglist = std::make_unique<std::vector<std::string>>();
  logging = true;
  if (!dsp) return;
  dsp->BeforeUpdateRecord = [this](TDataSetProvider&, const std::vector<TDeltaRecord>& delta, size_t,
                                   bool&) {
    if (!logging || !changeloglist) return;
    std::vector<std::string> block;
    std::vector<std::string> names = jarimpl::columnsof(*this);
    for (const auto& rec : delta) {
      const char* letter = rec.UpdateKind == ukModify ? "M" : rec.UpdateKind == ukInsert ? "I" : "D";
      // A delete logs the values the row had, the other kinds the new ones. Changing only qty to 5
      // gives one line with the fields M, qty and 5.
      const auto& values = rec.UpdateKind == ukDelete ? rec.OldValues : rec.NewValues;
      for (size_t i = 0; i < values.size() && i < names.size(); ++i) {
        if (!values[i].has_value()) continue;
        if (rec.UpdateKind == ukModify && i < rec.Changed.size() && !rec.Changed[i]) continue;
        std::string line;
        appenddelimitedfield(line, letter, ';');
        appenddelimitedfield(line, names[i], ';');
        appenddelimitedfield(line, *values[i], ';');
        block.push_back(line);
      }
    }
    if (block.empty()) return;
    changeloglist->push_back(">>" + log_user + ";" + log_func + ";" + jarsupport::nowdatetimetext() + ";" +
                             tablename);
    changeloglist->insert(changeloglist->end(), block.begin(), block.end());
    changeloglist->push_back("<<");
    // The limit counts lines, markers included: a change of two columns adds four. Testing after
    // the closing "<<" keeps a flush from splitting a block.
    if (static_cast<int32_t>(changeloglist->size()) > changeloglistflushsize) savelogging();
  };
}

void tmysqljartable::setlogging(const std::string& user, const std::string& func) {
  log_user = user;
  log_func = func;
  setforlogging();
}

void tmysqljartable::savelogging() {
  if (!logging || !changeloglist || changeloglist->empty()) return;
  if (mysqldb) {
    if (mysqldb->logchangesfolder.empty()) mysqldb->setlogchangesfolder();
    if (!mysqldb->logchangesfolder.empty())
      appendlogfile(*changeloglist, mysqldb->logchangesfolder + filenamepart(tablename) + ".log");
  }
  // Emptied even when no folder could be found, so unwritten lines do not pile up.
  changeloglist->clear();
}

void tmysqljartable::closelogging() {
  savelogging();
  // Freeing comes after the save, since it discards the lines. logging stays true, but the hook
  // also tests the list, so later edits go unlogged until setforlogging creates a new one.
  if (logging) changeloglist.reset();
}

void tmysqljartable::Quicklog(const std::string& text) {
  std::string stamp;
  try {
    stamp = jarsupport::nowdatetimetext() + " " + getlocalip() + " ";
  } catch (...) {
    // Asking again would fail again: the line goes without them, the session's log says why.
    stamp.clear();
    jarlogcaught(tablename, "quick log line without its time and address");
  }
  Quickloglist({stamp + tablename + " " + text});
}

void tmysqljartable::Quickloglist(const std::vector<std::string>& lines) {
  // The logging flag plays no part here; only a database and a folder are needed.
  if (!mysqldb) return;
  if (mysqldb->logchangesfolder.empty()) mysqldb->setlogchangesfolder();
  if (mysqldb->logchangesfolder.empty()) return;
  appendlogfile(lines, mysqldb->logchangesfolder + todaydd() + "MySQL.log");
}

}  // namespace brevanth
