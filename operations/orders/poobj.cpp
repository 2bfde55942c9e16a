/*
 * Opens, flushes and closes the purchase-order tables, keeps this object's log and translates
 * order status letters. The table objects belong to zydataapp; this object holds flags saying
 * which of them opened, so they must be set and cleared together with the tables. OpenPO comes
 * before any work on the tables and ClosePO ends it, while the log exists from construction to
 * destruction.
 */
#include "operations/orders/poobj.h"

#include <exception>
#include <functional>

#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/processes.h"
#include "foundation/qvrlog.h"
#include "operations/common/commondata.h"
#include "operations/common/opentable.h"
#include "operations/common/zyglobals.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "recordtables/jardatabase.h"
#include "recordtables/tables/poheader.h"
#include "recordtables/tables/poitem.h"
#include "recordtables/tables/posupplier.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

constexpr int kLogDays = 21;
constexpr int kLogLevel = 99;

struct tstatus {
  char32_t letter;
  const char* text;
};
constexpr tstatus kStatuses[] = {{U'A', "Open"}, {U'C', "Printed"}, {U'E', "Ordered"}, {U'T', "Part."}, {U'X', "Closed"}};

// The session's folder is used only when every link to it exists and it is not empty, since the
// object may be made before there is a session.
std::string logfolder() {
  if (zyorderdata && zyorderdata->dataobj && !zyorderdata->dataobj->options.logfolder.empty())
    return addtrailingdelimiter(zyorderdata->dataobj->options.logfolder, '/');
  return addtrailingdelimiter(zyfilesfolder, '/');
}

}  // namespace

tPOObj::tPOObj(zydataapp* owner) : callingobj(owner) {
  Linesperpage = zycommondata.Wholesalelinesperpage == 0 ? 30 : zycommondata.Wholesalelinesperpage;
  logname_ = logfolder() + todaydd() + "_" + getprocessidstr() + ".POlog";
  fLog = std::make_unique<TQVRLog>(logname_, kLogDays);
  fLog->setLogDate(true);
}

// An exception leaving a destructor would end the program, so a log that cannot be written is
// given up quietly.
tPOObj::~tPOObj() {
  try {
    if (Uselogging) {
      fLog->LogMessage("Closed", kLogLevel);
      fLog->FlushLog();
    }
    fLog->Free();
  } catch (const std::exception&) {
    Uselogging = false;
  }
}

// The owner may be null; the global application then stands in, and that may be null too, so
// callers test the result.
zydataapp* tPOObj::app() const { return callingobj ? callingobj : zyapp; }

void tPOObj::report(const std::string& message) {
  if (zydataapp* a = app()) a->addopenlog(message);
}

void tPOObj::OpenPO(const std::string& userid) {
  OperatorID = userid;
  zydataapp* a = app();
  if (!a || !a->dbobj) {
    if (a) a->addopenlog("Open failed po_header: the business database is not open");
    return;
  }
  auto log = [this](const std::string& s) { report(s); };
  POHeader = openbusinesstable(*a, a->poheaderobj, "po_header", &tzypoheader::createpoheadertable, log);
  // The other two tables are tried only once the header table is open. A missing supplier table
  // does not stop the group from counting as opened.
  if (POHeader) {
    POItem = openbusinesstable(*a, a->poitemobj, "po_item", &tzypoitem::createpoitemtable, log);
    POSupplier = openbusinesstable(*a, a->posupplierobj, "po_supplier", &tzyposupplier::createposuppliertable, log);
  }
  POOpened = POHeader && POItem;
}

void tPOObj::ClosePO() {
  zydataapp* a = app();
  if (!a) return;
  auto closeone = [](auto& field) {
    if (!field) return;
    try {
      field->close();
    } catch (const std::exception&) {
      // Closing a table whose connection is gone: the flag is cleared all the same.
    }
    // Done outside the try block, so the table object is released even when closing it throws.
    field.reset();
  };
  closeone(a->poheaderobj);
  closeone(a->poitemobj);
  closeone(a->posupplierobj);
  POHeader = POItem = POSupplier = POOpened = false;
}

bool tPOObj::flush() {
  bool stored = true;
  if (zydataapp* a = app()) {
    stored = flushbusinesstables({a->poheaderobj.get(), a->poitemobj.get(), a->posupplierobj.get()},
                                 [this](const std::string& line) { report(line); });
  }
  if (Uselogging) fLog->FlushLog();
  return stored;
}

void tPOObj::Log(const std::string& s) { fLog->LogMessage(s, kLogLevel); }

void tPOObj::Loglist(const StringList& t) { fLog->LogList(t, kLogLevel); }

void tPOObj::Savelog() {
  if (!Uselogging) fLog->FlushLog();
}

std::string tPOObj::FindPOStatus(char32_t astatus) {
  for (const tstatus& s : kStatuses)
    if (s.letter == astatus) return s.text;
  // An unknown letter is shown as itself, and FindPOStatuscode takes the first character of an
  // unknown text, so Z survives the way there and back. Known texts need the table: "Printed"
  // gives C, not P.
  return zychartext(astatus);
}

char32_t tPOObj::FindPOStatuscode(const std::string& astatusmess) {
  for (const tstatus& s : kStatuses)
    if (asciiequalnocase(astatusmess, s.text)) return s.letter;
  return getfirstchar(astatusmess);
}

int32_t tPOObj::findonorder(const std::string&, const std::string&) const { return 0; }

}  // namespace brevanth
