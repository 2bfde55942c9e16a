// TQVRDataModule: the dataset events (after open, post, update and
// reconcile errors).
#include <exception>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "orderdb/qvrdatamodule.h"
#include "orderdb/qvrdatamodule_internal.h"
#include "platform/asciicase.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/sessionloghook.h"

namespace brevanth {

namespace {

// "5.7.3" or "10.11.6-MariaDB": the first and second numbers.
void splitversion(const std::string& version, int& major, int& minor) {
  StringList parts;
  // "10.11.6-MariaDB" splits into "10", "11" and "6-MariaDB". The suffix stays in the third part,
  // which is never converted, so major is 10 and minor 11.
  splitdelimited(version, parts, '.');
  major = strtointsafe(getlistitem(parts, 0));
  minor = strtointsafe(getlistitem(parts, 1));
}

const char* updatekindname(TUpdateKind kind) {
  switch (kind) {
    case ukModify: return "Modify";
    case ukInsert: return "Insert";
    case ukDelete: return "Delete";
  }
  // A kind outside the three gives an empty word, so the log line is still written.
  return "";
}

}  // namespace

void TQVRDataModule::setorderflags(QVRDatasetdefn& wrapper, bool all) {
  StringList names;
  // The columns come with the rows; the index is a statement of its own,
  // whose failure must not leave the flags of the selection before.
  wrapper.Getfieldnames(names);
  // The DBX handler passes all as true and the Zeos handler as false, which decides how many flags
  // are refreshed.
  setorderfieldflags(names, all);
  wrapper.Checkindex();
}

// Each flag is assigned from the lookup, found or not, so a column that has disappeared turns its
// flag off. DBOrder is used without a test here; both AfterOpen handlers return early when it is
// null.
void TQVRDataModule::setorderfieldflags(const StringList& names, bool all) {
  auto has = [&names](const char* column) { return indexoftextnocase(names, column) >= 0; };
  TDBorder& o = *DBOrder;
  o.jobtrayinsql = has("JobTray");
  o.TrackDatainSQL = has("TrackData");
  o.JobDatainSQL = has("JobData");
  o.Receiveddateinsql = has("ReceivedDate");
  o.targetdaysinsql = has("TargetDays");
  o.totalnettinsql = has("TotalNett");
  o.totallistinsql = has("TotalList");
  o.totalcostinsql = has("TotalCost");
  o.totalpostinsql = has("TotalPost");
  o.suppliercodeinsql = has("SupplierCode");
  o.supplierstatusinsql = has("SupplierStatus");
  o.FrameStatusinsql = has("FrameStatus");
  o.SupplierDeliveryinSQL = has("SupplierDelivery");
  // With all false, the five flags below keep the values they had before.
  if (!all) return;
  o.StockPickedinSql = has("StockPicked");
  o.AttributesinSQL = has("Attributes");
  o.CancelledinSQL = has("Cancelled");
  o.VersioninSQL = has("Version");
  o.LastActivityinSQL = has("LastActivity");
}

// The version must be read before the provider options are chosen, since ver1 and ver2 decide
// them. Without DBOrder none of this runs, not even the version fields are filled.
void TQVRDataModule::SQLTarvemonddbAfterOpen(TDataSet& DataSet) {
  if (!DBOrder) return;
  DBProductversion = SQLConnection1.ProductVersion();
  DBProductname = SQLConnection1.ProductName();
  splitversion(DBProductversion, ver1, ver2);
  // Holds from MySQL 5.1 upwards: 5.0 fails, 5.7 passes on the minor number and 8.0 on the major.
  // The option is only added, so other provider options stay.
  if (sametextignorecase(DBProductname, "MySQL") && (ver1 > 5 || (ver1 == 5 && ver2 > 0)))
    for (TDataSetProvider* p : {&dspTarvemond, &dspSettings, &dspJobs, &dspTray, &dspTrace})
      p->Options |= poRetainServerOrder;
  setorderflags(*QVROrderds, true);
  // Marks the second column as key, so updates find their row by it; this needs a result of more
  // than two columns.
  if (DataSet.FieldCount() > 2) DataSet.Fields(1).SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
  try {
    TIndexDefs& defs = SQLTarvemonddb.IndexDefs();
    // Only the first index is examined. The flag matters later: cdsTarvemondPostError handles a
    // key violation as a duplicate only when it is true.
    DBOrder->AutoJobnumisunique = defs.Count() > 0 && (defs[0].Options & (ixUnique | ixPrimary)) != 0;
  } catch (const std::exception&) {
    // If the index list cannot be read, the number counts as not unique and the open still
    // succeeds.
    DBOrder->AutoJobnumisunique = false;
  }
}

// Unlike the DBX handler, this sets the server order option without asking for a version, and
// leaves AutoJobnumisunique as it was.
void TQVRDataModule::ZQTarvemonddbAfterOpen(TDataSet&) {
  if (!DBOrder) return;
  for (TDataSetProvider* p : {&dspTarvemond, &dspSettings, &dspJobs, &dspTray, &dspTrace})
    p->Options |= poRetainServerOrder;
  setorderflags(*QVROrderds, false);
}

void TQVRDataModule::SQLSettingsdbAfterOpen(TDataSet& DataSet) {
  if (!DBSetting) return;
  StringList names;
  QVRSettingds->Checkindex();
  QVRSettingds->Getfieldnames(names);
  // Records whether the table has the column at all, ignoring case, since databases can differ in
  // their columns.
  DBSetting->CommentinSQL = indexoftextnocase(names, "Comment") >= 0;
  // Changes reach the server keyed by the first column, whatever the table's keys.
  if (DataSet.FieldCount() > 0) DataSet.Fields(0).SetProviderFlags(pfInUpdate | pfInWhere | pfInKey);
}

void TQVRDataModule::SQLJobsdbAfterOpen(TDataSet&) {
  if (!DBJobs) return;
  StringList names;
  QVRJobsds->Checkindex();
  QVRJobsds->Getfieldnames(names);
  DBJobs->SFdatainsql = indexoftextnocase(names, "SFData") >= 0;
}

void TQVRDataModule::cdsTarvemondPostError(TDataSet& DataSet, const EDatabaseError& E, TDataAction& Action) {
  const std::string message = E.what();
  callglobalsessionlog("Post error:" + message);
  // Any other error leaves Action as the caller set it. The text must match exactly, full stop
  // included.
  if (!DBOrder || !DBOrder->AutoJobnumisunique || message != "Key violation.") return;
  Action = daFail;
  auto text = [](TDataSet& d, const char* field) {
    TField* f = d.FindField(field);
    // A missing field reads as empty text, so the comparison below works on datasets without these
    // columns.
    return f ? f->AsString() : std::string();
  };
  TDataSet* recorded = cdsTarvemond_Datasetinerror;
  if (!recorded || text(*recorded, "Autojobnum") != text(DataSet, "AutoJobnum") ||
      text(*recorded, "OrderID") != text(DataSet, "OrderId")) {
    DBOrder->duplicatefound = true;
    DBOrder->duplicatecount++;
    cdsTarvemond_Datasetinerror = &DataSet;
    // Discards all pending changes of the client dataset, not just the row that failed.
    if (cdsTarvemond.Active()) cdsTarvemond.CancelUpdates();
  }
}

// Only logs; what happens to the failed row is decided in the reconcile handler.
void TQVRDataModule::dspTarvemondUpdateError(const EDatabaseError& E, TUpdateKind UpdateKind) {
  callglobalsessionlog(std::string("Order Update error ") + updatekindname(UpdateKind) + " " +
                      inttostrsafe(E.ErrorCode()) + " " + E.what() + " " + cdsTarvemond.FileName);
}

void TQVRDataModule::cdsJobsReconcileError(TClientDataSet& DataSet, const EDatabaseError& E, TUpdateKind UpdateKind,
                                           TReconcileAction& Action) {
  callglobalsessionlog(std::string("Jobs Reconcile error ") + updatekindname(UpdateKind) + " " +
                      inttostrsafe(E.ErrorCode()) + " " + E.what() + " " + DataSet.FileName);
  // A job change that conflicts is given up whatever its kind; LastWins is consulted only for
  // orders.
  Action = raCancel;
  if (cdsJobs.Active()) cdsJobs.CancelUpdates();
}

void TQVRDataModule::cdsTarvemondReconcileError(TClientDataSet& DataSet, const EDatabaseError& E,
                                                TUpdateKind UpdateKind, TReconcileAction& Action) {
  std::string message = E.what();
  callglobalsessionlog(std::string("Reconcile error ") + updatekindname(UpdateKind) + " " +
                      inttostrsafe(E.ErrorCode()) + " " + message + " " + DataSet.FileName);
  if (DBOrder) {
    // These values come from the order record in memory, not from the row in DataSet.
    const tdborderrec& r = DBOrder->orderrec;
    callglobalsessionlog(inttostrsafe(r.AutoJobnum));
    callglobalsessionlog(r.OrderId);
    callglobalsessionlog(r.Accountno);
    callglobalsessionlog(r.Reference);
    callglobalsessionlog(inttostrsafe(r.OrderStatus) + " " + r.EnteredDate + " " + r.ReceivedDate);
  }
  // Rewritten after the original text has been logged, so that the tests below take it as a
  // duplicate. The new text names no key, so duplicateprimary becomes false.
  if (asciicontainsnocase(message, "SQL not supported")) message = "Duplicate found";
  // Unattended, an unresolved conflict cannot be put to an operator: the
  // change is cancelled, which keeps the server's row as it is.
  const TReconcileAction unattended = raCancel;
  if (DBOrder && UpdateKind == ukInsert && asciicontainsnocase(message, "Duplicate")) {
    Action = raCancel;
    DBOrder->duplicatefound = true;
    // MySQL names the key in its message: "Duplicate entry '7' for key 'PRIMARY'" sets the flag,
    // while a clash on a key named "OrderId" clears it.
    DBOrder->duplicateprimary = asciicontainsnocase(message, "PRIMARY") || asciicontainsnocase(message, "Key 1");
    DBOrder->duplicatecount++;
    if (DBOrder->duplicatecount > 100) Action = unattended;
  } else {
    // A modify that hits a duplicate sets the flags but does not raise duplicatecount, which here
    // counts inserts only.
    if (DBOrder && UpdateKind == ukModify && asciicontainsnocase(message, "Duplicate")) {
      DBOrder->duplicatefound = true;
      DBOrder->duplicateprimary = asciicontainsnocase(message, "PRIMARY") || asciicontainsnocase(message, "Key 1");
    }
    // With LastWins a modify is answered with raCorrect, even after a duplicate; a delete or a
    // failed insert is cancelled regardless of LastWins.
    Action = (UpdateKind == ukModify && LastWins) ? raCorrect : unattended;
  }
  // After raCorrect the pending changes must stay, so they are dropped only when the change was
  // given up.
  if ((Action == raAbort || Action == raCancel) && cdsTarvemond.Active()) cdsTarvemond.CancelUpdates();
}

}  // namespace brevanth
