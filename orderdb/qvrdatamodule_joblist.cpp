// TQVRDataModule: job list texts. One job is an order row with its jobs row
// written one field per line, opened by "<NEWJOB>"; the job data, tracking,
// price and comment blocks may span lines and each ends with "-)(-".
//
// A block read back joins its lines with CR LF between them, so a text
// written and read again is the text that was written (a block made of
// lines that end in CR LF reads back the same lines).
//
// A value is never read as the list's structure: a line of a value that is a
// marker, or a marker behind backslashes, is written with one more backslash
// in front and read with one less, so lists written before read as they stand;
// a line break in a one-line field is written as a blank. An import touches
// only the orders its records name, each only when the record's order key is
// of the record's own account.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/listfiles.h"
#include "orderdb/dborder.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

constexpr const char* kNewJob = "<NEWJOB>";
constexpr const char* kEndBlock = "-)(-";
constexpr int kTailLines = 15;
constexpr char kEscape = '\\';

// A marker with any number of backslashes in front (none included).
bool markerform(std::string_view line) {
  const size_t start = line.find_first_not_of(kEscape);
  if (start == std::string_view::npos) return false;
  line.remove_prefix(start);
  return line == kNewJob || line == kEndBlock;
}

// Each line of `text` changed by `change`, the line breaks kept as they are.
template <class Change>
std::string eachline(std::string_view text, Change change) {
  std::string out;
  out.reserve(text.size() + 1);
  size_t pos = 0;
  while (true) {
    const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    change(text.substr(pos, end - pos), out);
    if (end == text.size()) return out;
    out += text[end];
    pos = end + 1;
  }
}

std::string escapedlines(std::string_view text) {
  return eachline(text, [](std::string_view line, std::string& out) {
    if (markerform(line)) out += kEscape;
    out += line;
  });
}

std::string unescapedlines(std::string_view text) {
  return eachline(text, [](std::string_view line, std::string& out) {
    if (!line.empty() && line.front() == kEscape && markerform(line)) line.remove_prefix(1);
    out += line;
  });
}

// A one-line field: every line break (CR LF, CR or LF) one blank.
std::string fieldline(std::string_view value) {
  std::string line;
  line.reserve(value.size());
  for (size_t k = 0; k < value.size(); ++k) {
    if (value[k] == '\r' || value[k] == '\n') {
      line += ' ';
      if (value[k] == '\r' && k + 1 < value.size() && value[k + 1] == '\n') ++k;
    } else {
      line += value[k];
    }
  }
  return escapedlines(line);
}

// The value of item `index`, empty outside the list.
std::string item(const StringList& list, size_t index) {
  return index < list.size() ? unescapedlines(list[index]) : std::string();
}

// The lines from `i` up to a "-)(-" line (consumed) or the end of the list.
std::string readblock(const StringList& list, size_t& i) {
  std::string text;
  bool first = true;
  for (; i < list.size(); ++i) {
    if (list[i] == kEndBlock) {
      ++i;
      break;
    }
    if (!first) text += "\r\n";
    text += unescapedlines(list[i]);
    first = false;
  }
  return text;
}

struct jobblocks {
  std::string jobdata, trackdata, pricedata, commentdata;
};

jobblocks readblocks(const StringList& list, size_t& i) {
  jobblocks b;
  b.jobdata = readblock(list, i);
  b.trackdata = readblock(list, i);
  b.pricedata = readblock(list, i);
  b.commentdata = readblock(list, i);
  return b;
}

// One record of an import file, its lines read as values.
struct importrecord {
  StringList head;  // the "<NEWJOB>" line's eight header lines
  jobblocks blocks;
  StringList tails;
  // Header line k (1 the job number .. 8 the tray) and tail line k, empty when missing.
  std::string header(int k) const { return getlistitem(head, k - 1); }
  std::string tail(int k) const { return getlistitem(tails, k); }
};

// The record whose "<NEWJOB>" line is at `i`: its header, its blocks and its
// tail up to a "-)(-" or "<NEWJOB>" line or the end; `i` moves past it.
importrecord readimportrecord(const StringList& lines, size_t& i) {
  importrecord r;
  for (size_t k = 1; k <= 8; ++k) r.head.push_back(item(lines, i + k));
  i += 9;
  r.blocks = readblocks(lines, i);
  for (; i < lines.size() && lines[i] != kEndBlock && lines[i] != kNewJob; ++i)
    r.tails.push_back(unescapedlines(lines[i]));
  return r;
}

// An order key names an order of the account only when it starts with the
// account as keys are made (upper-cased, 10 characters).
bool keyofaccount(const std::string& orderid, const std::string& account) {
  return orderkeymatches(uppercasestr(orderid), account);
}

