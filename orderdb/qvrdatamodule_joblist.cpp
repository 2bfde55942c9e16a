// TQVRDataModule: job list texts. One job is an order row with its jobs row
// written one field per line, opened by "<NEWJOB>"; the job data, tracking,
// price and comment blocks may span lines and each ends with "-)(-".
//
// A block read back joins its lines with CR LF between them, so a text
// written and read again is the text that was written (a block made of
// lines that end in CR LF reads back the same lines).
#include <cstdlib>
#include <string>

#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "foundation/listfiles.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

constexpr const char* kNewJob = "<NEWJOB>";
constexpr const char* kEndBlock = "-)(-";
constexpr int kTailLines = 15;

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
    text += list[i];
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
  joblist.insert(joblist.end(),
                 {kNewJob, inttostrsafe(o.AutoJobnum), o.OrderId, o.Accountno, o.Reference, inttostrsafe(o.OrderStatus),
                  o.EnteredDate, o.ReceivedDate, o.JobTray, j.JobData, kEndBlock, j.TrackData, kEndBlock, j.PriceData,
                  kEndBlock, j.CommentData, kEndBlock, inttostrsafe(o.TargetDays), floattostr2dp(o.Totallist),
                  floattostr2dp(o.TotalNett), floattostr2dp(o.Totalcost), o.Suppliercode,
                  inttostrsafe(o.SupplierStatus), j.SFData, booltotruefalse(o.FrameStatus),
                  booltotruefalse(o.StockPicked), o.SupplierDelivery, o.Attributes, o.Version, o.CompletedDate,
                  o.LastActivity, o.Cancelleddate});
}

void TQVRDataModule::ReadImportfile(const StringList& joblist) {
  if (!DBOrder || !DBJobs) return;
  tdborderrec& o = DBOrder->orderrec;
  tdbjobsrec& j = DBJobs->jobsrec;
  size_t i = 0;
  while (i < joblist.size()) {
    if (joblist[i] == kNewJob) {
      o.setjobnum(getlistitem(joblist, static_cast<int>(i + 1)));
      o.OrderId = getlistitem(joblist, static_cast<int>(i + 2));
      o.Accountno = getlistitem(joblist, static_cast<int>(i + 3));
      o.Reference = getlistitem(joblist, static_cast<int>(i + 4));
      o.OrderStatus = strtointsafe(getlistitem(joblist, static_cast<int>(i + 5)));
      o.EnteredDate = getlistitem(joblist, static_cast<int>(i + 6));
      o.ReceivedDate = getlistitem(joblist, static_cast<int>(i + 7));
      o.JobTray = getlistitem(joblist, static_cast<int>(i + 8));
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
    auto tail = [&](int k) { return getlistitem(joblist, static_cast<int>(i) + k); };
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
  if (!loadlistfromfile(lines, Importfilename)) {
    reporterror("Import: cannot read " + Importfilename);
    return;
  }
  StringList ids;
  for (size_t k = 0; k < lines.size(); ++k)
    if (lines[k] == kNewJob) ids.push_back(getlistitem(lines, static_cast<int>(k + 2)));
  ReadOrderIDsandJobsfromalist(ids, "Import");

  TDBorder& order = *DBOrder;
  TDBJobs& jobs = *DBJobs;
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i] != kNewJob) {
      ++i;
      continue;
    }
    auto line = [&](size_t k) { return getlistitem(lines, static_cast<int>(i + k)); };
    const std::string orderid = line(2);
    order.cleardborder();
    // Only the whole key names the same order (the finder also takes a key that merely starts so).
    bool orderexists = order.findrecord(orderid);
    if (orderexists) {
      order.readrecord();
      orderexists = order.pp && order.orderrec.OrderId == orderid;
      if (!orderexists) order.cleardborder();
    }
    tdborderrec& o = order.orderrec;
    o.setjobnum(line(1));
    o.OrderId = orderid;
    o.Accountno = line(3);
    o.Reference = line(4);
    o.OrderStatus = strtointsafe(line(5));
    o.EnteredDate = line(6);
    o.ReceivedDate = line(7);
    o.JobTray = line(8);
    order.KeepJobNo = true;

    jobs.cleardbjobs();
    i += 9;
    const jobblocks b = readblocks(lines, i);
    StringList tail;
    for (; i < lines.size() && lines[i] != kEndBlock && lines[i] != kNewJob; ++i) tail.push_back(lines[i]);

    const bool jobexists = jobs.readjobdataviaSQL(orderid) && jobs.jobsrec.OrderId == orderid;

    const pricetotals t = totalsofpricelines(b.pricedata);
    o.Totallist = t.list;
    o.TotalNett = t.nett;
    o.Totalcost = t.cost;
    o.Totalpost = t.post;
    o.TargetDays = strtointsafe(getlistitem(tail, 0));
    o.Suppliercode = getlistitem(tail, 4);
    o.SupplierStatus = strtointsafe(getlistitem(tail, 5));
    o.FrameStatus = strtoboolsafe(getlistitem(tail, 7));
    o.StockPicked = strtoboolsafe(getlistitem(tail, 8));
    o.SupplierDelivery = getlistitem(tail, 9);
    o.Attributes = getlistitem(tail, 10);
    o.Version = getlistitem(tail, 11);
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
    order.flush();

    if (orderstored) {
      tdbjobsrec& j = jobs.jobsrec;
      j.AutoJobnum = o.AutoJobnum;
      j.OrderId = orderid;
      j.JobData = b.jobdata;
      j.TrackData = b.trackdata;
      j.PriceData = b.pricedata;
      j.CommentData = b.commentdata;
      j.SFData = getlistitem(tail, 6);
      if (!jobexists)
        jobs.addrecord(o.AutoJobnum);
      else if (allowupdate)
        jobs.updaterecord();
      jobs.flush();
    }
  }
  order.flushcount = 0;
  order.flush();
}

}  // namespace brevanth
