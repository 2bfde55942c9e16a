/*
 * Moves settings between rows of a client dataset and Settingrec, and turns dataset exceptions
 * into result codes. Adds, updates and deletes change only the local rows; flush sends them to the
 * server and drops those it refuses. An add whose key is already held locally becomes an update of
 * that row. Finds that go through startfind read stale rows again before they search, while
 * selectsetting replaces the rows themselves. The name taken from the first column when the
 * dataset is bound serves every lookup and write, so binding comes first.
 */
#include "orderdb/dbsetting.h"

#include <exception>
#include <vector>

#include "foundation/conversions.h"
#include "orderdb/clientindex.h"
#include "orderdb/dbaccess.h"
#include "orderdb/sqlliteral.h"
#include "platform/asciicase.h"
#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/utf8field.h"

namespace brevanth {

// Calls the base version of clearerror on purpose: the class's own would also cancel an edit in
// progress on a bound dataset.
void TDBSetting::init() {
  tdbresult::clearerror();
  paused = false;
  flushcount = 0;
}

void TDBSetting::setclientdataset(TClientDataSet* pcds, QVRDatasetdefn* pds) {
  cds = pcds;
  sqlds = pds;
  // A dataset without field definitions is still bound, but the key column name stays as it was,
  // ID at first.
  if (!cds || cds->FieldDefs().empty()) return;
  settingskeycolumn = cds->FieldDefs().front().Name;
  // Pending changes reach the server keyed by the first column.
  cds->Fields(0).SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
}

// Asks the SQL wrapper for the names first and turns to the dataset only when that gives none. The
// flag is reset before the search, so binding a table without the column switches comments off
// again.
void TDBSetting::checkfields() {
  StringList names;
  if (sqlds) sqlds->Getfieldnames(names);
  if (names.empty() && cds) cds->GetFieldNames(names);
  CommentinSQL = false;
  for (const std::string& n : names)
    if (asciiequalnocase(n, "Comment")) CommentinSQL = true;
}

void TDBSetting::clearerror() {
  tdbresult::clearerror();
  if (cds && (cds->State() == dsEdit || cds->State() == dsInsert)) cds->Cancel();
}

// Cancels an unfinished edit first, so the record receives the stored values and not half-written
// ones. With no dataset bound the exception thrown here ends as dberrread like any other failure.
void TDBSetting::readrecord() {
  SettingisNull = false;
  try {
    clearerror();
    if (!cds) throw EDatabaseError("no dataset bound");
    Settingrec.ID = cds->FieldByName(settingskeycolumn).AsString();
    TField& setting = cds->FieldByName("Setting");
    // Has to be asked of the field itself, because AsString gives the same empty text for NULL and
    // for an empty value.
    SettingisNull = setting.IsNull();
    Settingrec.Setting = setting.AsString();
    if (!CommentinSQL)
      Settingrec.Comment.clear();
    else if (UTFTable)
      Settingrec.Comment = readutf8field(cds->FieldByName("Comment"));
    else
      Settingrec.Comment = cds->FieldByName("Comment").AsString();
  } catch (const std::exception& e) {
    seterror(dberrread, e.what());
  }
}

// Needs a row in edit or insert mode and lets exceptions pass, so that each caller can report its
// own code.
void TDBSetting::writefields() {
  cds->FieldByName(settingskeycolumn).SetAsString(Settingrec.ID);
  cds->FieldByName("Setting").SetAsString(Settingrec.Setting);
  if (!CommentinSQL) return;
  TField& comment = cds->FieldByName("Comment");
  if (UTFTable)
    writeutf8field(comment, Settingrec.Comment);
  else
    comment.SetAsString(Settingrec.Comment);
}

// Overwrites the current row, key included, so the caller must stand on the right one. The error
// is cleared before Edit, since clearerror would cancel the edit just begun.
void TDBSetting::updaterecord() {
  if (!cds) {
    seterror(dberrnodataset, std::string());
    return;
  }
  try {
    clearerror();
    cds->Edit();  // on a dataset without rows this starts a new row
    writefields();
    cds->Post();
  } catch (const std::exception& e) {
    seterror(dberrupdate, e.what());
  }
}

// Tries an insert first and falls back to an update when the dataset reports the key as taken. The
// code left at the end is then the one from the update.
void TDBSetting::addrecord() {
  if (!cds) {
    seterror(dberrnodataset, "Not Connected");
    return;
  }
  std::string message;
  try {
    clearerror();
    cds->Insert();
    writefields();
    cds->Post();
    return;
  } catch (const std::exception& e) {
    message = e.what();
  }
  // Only this exact text means a taken key. Other failures are reported with -1 in front of the
  // message, and the insert is abandoned.
  if (message != "Key violation.") {
    seterror(dberradd, "-1 " + message);
    try {
      cds->Cancel();
    } catch (const std::exception&) {
      // The insert is gone with the failure.
    }
    return;
  }
  // The key is taken: the record goes into the row that holds it.
  seterror(dberrkeyviolation, message + " detected");
  // The failed insert and the pending changes go before the refresh, which needs a dataset with
  // nothing left to apply.
  try {
    cds->Cancel();
    cds->CancelUpdates();
  } catch (const std::exception& e) {
    seterror(dberradd, "-1 " + std::string(e.what()));
    return;
  }
  refresh();
  if (!pp) return;
  bool found = false;
  try {
    // With no options set, the whole key must match, letter case included, unlike in the find
    // methods.
    found = cds->Locate(settingskeycolumn, Settingrec.ID, 0);
  } catch (const std::exception&) {
    found = false;
  }
  if (!found) {
    // Never write into another row.
    seterror(dberradd, "-1 " + message + " No row holds the key " + Settingrec.ID);
    return;
  }
  updaterecord();
}

// The row leaves the local dataset now and the server's table only with a flush.
void TDBSetting::deleterecord() {
  if (!cds) {
    seterror(dberrnodataset, "Not connected");
    return;
  }
  try {
    clearerror();
    cds->Delete();
  } catch (const std::exception& e) {
    seterror(dberrdelete, e.what());
  }
}

// Callers must have checked cds, which is dereferenced here. On false the find has to return at
// once, leaving the outcome already recorded.
bool TDBSetting::startfind() {
  // Rows a failed read or write left stale are read first (orderdb/dbaccess.h).
  return refreshforfind(*cds, false, *this, std::string(), [this] { return flushnow(*this); },
                        [](const std::string&) {});
}

// A prefix match can stop at a longer key: searching for Count1 finds Count10 if that row comes
// first. Use findexactrecord where the whole key matters.
void TDBSetting::findrecord(const std::string& keyval) {
  if (!cds) {
    seterror(dberrnodataset, "Not connected");
    return;
  }
  if (!startfind()) return;
  try {
    resumeconnection();
    if (keyval.empty()) {
      cds->First();
      clearerror();
      return;
    }
    if (cds->Locate(settingskeycolumn, keyval, loCaseInsensitive | loPartialKey))
      clearerror();
    else
      seterror(dberrnotfound, std::string());
  } catch (const std::exception&) {
    seterror(dberrnotfound, std::string());
  }
}

void TDBSetting::findexactrecord(const std::string& keyval) {
  if (!cds) {
    seterror(dberrnodataset, "Not connected");
    return;
  }
  if (!startfind()) return;
  try {
    if (cds->Locate(settingskeycolumn, keyval, loCaseInsensitive))
      clearerror();
    else
      seterror(dberrnotfound, std::string());
  } catch (const std::exception&) {
    seterror(dberrnotfound, std::string());
  }
}

// Moves to the closest position and reports success even when the key there differs, so a caller
// that needs equality must read the row and compare. It searches the rows as they are, without
// startfind.
void TDBSetting::findnearest(const std::string& keyval) {
  if (!cds) {
    seterror(dberrnodataset, std::string());
    return;
  }
  try {
    if (keyval.empty()) {
      cds->First();
    } else {
      cds->FindNearest({keyval});
    }
    clearerror();
  } catch (const std::exception&) {
    seterror(dberrnotfound, std::string());
  }
}

void TDBSetting::firstrecord() {
  if (!cds) {
    seterror(dberrnodataset, std::string());
    return;
  }
  clearerror();
  cds->First();
}

void TDBSetting::lastrecord() {
  if (cds) cds->Last();
}

void TDBSetting::nextrecord() {
  if (!cds) {
    seterror(dberrnodataset, std::string());
    return;
  }
  try {
    // A move that reaches the end reports it at once, so a read loop reads
    // the last row once.
    if (!cds->Eof()) {
      cds->Next();
      if (!cds->Eof()) {
        clearerror();
        return;
      }
    }
    // Once the end is reported the cursor goes back to the first row, so the dataset is left on a
    // row and not past the last one.
    seterror(dberreof, "End of file");
    cds->First();
  } catch (const std::exception& e) {
    seterror(dberreof, e.what());
  }
}

void TDBSetting::prevrecord() {
  if (!cds) {
    seterror(dberrnodataset, std::string());
    return;
  }
  try {
    if (cds->Bof()) {
      seterror(dberrbof, "Start of file");
      cds->Last();
      return;
    }
    cds->Prior();
    clearerror();
  } catch (const std::exception& e) {
    seterror(dberrbof, e.what());
  }
}

void TDBSetting::refresh() {
  if (!cds) {
    seterror(dberrnodataset, "Not connected");
    return;
  }
  try {
    clearerror();
    cds->Refresh();
  } catch (const std::exception& e) {
    seterror(dberrrefresh, e.what());
  }
}

void TDBSetting::flush() { flush(applyanswer::caller); }

bool TDBSetting::flush(applyanswer how) {
  if (!cds) return false;
  int dropped = 0;
  try {
    // Changes wait until they outnumber flushcount. At 0 the first one is sent; at 5, five stay
    // pending and the sixth sends them all. A call that sends nothing for this reason counts no
    // drops.
    if (cds->ChangeCount() > flushcount) {
      // The -1 sets no limit on errors, so one refused change does not stop the others; the result
      // is the number refused.
      const int refused = cds->ApplyUpdates(-1);
      if (refused > 0) {
        // A change the server refused is a failure the caller hears about; it
        // is dropped so that the rows match the server again.
        const std::string reason = cds->ApplyError();
        dropped = refused;
        cds->CancelUpdates();
        seterror(dberrflush, inttostrsafe(refused) + " change(s) refused by the server" +
                                 (reason.empty() ? std::string() : ": " + reason));
      }
    }
  } catch (const std::exception& e) {
    seterror(dberrflush, e.what());
    // What a failed apply left pending is dropped too: a change reported
    // not made must not go with a later flush.
    try {
      if (cds->Active()) {
        dropped = cds->ChangeCount();
        cds->CancelUpdates();
      }
    } catch (const std::exception&) {
      // The dataset holds nothing that could be sent.
    }
    // A failure that left nothing to count still has to count as a drop, or the method would
    // return true after an exception.
    if (dropped == 0) dropped = 1;
  }
  // An apply made aside has no caller waiting for its answer, so the loss is stored for a later
  // flush that does have one.
  if (dropped > 0 && how == applyanswer::aside) keepdrops(*this, dropped, perrmess);
  if (how != applyanswer::caller) return dropped == 0;
  return answercaller(*this, *cds, dropped == 0);
}

// Counts the rows the dataset holds, which after selectsetting with a key is not the size of the
// table.
int TDBSetting::numberofrecords() const { return cds && cds->Active() ? cds->RecordCount() : 0; }

std::string TDBSetting::MakeIndexname(const std::string& afieldname) { return makeindexname(afieldname); }

bool TDBSetting::AddIndex(const std::string& afieldname) { return cds && addclientindex(*cds, afieldname); }

bool TDBSetting::SetIndex(const std::string& afieldname) {
  if (!cds) return false;
  // Read before AddIndex runs, so that it names the index in use until now.
  LastIndex = cds->IndexName();
  return AddIndex(afieldname);
}

// Pending changes are applied before the close, which would discard them with the old rows.
// Afterwards the finds see only the selected row until the dataset is opened on more. An unbound
// dataset or wrapper, or an exception, gives false.
bool TDBSetting::selectsetting(const std::string& key) {
  if (!cds || !sqlds) return false;
  std::string sql = "SELECT * FROM `settings`";
  if (!key.empty()) sql += " WHERE " + quoteidentifier(settingskeycolumn) + " = " + sqlliteral(cds, key);
  try {
    applybeforeselection(*this);
    sqlds->closecds(*cds);
    sqlds->setsql(sql);
    return sqlds->opencds(*cds);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace brevanth