struct pricetotals {
  double list = 0, nett = 0, post = 0, cost = 0;
};

// Price lines code:description:quantity:list:discount:nett:price list:eye:cost;
// the eye marker "P" (or none, with "Post" in the description) is postage.
pricetotals totalsofpricelines(const std::string& pricedata) {
  pricetotals t;
  StringList lines;
  splitdelimited(pricedata, lines, '|');
  for (const std::string& line : lines) {
    StringList f;
    splitdelimited(line, f, ':');
    if (f.size() <= 1) continue;
    const int q = std::abs(strtointsafe(getlistitem(f, 2)));
    const std::string marker = getlistitem(f, 7);
    const bool postage = marker == "P" || (marker.empty() && asciicontainsnocase(getlistitem(f, 1), "Post"));
    const double nett = strtofloatsafe(getlistitem(f, 5));
    t.list += q * strtofloatsafe(getlistitem(f, 3));
    t.nett += nett;
    if (postage)
      t.post += nett;
    else
      t.cost += strtofloatsafe(getlistitem(f, 8));
  }
  // A credit keeps its sign in the list total too.
  if (t.nett < 0 && t.list > 0) t.list = -t.list;
  return t;
}

}  // namespace

void TQVRDataModule::Addcurrentjobtojoblist(StringList& joblist) {
  if (!DBOrder) return;
  const tdborderrec& o = DBOrder->orderrec;
  const tdbjobsrec j = DBJobs ? DBJobs->jobsrec : tdbjobsrec();
  joblist.push_back(kNewJob);
  for (const std::string& field : {inttostrsafe(o.AutoJobnum), o.OrderId, o.Accountno, o.Reference,
                                   inttostrsafe(o.OrderStatus), o.EnteredDate, o.ReceivedDate, o.JobTray})
    joblist.push_back(fieldline(field));
  for (const std::string* block : {&j.JobData, &j.TrackData, &j.PriceData, &j.CommentData}) {
    joblist.push_back(escapedlines(*block));
    joblist.push_back(kEndBlock);
  }
  for (const std::string& field :
       {inttostrsafe(o.TargetDays), floattostr2dp(o.Totallist), floattostr2dp(o.TotalNett),
        floattostr2dp(o.Totalcost), o.Suppliercode, inttostrsafe(o.SupplierStatus), j.SFData,
        booltotruefalse(o.FrameStatus), booltotruefalse(o.StockPicked), o.SupplierDelivery, o.Attributes,
        o.Version, o.CompletedDate, o.LastActivity, o.Cancelleddate})
    joblist.push_back(fieldline(field));
}

void TQVRDataModule::ReadImportfile(const StringList& joblist) {
  if (!DBOrder || !DBJobs) return;
  tdborderrec& o = DBOrder->orderrec;
  tdbjobsrec& j = DBJobs->jobsrec;
  size_t i = 0;
  while (i < joblist.size()) {
    if (joblist[i] == kNewJob) {
      o.setjobnum(item(joblist, i + 1));
      o.OrderId = item(joblist, i + 2);
      o.Accountno = item(joblist, i + 3);
      o.Reference = item(joblist, i + 4);
      o.OrderStatus = strtointsafe(item(joblist, i + 5));
      o.EnteredDate = item(joblist, i + 6);
      o.ReceivedDate = item(joblist, i + 7);
      o.JobTray = item(joblist, i + 8);
      i += 8;
    }
    DBJobs->cleardbjobs();
    ++i;
    const jobblocks b = readblocks(joblist, i);
    j.AutoJobnum = o.AutoJobnum;
    j.OrderId = o.OrderId;
    j.JobData = b.jobdata;
    j.TrackData = b.trackdata;
    j.PriceData = b.pricedata;
    j.CommentData = b.commentdata;
    auto tail = [&](size_t k) { return item(joblist, i + k); };
    o.TargetDays = strtointsafe(tail(0));
    o.Totallist = strtofloatsafe(tail(1));
    o.TotalNett = strtofloatsafe(tail(2));
    o.Totalcost = strtofloatsafe(tail(3));
    o.Suppliercode = tail(4);
    o.SupplierStatus = strtointsafe(tail(5));
    j.SFData = tail(6);
    o.FrameStatus = tail(7).substr(0, 1) == "T";
    o.StockPicked = tail(8).substr(0, 1) == "T";
    o.SupplierDelivery = tail(9);
    o.Attributes = tail(10);
    o.Version = tail(11);
    o.CompletedDate = tail(12);
    o.LastActivity = tail(13);
    o.Cancelleddate = tail(14);
    i += kTailLines;
  }
}

