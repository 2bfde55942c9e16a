// Recording a safety-eyewear order: the order and jobs rows, the safety row,
// the customers and the draft file.
#include <charconv>
#include <cstdio>

#include "exchange/jobdata/jobdatalist.h"
#include "exchange/jobdata/neworderrec.h"
#include "exchange/xfr/xfrreader.h"
#include "exchange/xfr/xfrtoinput.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "operations/common/serverquery.h"
#include "operations/common/zyglobals.h"
#include "operations/orders/safetyobj.h"
#include "orderdb/dbjobs.h"
#include "orderdb/dborder.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/ownfile.h"
#include "platform/paths.h"
#include "platform/sqlidentifier.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/customerdefn.h"
#include "recordtables/tables/safety.h"
#include "recordtables/tables/zytable.h"
#include "recordtables/zydataapp.h"

namespace brevanth {

namespace {

constexpr const char* kAlreadyRecorded = "This order is already recorded";

void addmessage(std::string& errmess, const std::string& text) {
  if (!errmess.empty()) errmess += "; ";
  errmess += text;
}

// The job number of a converted source order number; 0 when it is none.
int32_t wholejobnumber(const std::string& text) {
  int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end || text[0] == '-' || text[0] == '+') return 0;
  return value;
}

// The three address records a safety data list names.
struct addresses {
  customerdefn del, inv, opt;

  // True when the line set a field of one of them (names exact, case too).
  bool take(const std::string& line) {
    const std::string name = getnamepart(line);
    if (name.size() < 4) return false;
    customerdefn* record = nullptr;
    const std::string group = name.substr(0, 3);
    if (group == "Del") record = &del;
    else if (group == "Inv") record = &inv;
    else if (group == "Opt") record = &opt;
    if (!record) return false;
    const std::string field = name.substr(3);
    const std::string value = getvaluepartraw(line);
    if (field == "name") record->name = value;
    else if (field == "Add1") record->address1 = value;
    else if (field == "Add2") record->address2 = value;
    else if (field == "Add3") record->town = value;
    else if (field == "zip") record->postcode = value;
    else if (field == "tele") record->telephone = value;
    else if (field == "cusno") record->account = value;
    else return false;
    return true;
  }
};

bool iszeroamount(const StringList& list, const char* name) {
  std::string value;
  findnamevalue(list, name, value);
  return strtofloatsafe(trimstr(value)) == 0;
}

// The order file's other lines, as they came, under a name no other
// recording uses at the same time; empty, with `why`, when none was written.
std::string savetemporaryxfr(const StringList& xfrlist, std::string& why) {
  std::string error;
  OwnFile file = CreateOwnFile(getlocalfolder() + "__tmp" + getyymmdd(Now()) + nowhhmmss(false), ".xfr", &error);
  if (!file.is_open()) {
    why = "Cannot create the temporary order file: " + error;
    return {};
  }
  const std::string name = file.name();
  std::string bytes;
  for (const std::string& line : xfrlist) bytes += line + "\r\n";
  const bool written = WriteAll(file.fd(), bytes);
  const bool closed = file.Close();
  if (written && closed) return name;
  std::remove(name.c_str());
  why = "Cannot write the temporary order file " + name;
  return {};
}

// Each address with an account into the customer table: new accounts whole,
// known ones their name and address, each read from the server first (another
// program may have added or changed it). The shared table object's rows are
// loaded again afterwards: the rest of the program looks customers up in them.
void savecustomers(const addresses& a, std::string& errmess) {
  tzycustomer* c = zycustomerobj();
  const customerdefn* records[] = {&a.del, &a.inv, &a.opt};
  bool any = false;
  for (const customerdefn* r : records) any = any || !r->account.empty();
  if (!any) return;
  if (!c) {
    addmessage(errmess, "The customer table is not open: no customer stored");
    return;
  }
  for (const customerdefn* r : records) {
    if (r->account.empty()) continue;
    if (!runonserver(*c, "select * from " + quoteidentifier(c->tablename) + " where `Account` = " +
                             zysqlliteral(r->account))) {
      addmessage(errmess, "Customer " + r->account + " not read: " + zylayererror());
      continue;
    }
    const bool known = c->numberofrecords() > 0 && c->gotofirst() && c->readdata();
    if (!known) {
      c->cleardata();
      c->d.account = r->account;
    }
    c->d.name = r->name;
    c->d.address1 = r->address1;
    c->d.address2 = r->address2;
    c->d.town = r->town;
    c->d.postcode = r->postcode;
    c->d.telephone = r->telephone;
    bool stored = c->setupdatemode(known);
    if (stored) {
      c->loadfields();
      stored = zywritenow(*c);
    }
    if (!stored) addmessage(errmess, "Customer " + r->account + " not stored: " + zylayererror());
  }
  if (!c->forceflush()) addmessage(errmess, "Customers not stored: " + zylayererror());
  if (!c->reload()) addmessage(errmess, "The customer table could not be read again: " + zylayererror());
}

}  // namespace

