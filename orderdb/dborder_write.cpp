// TDBorder: adding, updating and deleting orders, the duplicate job-number
// recovery, and the script that adds the optional columns to `orders`.
#include <exception>
#include <string>
#include <utility>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/folders.h"
#include "orderdb/dbaccess.h"
#include "orderdb/dborder.h"
#include "orderdb/ordermodule.h"
#include "orderdb/upgradescript.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/db/clientdataset.h"
#include "platform/sqlidentifier.h"
#include "recordtables/datasetdefn.h"
#include "recordtables/readstatement.h"
#include "recordtables/utf8field.h"

namespace brevanth {

namespace {

// Date text first, then time text, as stored in LastActivity. The write methods ask for it when a
// status changes or when a new row has no stamp yet.
std::string currentstamp() { return getyymmdd(Now()) + nowhhmm(false); }

// Each letter is a flag that may stand in the text once. The test keeps repeated updates of one
// order from lengthening a column that the upgrade script makes ten characters wide.
void addletter(std::string& attributes, char letter) {
  if (attributes.find(letter) == std::string::npos) attributes += letter;
}

// The optional columns and the types the upgrade script gives them. The
// totals are signed: a credit keeps a negative total.
struct newfield {
  const char* name;
  const char* type;
};
// MakeNewfieldSQL walks this table from top to bottom, so missing columns are added in this order.
// The type text goes into the ALTER TABLE statement as it stands and must be valid MySQL.
constexpr newfield kNewFields[] = {
    {"TargetDays", "SMALLINT(5) UNSIGNED NULL"},
    {"TotalList", "FLOAT"},
    {"TotalNett", "FLOAT"},
    {"TotalCost", "FLOAT"},
    {"Suppliercode", "VARCHAR(8) NULL"},
    {"SupplierStatus", "SMALLINT(5) UNSIGNED NULL"},
    {"TotalPost", "FLOAT"},
    {"FrameStatus", "CHAR(1) NULL"},
    {"StockPicked", "CHAR(1) NULL"},
    {"SupplierDelivery", "CHAR(6) NULL"},
    {"Attributes", "VARCHAR(10) NULL"},
    {"Cancelled", "VARCHAR(10) NULL"},
    {"Version", "VARCHAR(2) NULL"},
    {"Completed", "VARCHAR(10) NULL"},
    {"LastActivity", "VARCHAR(10) NULL"},
};

}  // namespace

// Widens the jump between job numbers as duplicates pile up, so a long run of taken numbers is
// left behind quickly. The step doubles at each ten passed: a count of 10 gives 1, 11 gives 2, 25
// gives 4, and 81 or more gives 256.
int TDBorder::duplicatestep(int count) {
  int step = 1;
  for (int above = 10, s = 2; above <= 80; above += 10, s *= 2)
    if (count > above) step = s;
  return step;
}

// Run at the start of every add, so that the tries and flags of an earlier order cannot shorten
// this one's retries or steer it into the primary-key branch.
void TDBorder::ClearDuplicatecount() {
  duplicatefound = false;
  duplicateprimary = false;
  duplicatecount = 0;
}

// A scrap date counts as the cancellation date only on an order that also has a version, and it
// then replaces a date already there. Status 13 is left out, so such an order keeps the
// cancellation date it came with.
void TDBorder::applyscraprule() {
  if (!orderrec.ScrapDate.empty() && !orderrec.Version.empty() && orderrec.OrderStatus != 13)
    orderrec.Cancelleddate = orderrec.ScrapDate;
}

// Only a caller that passes utf8 for a column, on a table flagged UTFTable, gets the UTF-8 writer;
// in the other cases the text goes in unconverted. The dataset must be in edit or insert mode.
void TDBorder::puttext(const char* field, const std::string& text, bool utf8) {
  TField& f = cds->FieldByName(field);
  if (utf8 && UTFTable)
    writeutf8field(f, text);
  else
    f.SetAsString(text);
}

// The setter has to match the column's width: a number above 2147483647 survives only through the
// Jobnum64 branch, since the other one narrows it to 32 bits.
void TDBorder::setjobnumcolumn(int64_t jobnum) {
  TField& f = cds->FieldByName("AutoJobnum");
  if (Jobnum64)
    f.SetAsLargeInt(jobnum);
  else
    f.SetAsInteger(static_cast<int32_t>(jobnum));
}

// Called from failure paths, so it must not throw and hide the first error. The state test limits
// it to a row still being typed; a row already posted is not touched here.
void TDBorder::cancelinsert() {
  try {
    if (cds && (cds->State() == dsInsert || cds->State() == dsEdit)) cds->Cancel();
  } catch (const std::exception&) {
    // Nothing of the row is kept either way.
  }
}

// The record into a row in edit or insert mode (loadfields, updaterecord).
void TDBorder::writeeditedrow(bool inupdate) {
  // The record changes along with the row: LastActivity, Attributes, FrameStatus, CompletedDate
  // and the cancellation date may all be different in orderrec afterwards. Exceptions are left to
  // the caller, and nothing is posted here.
  clearerror();
  applyscraprule();
  TClientDataSet& c = *cds;
  tdborderrec& r = orderrec;
  c.FieldByName("AutoJobnum").SetAsInteger(r.AutoJobnum);
  c.FieldByName("OrderId").SetAsString(r.OrderId);
  c.FieldByName("AccountNo").SetAsString(r.Accountno);
  puttext("Reference", r.Reference, true);
  TField& status = c.FieldByName("OrderStatus");
  // The comparison needs the status the row still holds, so it comes before the new one is stored.
  // A changed or NULL status replaces any stamp the record carried.
  if (LastActivityinSQL && (status.IsNull() || status.AsInteger() != r.OrderStatus)) r.LastActivity = currentstamp();
  // A received order is stored as 99 whatever lower status it has. With CheckReceived on, a
  // received date and status 40, the column gets 99 while orderrec.OrderStatus stays 40, and the
  // rules below go by that 40.
  status.SetAsInteger(CheckReceived && r.OrderStatus < 99 && !r.ReceivedDate.empty() ? 99 : r.OrderStatus);
  if (r.OrderStatus == 38) addletter(r.Attributes, '8');
  if (r.OrderStatus == 47 || r.OrderStatus == 4) addletter(r.Attributes, '9');
  // Only updaterecord passes inupdate as true; loadfields leaves this letter out. All letters must
  // be added before Attributes is written further down.
  if (inupdate && r.OrderStatus == 62) addletter(r.Attributes, 'p');
  c.FieldByName("EnteredDate").SetAsString(r.EnteredDate);
  if (Receiveddateinsql) c.FieldByName("ReceivedDate").SetAsString(r.ReceivedDate);
  if (JobDatainSQL) puttext("Jobdata", r.Job_Data, true);
  if (TrackDatainSQL) puttext("TrackData", r.Track_Data, true);
  if (jobtrayinsql) c.FieldByName("JobTray").SetAsString(r.JobTray);
  if (targetdaysinsql) c.FieldByName("TargetDays").SetAsInteger(r.TargetDays);
  if (totallistinsql) c.FieldByName("TotalList").SetAsFloat(r.Totallist);
  if (totalnettinsql) c.FieldByName("TotalNett").SetAsFloat(r.TotalNett);
  if (totalcostinsql) c.FieldByName("TotalCost").SetAsFloat(r.Totalcost);
  if (totalpostinsql) c.FieldByName("TotalPost").SetAsFloat(r.Totalpost);
  if (suppliercodeinsql) c.FieldByName("SupplierCode").SetAsString(r.Suppliercode);
  if (supplierstatusinsql) {
    TField& f = c.FieldByName("SupplierStatus");
    // Unlike the order status above, a changed supplier status fills the stamp only when it is
    // empty, so a stamp just made or supplied by the caller stays.
    if (f.IsNull() || f.AsInteger() != r.SupplierStatus) {
      if (r.LastActivity.empty()) r.LastActivity = currentstamp();
      f.SetAsInteger(r.SupplierStatus);
    }
  }
  if (FrameStatusinsql) {
    const int s = r.OrderStatus;
    // The flag ends by itself once the order reaches 34, 35, 51 to 60, or 89 and above. At status
    // 50 a set flag is still stored as T; at 51 it is cleared in the record and stored as F.
    if (r.FrameStatus && (s == 34 || s == 35 || (s >= 51 && s <= 60) || s >= 89)) r.FrameStatus = false;
    c.FieldByName("FrameStatus").SetAsString(r.FrameStatus ? "T" : "F");
  }
  if (StockPickedinSql) c.FieldByName("StockPicked").SetAsString(r.StockPicked ? "T" : "F");
  if (SupplierDeliveryinSQL) c.FieldByName("SupplierDelivery").SetAsString(r.SupplierDelivery);
  if (AttributesinSQL) c.FieldByName("Attributes").SetAsString(r.Attributes);
  // A table without the Cancelled column keeps the cancellation date of a status 13 order in
  // ReceivedDate. This must follow the normal write of ReceivedDate, which has just stored the
  // empty text there.
  if (CancelledinSQL) {
    c.FieldByName("Cancelled").SetAsString(r.Cancelleddate);
  } else if (r.OrderStatus == 13 && r.ReceivedDate.empty() && !r.Cancelleddate.empty() && Receiveddateinsql) {
    c.FieldByName("ReceivedDate").SetAsString(r.Cancelleddate);
  }
  if (VersioninSQL) c.FieldByName("Version").SetAsString(r.Version);
  if (CompletedinSQL) {
    // An order received without a completion date counts as completed on the day it was received;
    // the first ten characters of the received text are taken because the Completed column holds
    // no more.
    if (r.CompletedDate.empty() && !r.ReceivedDate.empty()) r.CompletedDate = Utf8Left(r.ReceivedDate, 10);
    c.FieldByName("Completed").SetAsString(r.CompletedDate);
  }
  // Written last because both status checks above may still have set the stamp.
  if (LastActivityinSQL) c.FieldByName("LastActivity").SetAsString(r.LastActivity);
}

// The record into a newly appended row.
void TDBorder::writenewrow(StringList& errlist) {
  // Fills all columns but AutoJobnum, which the caller sets beforehand with setjobnumcolumn. It
  // serves the first attempt and every retry in handleduplicate, since a cancelled row takes its
  // values with it. Text that finds no column is reported under Nextjobno, which still equals the
  // row's own number at this point.
  applyscraprule();
  TClientDataSet& c = *cds;
  tdborderrec& r = orderrec;
  c.FieldByName("OrderId").SetAsString(r.OrderId);
  c.FieldByName("AccountNo").SetAsString(r.Accountno);
  puttext("Reference", r.Reference, true);
  // A received date present leaves the status to the table's default.
  if (!CheckReceived || r.OrderStatus >= 99 || r.ReceivedDate.empty())
    c.FieldByName("OrderStatus").SetAsInteger(r.OrderStatus);
  c.FieldByName("EnteredDate").SetAsString(r.EnteredDate);
  if (TField* f = c.FindField("ReceivedDate")) f->SetAsString(r.ReceivedDate);
  // Job data and tracking text go where the selection has their columns;
  // a header selection without them would lose them, which the log says.
  if (c.FindField("JobData"))
    puttext("Jobdata", r.Job_Data, true);
  else if (!r.Job_Data.empty())
    errlist.push_back("Error Job data lost:" + int64tostrsafe(Nextjobno) + " " + r.Job_Data);
  if (c.FindField("TrackData"))
    puttext("TrackData", r.Track_Data, true);
  else if (!r.Track_Data.empty())
    errlist.push_back("Error Track data lost:" + int64tostrsafe(Nextjobno) + " " + r.Track_Data);
  if (TField* f = c.FindField("JobTray")) f->SetAsString(r.JobTray);
  if (targetdaysinsql) c.FieldByName("TargetDays").SetAsInteger(r.TargetDays);
  if (!c.FindField("TotalPost") && r.Totalpost != 0) {
    r.Totallist += r.Totalpost;
    r.TotalNett += r.Totalpost;
    r.Totalcost += r.Totalpost;
  }
  if (totallistinsql) c.FieldByName("TotalList").SetAsFloat(r.Totallist);
  if (totalnettinsql) c.FieldByName("TotalNett").SetAsFloat(r.TotalNett);
  if (totalcostinsql) c.FieldByName("TotalCost").SetAsFloat(r.Totalcost);
  if (totalpostinsql) c.FieldByName("TotalPost").SetAsFloat(r.Totalpost);
  if (suppliercodeinsql) c.FieldByName("SupplierCode").SetAsString(r.Suppliercode);
  if (supplierstatusinsql) c.FieldByName("SupplierStatus").SetAsInteger(r.SupplierStatus);
  if (FrameStatusinsql) c.FieldByName("FrameStatus").SetAsString(r.FrameStatus ? "T" : "F");
  if (StockPickedinSql) c.FieldByName("StockPicked").SetAsString(r.StockPicked ? "T" : "F");
  if (SupplierDeliveryinSQL) c.FieldByName("SupplierDelivery").SetAsString(r.SupplierDelivery);
  if (AttributesinSQL) c.FieldByName("Attributes").SetAsString(r.Attributes);
  if (CancelledinSQL) {
    c.FieldByName("Cancelled").SetAsString(r.Cancelleddate);
  } else if (!r.Cancelleddate.empty() && r.ReceivedDate.empty() && r.OrderStatus == 13) {
    if (TField* f = c.FindField("ReceivedDate")) f->SetAsString(r.Cancelleddate);
  }
  if (VersioninSQL) c.FieldByName("Version").SetAsString(r.Version);
  if (CompletedinSQL) {
    if (r.CompletedDate.empty() && !r.ReceivedDate.empty()) r.CompletedDate = Utf8Left(r.ReceivedDate, 10);
    c.FieldByName("Completed").SetAsString(r.CompletedDate);
  }
  if (LastActivityinSQL) {
    // A stamp already in the record, such as one copied from another order, is kept; only an empty
    // one is filled with the present moment.
    if (r.LastActivity.empty()) r.LastActivity = currentstamp();
    c.FieldByName("LastActivity").SetAsString(r.LastActivity);
  }
}

// For callers that want no progress lines. The outcome is still left in pp, pperr and perrmess.
void TDBorder::addrecord() {
  StringList errlist;
  addrecord(errlist);
}

// Runs in stages: get a job number, append and fill a row, then post and apply it until it is
// accepted or given up. Once a dataset is bound, the lines in errlist go to the log and the list
// comes back empty; without one it returns holding the code 10.
void TDBorder::addrecord(StringList& errlist) {
  clearerror();
  ClearDuplicatecount();
  int tries = 0;
  if (!cds) {
    seterror(dberrnodataset, std::string());
    errlist.push_back("10");
    return;
  }
  tordermodule* m = module();
  auto logandclear = [&] {
    for (const std::string& line : errlist) log(line);
    errlist.clear();
  };
  // Looking for a number can run other SQL through the same wrapper. The statement in force now is
  // kept so that the end of the method can compare and restore the selection.
  const std::string remembered = sqlds ? sqlds->Lastsql : std::string();
  // A kept number is used as it is, without asking the module. The request holds for one add:
  // KeepJobNo is cleared below whichever branch ran, so the next order gets a fresh number.
  if (KeepJobNo && orderrec.AutoJobnum > 0) {
    errlist.push_back("Retain Job No:" + orderrec.getjobnum() + " " + orderrec.Accountno + " " + orderrec.Reference);
    Nextjobno = orderrec.AutoJobnum;
  } else {
    Nextjobno = m ? m->findnextautonum(orderrec.Accountno, orderrec.Reference, false) : 0;
    errlist.push_back("Job:" + int64tostrsafe(Nextjobno));
  }
  KeepJobNo = false;
  if (Nextjobno <= 0) {
    // Without a number the order is not written at all.
    seterror(dberradd, "No job number could be allocated");
    logandclear();
    // Each exit from here on sets the increment back to 1, because handleduplicate may have raised
    // it and the module is shared with later adds.
    if (m) m->NextNuminc = 1;
    return;
  }
  try {
    try {
      cds->Append();
    } catch (const std::exception&) {
      // Writing the fields below reports what is wrong.
    }
    orderrec.AutoJobnum = static_cast<int32_t>(Nextjobno);
    setjobnumcolumn(Nextjobno);
    writenewrow(errlist);
  } catch (const std::exception& e) {
    seterror(dberradd, e.what());
    cancelinsert();
    logandclear();
    if (m) m->NextNuminc = 1;
    return;
  }
  ++Nextjobno;

  bool done = true;
  // One pass is one attempt. The loop repeats only when handleduplicate has set done to false,
  // which means that a new row with a new number is waiting to be posted.
  do {
    done = true;
    try {
      cds->Post();
      // With flushcount at 0 the row goes to the server at once, so a number taken there shows up
      // while it can still be replaced. With another value the row stays pending and this add ends
      // after the post.
      if (flushcount == 0) flush(applyanswer::write);
      if (duplicatefound) handleduplicate(errlist, done);
    } catch (const std::exception& e) {
      const std::string message = e.what();
      // This is the dataset's own check against the rows it holds, recognised by the exact message
      // text. The variable tries bounds it: the first and second violations get a new number, the
      // third is reported as a failed add.
      if (message == "Key violation." && AutoJobnumisunique && ++tries < 3) {
        duplicatefound = true;
        handleduplicate(errlist, done);
      } else {
        log("Error:" + message + "   " + booltotruefalse(cds->Active()));
        seterror(dberradd, message);
        cancelinsert();
      }
    }
    logandclear();
  } while (!done);

  if (m) m->NextNuminc = 1;
  // Puts back the selection the caller was working with if the number search or a retry left
  // another statement behind.
  if (sqlds && sqlds->Lastsql != remembered) {
    log("SQL difference:" + sqlds->Lastsql + "   " + remembered);
    if (m) m->RunSQLRequest(remembered);
  }
}

// Prepares the next attempt for addrecord's loop: drops the refused row, gets another number and
// fills a new row, leaving done false. When it gives up, done is true and the error fields say
// why.
void TDBorder::handleduplicate(StringList& errlist, bool& done) {
  errlist.push_back("Duplicate found");
  // A duplicate of the table's primary key is not a job number taken twice:
  // a new number would not help. The add ends with the failed apply's code.
  if (duplicateprimary) {
    seterror(pp ? dberrflush : pperr, "Duplicate order key " + orderrec.OrderId);
    return;
  }
  // The ceiling on retries. Without it a table whose numbers are all taken would keep the loop
  // going for good.
  if (duplicatecount > kMaxDuplicateTries) {
    seterror(dberradd, "Duplicate job numbers: no free number after " + inttostrsafe(duplicatecount) + " tries");
    cancelinsert();
    duplicatefound = duplicateprimary = false;
    return;
  }
  tordermodule* m = module();
  try {
    done = false;
    // A row whose post was refused is still in insert mode and must go before another is appended.
    // The error of the failed attempt is cleared too, so that a successful retry ends with pp
    // true.
    cancelinsert();
    cds->Append();
    clearerror();
    const int step = duplicatestep(duplicatecount);
    // The step has to be on the module before findnextautonum is called below. At a duplicate
    // count of 35, for instance, it is 8.
    if (m) m->NextNuminc = step;
    errlist.push_back(inttostrpadded6(duplicatecount) + inttostrpadded6(step));
    if (!m) throw EDatabaseError("No database module for a new job number");
    if (duplicatecount == 2) {
      // The counter may lag behind the table: the next number comes from its maximum.
      TDBorder& owner = m->ordertable() ? *m->ordertable() : *this;
      // The search may read rows into the table object's record. When that object is this one, the
      // record is the order being added, so it is saved before the call and put back after it.
      const tdborderrec kept = owner.orderrec;
      Nextjobno = m->findnextautonum(orderrec.Accountno, orderrec.Reference, true);
      owner.orderrec = kept;
    } else {
      Nextjobno = m->findnextautonum(orderrec.Accountno, orderrec.Reference, false);
    }
    if (Nextjobno <= 0) throw EDatabaseError("No job number could be allocated");
    errlist.push_back("Nexjobno=" + int64tostrsafe(Nextjobno));
    orderrec.AutoJobnum = static_cast<int32_t>(Nextjobno);
    setjobnumcolumn(Nextjobno);
    errlist.push_back("Repeat:" + int64tostrsafe(Nextjobno));
    // Cleared before the loop posts again; a flag left standing would make the next pass treat an
    // accepted row as another duplicate.
    duplicatefound = duplicateprimary = false;
    writenewrow(errlist);
  } catch (const std::exception& e) {
    errlist.push_back(std::string("Handle duplicate:") + e.what());
    duplicatefound = duplicateprimary = false;
    // The add ends here, and says so.
    done = true;
    seterror(dberradd, std::string("Handle duplicate:") + e.what());
    cancelinsert();
  }
}

// Writes orderrec into the row the dataset stands on, so the caller must have found that row
// first. Failures end as dberrupdate with the dataset's or server's message.
void TDBorder::updaterecord() {
  if (!cds) {
    seterror(dberrnodataset, std::string());
    return;
  }
  try {
    clearerror();
    applyscraprule();
    cds->Edit();
    writeeditedrow(true);
    cds->Post();
    // Only a flushcount of 0 sends the change now. Otherwise the posted row waits in the dataset
    // for a later flush, and success here means only that it was accepted locally.
    if (flushcount == 0) flush(applyanswer::write);
  } catch (const std::exception& e) {
    const std::string message = e.what();
    reporterror("Error:" + message + "  0");
    seterror(dberrupdate, message);
    // The row is not written, now or with a later post.
    cancelinsert();
    if (nameslostconnection(message) && sqlds) {
      // The update's failure is the answer; the wrapper logs the steps of a
      // link that cannot be had. A dataset it opens again holds the server's
      // rows; one it could not open fails the finds as searches that could
      // not be made until the module's next read opens it.
      // Changes of a batch still pending are not dropped unasked.
      applybeforeselection(*this);
      sqlds->closecds(*cds);
      (void)sqlds->resetconnection();
      (void)sqlds->opencds(*cds);
    }
  }
}

// For a caller that has put the row in edit or insert mode and will post it. The argument is
// neither read nor set, and failures arrive as exceptions, not as codes.
void TDBorder::loadfields(int&) { writeeditedrow(false); }

// Removes the current row from the client dataset only. The deletion stays among the pending
// changes until a flush applies it.
void TDBorder::deleterecord() {
  if (!cds) {
    seterror(dberrnodataset, std::string());
    return;
  }
  try {
    clearerror();
    cds->Delete();
  } catch (const std::exception& e) {
    seterror(dberrdelete, e.what());
  }
}

// Writes one ALTER TABLE line for each optional column the bound dataset does not have; with no
// dataset bound, all 15 are listed. The USE line comes first so that the statements reach the
// right database. An empty filename is filled in for the caller, and a given one is kept.
void TDBorder::MakeNewfieldSQL(const std::string& folder, std::string& filename) {
  StringList script{"USE " + quoteidentifier(databasename) + ";"};
  for (const newfield& f : kNewFields)
    if (!cds || !cds->FindField(f.name))
      script.push_back("ALTER TABLE `orders` ADD " + quoteidentifier(f.name) + " " + f.type + ";");
  if (filename.empty()) filename = addtrailingdelimiter(folder, '\\') + "Orders_Newfields.SQL";
  saveandrunupgradescript(module(), script, filename, [this](const std::string& s) { reporterror(s); });
}

}  // namespace brevanth