void TQVRDataModule::ReadfromImportfile(const std::string& Importfilename, bool allowupdate) {
  if (!DBOrder || !DBJobs) return;
  StringList lines;
  if (!loadlistfromfile(lines, Importfilename, tlistfailure::bycaller)) {
    reporterror("Import: cannot read " + Importfilename);
    return;
  }
  StringList ids;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (lines[k] != kNewJob) continue;
    const std::string orderid = item(lines, k + 2);
    if (keyofaccount(orderid, item(lines, k + 3))) ids.push_back(orderid);
  }
  // None is the usual answer for orders not yet stored. Rows that could not
  // be read are no word on which orders are there: nothing is imported, and
  // the same file imports them all once the server answers.
  if (ReadOrderIDsandJobsfromalist(ids, "Import") == treadanswer::notread) {
    reporterror("Import: no order imported: the orders could not be read: " +
                (DBOrder ? DBOrder->Lasterror : std::string()));
    return;
  }

  TDBorder& order = *DBOrder;
  TDBJobs& jobs = *DBJobs;
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i] != kNewJob) {
      ++i;
      continue;
    }
    const importrecord r = readimportrecord(lines, i);
    const std::string& orderid = r.header(2);
    if (!keyofaccount(orderid, r.header(3))) {
      reporterror("Import: order " + orderid + " skipped: its key is not of account " + r.header(3));
      continue;
    }
    order.cleardborder();
    // Only the whole key names the same order (the finder also takes a key that merely starts so).
    bool orderexists = order.findrecord(orderid);
    if (!orderexists && order.searchfailed) {
      // Added now, the order could be there twice.
      reporterror("Import: order " + orderid + " skipped: it could not be looked for: " + order.perrmess);
      continue;
    }
    if (orderexists) {
      order.readrecord();
      orderexists = order.pp && order.orderrec.OrderId == orderid;
      if (!orderexists) order.cleardborder();
    }
    tdborderrec& o = order.orderrec;
    o.setjobnum(r.header(1));
    o.OrderId = orderid;
    o.Accountno = r.header(3);
    o.Reference = r.header(4);
    o.OrderStatus = strtointsafe(r.header(5));
    o.EnteredDate = r.header(6);
    o.ReceivedDate = r.header(7);
    o.JobTray = r.header(8);
    order.KeepJobNo = true;

    jobs.cleardbjobs();
    const jobblocks& b = r.blocks;
    // A row that could not be looked for is neither updated nor added.
    const treadanswer jobread = jobs.readjobdataviaSQL(orderid);
    const bool jobexists = jobread == treadanswer::found && jobs.jobsrec.OrderId == orderid;
    const bool jobunknown = !readcame(jobread);

    const pricetotals t = totalsofpricelines(b.pricedata);
    o.Totallist = t.list;
    o.TotalNett = t.nett;
    o.Totalcost = t.cost;
    o.Totalpost = t.post;
    o.TargetDays = strtointsafe(r.tail(0));
    o.Suppliercode = r.tail(4);
    o.SupplierStatus = strtointsafe(r.tail(5));
    o.FrameStatus = strtoboolsafe(r.tail(7));
    o.StockPicked = strtoboolsafe(r.tail(8));
    o.SupplierDelivery = r.tail(9);
    o.Attributes = r.tail(10);
    o.Version = r.tail(11);
    // The order first: a job number the file lacks is allocated by the add,
    // and the jobs row then carries the order's own number.
    bool orderstored = orderexists;
    if (!orderexists) {
      order.addrecord();
      orderstored = order.pp;
      if (!orderstored) reporterror("Import: order " + orderid + " not added: " + order.perrmess);
    } else if (allowupdate) {
      order.updaterecord();
    }
    order.KeepJobNo = false;
    if (!order.flush()) {
      reporterror("Import: order " + orderid + " not stored: " + order.perrmess);
      orderstored = false;
    }

    if (orderstored && jobunknown) {
      reporterror("Import: the job data of " + orderid + " not stored: its row could not be looked for: " +
                  jobs.perrmess);
    } else if (orderstored) {
      tdbjobsrec& j = jobs.jobsrec;
      j.AutoJobnum = o.AutoJobnum;
      j.OrderId = orderid;
      j.JobData = b.jobdata;
      j.TrackData = b.trackdata;
      j.PriceData = b.pricedata;
      j.CommentData = b.commentdata;
      j.SFData = r.tail(6);
      if (!jobexists)
        jobs.addrecord(o.AutoJobnum);
      else if (allowupdate)
        jobs.updaterecord();
      if (!jobs.pp || !jobs.flush())
        reporterror("Import: the job data of " + orderid + " not stored: " + jobs.perrmess);
    }
  }
  order.flushcount = 0;
  if (!order.flush()) reporterror("Import: orders not stored: " + order.perrmess);
}

}  // namespace brevanth