void tSafetyObj::writesafety(const StringList& safetydatalist, const StringList& xfrlist, bool isxfr,
                             std::string& errmess) {
  errmess.clear();
  if (QuoraxAddMode) {
    recordorder(safetydatalist, errmess);
    return;
  }
  std::string tmpname;
  if (isxfr) {
    if (!zyorderdata) {
      errmess = "No order session: the safety order is not recorded";
      return;
    }
    tmpname = savetemporaryxfr(xfrlist, errmess);
    if (tmpname.empty()) return;
    StringList values;
    xfrtonamevalues(tmpname, values);
    zyorderdata->clearinputrec();
    namevaluestoinput(*zyorderdata, values);
  }
  recordorder(safetydatalist, errmess);
  if (!tmpname.empty()) std::remove(tmpname.c_str());
}

void tSafetyObj::recordorder(const StringList& safetydatalist, std::string& errmess) {
  tQVRDatadefn* s = zyorderdata;
  TQVRDataModule* m = QVRDataModule;
  if (!s || !m || !m->DBOrder || !m->DBJobs) {
    addmessage(errmess, "No order session or main database: the safety order is not recorded");
    return;
  }
  tInputdefn& inp = s->inp;
  TDBorder& order = *m->DBOrder;
  TDBJobs& jobs = *m->DBJobs;

  order.cleardborder();
  int32_t jobnum = 0;
  const bool keep = !inp.jobnum.empty();
  if (keep) {
    const std::string source = inp.jobnum;
    inp.jobnum = convertsourceordno(source);
    jobnum = wholejobnumber(inp.jobnum);
    // A job 0 would stand for every order that lacks a number.
    if (jobnum <= 0) {
      addmessage(errmess, "Source order number " + source + " gives no job number: the safety order is not recorded");
      return;
    }
  }
  if (s->Usersessiondata) s->Usersessiondata->UserAccount = inp.cusno;
  makeneworderrec(*s, order, true);
  if (keep) order.orderrec.AutoJobnum = jobnum;

  jobs.cleardbjobs();
  tdbjobsrec job;
  job.AutoJobnum = jobnum;
  job.OrderId = order.orderrec.OrderId;
  job.JobData = order.orderrec.Job_Data;
  job.TrackData = order.orderrec.Track_Data;
  order.orderrec.Job_Data.clear();
  order.orderrec.Track_Data.clear();

  bool isnew = true;
  if (keep) {
    // Written without its read, the order could be there twice.
    if (!readcame(m->Readjob(job.OrderId, "Safety1"))) {
      addmessage(errmess, "The order " + job.OrderId + " could not be looked for: " + order.Lasterror);
      return;
    }
    const tdborderrec made = order.orderrec;
    if (order.findrecord(job.OrderId)) {
      order.readrecord();
      isnew = !(order.pp && asciiequalnocase(trimstr(order.orderrec.OrderId), trimstr(job.OrderId)));
    } else if (order.searchfailed) {
      // Written now, the order could be there twice.
      addmessage(errmess, "The order " + job.OrderId + " could not be looked for: " + order.perrmess);
      return;
    }
    order.orderrec = made;
  }

  if (isnew) {
    // The order and its job data are written as one unit, so a failure
    // leaves neither and the same recording run again records the order as
    // new. A number is taken before the unit: one taken and then not used
    // leaves a gap, never a number used twice.
    if (!keep) {
      order.orderrec.AutoJobnum =
          static_cast<int32_t>(m->findnextautonum(order.orderrec.Accountno, order.orderrec.Reference, false));
      if (order.orderrec.AutoJobnum <= 0) {
        addmessage(errmess, "The order " + job.OrderId + " is not recorded: no job number could be taken");
        return;
      }
    }
    std::string failure;
    auto write = [&] {
      order.KeepJobNo = true;
      order.addrecord();
      order.KeepJobNo = false;
      if (!order.pp || !order.flush() || order.orderrec.AutoJobnum <= 0) {
        failure = "it could not be written: " + order.perrmess;
        return false;
      }
      // A jobs row that could not be looked for is neither updated nor added.
      const treadanswer jobread = jobs.readjobdataviaSQL(job.OrderId);
      if (!readcame(jobread)) {
        failure = "its job data could not be looked for: " + jobs.perrmess;
        return false;
      }
      const bool jobexists = jobread == treadanswer::found && jobs.jobsrec.OrderId == job.OrderId;
      job.AutoJobnum = order.orderrec.AutoJobnum;
      jobs.jobsrec = job;
      if (jobexists)
        jobs.updaterecord();
      else
        jobs.addrecord(order.orderrec.AutoJobnum);
      if (!jobs.pp || !jobs.flush()) {
        failure = "its job data could not be written: " + jobs.perrmess;
        return false;
      }
      return true;
    };
    std::string why;
    if (!m->writeasunit(write, why)) {
      if (failure.empty()) failure = "it could not be written: " + why;
      addmessage(errmess, "The order " + job.OrderId + " is not recorded: " + failure);
      return;
    }
  } else {
    addmessage(errmess, kAlreadyRecorded);
  }
  jobnum = order.orderrec.AutoJobnum;

  zydataapp* a = app();
  if (a && !a->SafetytableObj) OpenSafety("");
  tzysafety* t = a ? a->SafetytableObj.get() : nullptr;
  if (!t) {
    addmessage(errmess, "The safety table is not open: the safety data of job " + std::to_string(jobnum) +
                            " is not stored");
    return;
  }

  addresses where;
  StringList stored{"Orderid=" + job.OrderId};
  for (const std::string& line : safetydatalist)
    if (!where.take(line)) stored.push_back(line);

  // A row that could not be looked for is no job without one: written as
  // new it would meet the row there.
  const treadanswer row = readsafety(jobnum);
  const bool exists = row == treadanswer::found;
  const bool replaceable = exists && t->d.sent.empty() && t->d.chqno.empty();
  if (row == treadanswer::notread) {
    addmessage(errmess, "The safety data of job " + std::to_string(jobnum) +
                            " is not stored: its row in the safety table could not be read: " + zylayererror());
  } else if (!exists || replaceable) {
    safetydefn& d = t->d;
    d.clear();
    d.jobnum = jobnum;
    d.del_account = where.del.account;
    d.inv_account = where.inv.account;
    d.optician = where.opt.account;
    d.entered = getyymmdd(Now());
    // The column holds 12 characters; the whole number stays in the list.
    std::string ordno;
    findnamevalue(stored, "Ordno", ordno);
    d.refordno = Utf8Left(ordno, 12);
    d.statuscode = 0;
    if (iszeroamount(stored, "ExamB") && iszeroamount(stored, "DispB")) d.chqno = "NONE";
    std::string joined;
    for (const std::string& line : stored) joined += (joined.empty() ? "" : "|") + safedelimitedfield(line, '|');
    d.safetydata = joined;
    d.lensindex = inp.rrefindex != 0 ? inp.rrefindex : inp.lrefindex;
    bool written = t->setupdatemode(exists);
    if (written) {
      t->loadfields();
      written = zywritenow(*t);
    }
    if (!written)
      addmessage(errmess, "The safety data of job " + std::to_string(jobnum) + " is not stored: " + zylayererror());
  }
  if (!t->forceflush()) addmessage(errmess, "The safety data not stored: " + zylayererror());

  if (!QuoraxAddMode) savecustomers(where, errmess);

  if (QuoraxAddMode || MakeDraftinEDIMode) {
    StringList list;
    makejobdatalist(*s, list, false);
    const std::string draft = JoinPath(QuoraxAddfolder, std::to_string(jobnum) + "_quorax.draft");
    if (!savelisttofilelossless(list, draft)) addmessage(errmess, "The draft file " + draft + " is not written");
  }
}

}  // namespace brevanth
