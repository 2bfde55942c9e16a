// Supplier tracking files applied to the account's orders and jobs list.
//
// The file names come from the account or the caller, so each goes through
// the safe-name check before any file is touched. A tracking file is only
// consumed once its lines were applied: a database that cannot be reached,
// a write that fails or a file of which no line could be used leaves the
// lines on disk. The file is taken under a name of the run's own before it
// is read (foundation/takenfile.h): a new file landing meanwhile waits for
// the next run. It is read once and never written: a laboratory's own
// format is converted, and the error file's queries added, to the lines the
// run applies, so a file put back goes back as it came, with whatever a
// writer still at it added.
#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <utility>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/fileops.h"
#include "foundation/ioresult.h"
#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "foundation/takenfile.h"
#include "orderdb/qvrdatamodule.h"
#include "orderrules/jobs/trackinglines.h"
#include "orderrules/session/jobslist.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

struct ttrackfiles {
  std::string trk, err, nft;
};

// The tracking, error and not-found files of a name; nullopt when the name
// is not a plain file name.
std::optional<ttrackfiles> trackfilesfor(const std::string& filesfolder, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(filesfolder) / "tracking";
  auto trk = SafeChild(folder, name + ".TRK");
  auto err = SafeChild(folder, name + ".err");
  auto nft = SafeChild(folder, name + ".NFT");
  if (!trk || !err || !nft) return std::nullopt;
  return ttrackfiles{trk->string(), err->string(), nft->string()};
}

// What a tracking file's own name says while a run holds it.
constexpr const char* kTaking = "tracking";

// Moves the tracking file taken from `path` aside under the first free
// "<path>.ignored[n]"; `code` gets moveto's answer (kChangedWhileHeld: the
// file is still held).
std::string keepaside(ttakenfile& file, const std::string& path, int& code) {
  code = 0;
  for (int n = 0; n < 1000; ++n) {
    const std::string target = path + ".ignored" + (n == 0 ? std::string() : inttostrsafe(n));
    if (fileexists(target)) continue;
    code = file.moveto(target);
    return code == 0 ? target : std::string();
  }
  return std::string();
}

// One line of the account's reference list: "reference;job number;entered".
struct treferenceline {
  std::string reference, jobnum, entered;
};

treferenceline splitreferenceline(const std::string& line) {
  StringList f;
  splitdelimited(line, f, ';');
  f.resize(std::max<size_t>(f.size(), 3));
  return {f[0], f[1], f[2]};
}

bool sameref(std::string_view a, std::string_view b) { return asciiequalnocase(a, b); }

// Finds the reference-list line of a tracking line's reference; -1 when none.
class treferencematcher {
 public:
  explicit treferencematcher(const StringList& references) {
    for (const std::string& line : references) lines_.push_back(splitreferenceline(line));
    for (size_t i = 0; i < lines_.size(); ++i)
      index_.emplace(asciiuppercase(lines_[i].reference), static_cast<int>(i));
  }

  const treferenceline& line(int i) const { return lines_[static_cast<size_t>(i)]; }

  int find(const std::string& field0, StringList& notes) {
    auto whole = index_.find(asciiuppercase(field0));
    if (whole != index_.end()) return whole->second;
    const ttrackreference parts = splittrackreference(field0);
    remembered_.clear();
    int refcandidate = -1, jobcandidate = -1, fallbackcandidate = -1;
    const int32_t firstnumber = strtointsafe(parts.first);
    for (size_t i = 0; i < lines_.size(); ++i) {
      const treferenceline& r = lines_[i];
      auto rule = [&notes](int n, std::string_view a, std::string_view b) {
        notes.push_back(inttostrsafe(n) + " " + std::string(a) + " " + std::string(b));
      };
      if (sameref(field0, r.reference)) {
        rule(0, field0, r.reference);
        return static_cast<int>(i);
      }
      if (sameref(parts.first, r.reference) && sameref(parts.second, r.jobnum)) {
        rule(1, parts.first + " " + r.reference, parts.second + " " + r.jobnum);
        return static_cast<int>(i);
      }
      if (sameref(parts.second, r.reference) && sameref(parts.first, r.jobnum)) {
        rule(2, parts.second + " " + r.reference, parts.first + " " + r.jobnum);
        return static_cast<int>(i);
      }
      if (numericmatch(parts.first, r.reference)) {
        rule(3, parts.first, r.reference);
        refcandidate = static_cast<int>(i);
        remembered_ = r.reference;
      }
      if (numericmatch(parts.second, r.reference)) {
        rule(4, parts.second, r.reference);
        refcandidate = static_cast<int>(i);
        remembered_ = r.reference;
      }
      const int32_t jobnum = strtointsafe(r.jobnum);
      if (firstnumber != 0 && firstnumber == jobnum) jobcandidate = static_cast<int>(i);
      if (parts.fallbackjob != 0 && parts.fallbackjob == jobnum && jobcandidate < 0 && fallbackcandidate <= 0)
        fallbackcandidate = static_cast<int>(i);
    }
    if (refcandidate >= 0) return refcandidate;
    if (jobcandidate >= 0) return jobcandidate;
    return fallbackcandidate;
  }

 private:
  // Equal ignoring case, or two numbers of the same value unless `a` is the
  // reference already taken as this line's candidate.
  bool numericmatch(const std::string& a, const std::string& b) const {
    if (sameref(a, b)) return true;
    if (!remembered_.empty() && sameref(a, remembered_)) return false;
    return isnumericstr(trimstr(a)) && isnumericstr(trimstr(b)) && strtointsafe(a) == strtointsafe(b);
  }

  std::vector<treferenceline> lines_;
  std::map<std::string, int> index_;  // upper-cased reference -> first line
  std::string remembered_;
};

// The process's database module with its orders open, connected again when
// the connection was dropped or lost; null when that cannot be done.
TQVRDataModule* orderdatabase() {
  TQVRDataModule* m = QVRDataModule;
  if (m == nullptr) return nullptr;
  // After a drop the module's own test reopens only the bare link, so the
  // orders are judged by their record object and the connected flag.
  if ((!m->fDBConnected || !m->DBOrder || m->DBOrder->goneaway()) && !m->RestoreConnection()) return nullptr;
  return m->DBOrder ? m : nullptr;
}

// The order's new status for a tracking line.
int32_t trackedstatus(int32_t current, const std::string& letter, const std::string& statustext) {
  int32_t status = current == 0 ? 1 : current;
  if (letter == "Z") return 99;
  if (letter == "?") return 14;
  if (letter == "!") return 13;
  if (asciicontainsnocase(statustext, "CANCELLED")) return 13;
  if (status == 99) return 1;
  return status;
}

// A file that changed while it was read is put back whole before any of
// its lines is applied.
bool readwhole(tQVRDatadefn& session, ttakenfile& file) {
  if (file.unchanged()) return true;
  session.addsessionlog(file.putback("changed while it was read"));
  return false;
}

// The laboratory's own tracking format in `lines` turned into the common
// lines; false when the file is put back as it is.
bool converttracking(tQVRDatadefn& session, const ttrackfiles& files, ttakenfile& file, const std::string& account,
                     StringList& lines) {
  const std::string& labname =
      session.Usersessiondata ? session.Usersessiondata->Labname : std::string();
  if (asciicontainsnocase(labname, "Wendrake")) {
    StringList converted = convertwendraketrack(lines, account, Now());
    if (converted.empty()) {
      session.addsessionlog("Failed to convert Wendrake track = " + files.trk);
      return true;
    }
    lines = std::move(converted);
    session.addsessionlog("Wendrake tracking file = " + files.trk);
  } else if (asciicontainsnocase(labname, "Ostrel")) {
    StringList converted;
    std::string error;
    if (!convertostreltrack(lines, Now(), converted, error)) {
      session.addsessionlog("Tracking file kept, " + files.trk + " " + error);
      session.addsessionlog(file.putback("is not applied"));
      return false;
    }
    if (converted.empty()) {
      session.addsessionlog("Failed to convert Ostrel track = " + files.trk);
      return true;
    }
    lines = std::move(converted);
    session.addsessionlog("Ostrel tracking file = " + files.trk);
  } else {
    session.addsessionlog("Tracking file = " + files.trk);
  }
  return true;
}

// The supplier's error file's lines added to the tracking lines as queries.
void addtrackqueries(tQVRDatadefn& session, const ttrackfiles& files, StringList& lines) {
  if (!fileexists(files.err)) return;
  StringList errors;
  // One the loader cannot read is said by the loader; the file stays, and
  // its queries come with the next tracking file.
  loadlistfromfile(errors, files.err);
  for (std::string& q : trackquerylines(errors, session.getmess("Query"))) lines.push_back(std::move(q));
}

// The lines of one tracking file applied to the account's orders: each line
// matched to an order by its reference, a changed order written and its
// jobs-list line brought along.
class trackingrun {
 public:
  trackingrun(tQVRDatadefn& session, TDBorder& order, const std::string& account,
              const StringList& references)
      : session(session), order(order), account(account), references(references),
        jobs(session.JobsEnteredlist.get()), matcher(references) {
    if (jobs) {
      for (int i = 0; i < jobs->Count(); ++i)
        if (jobs->DecodeItem(i)) jobindex.emplace(trimstr(jobs->anum), i);
    }
  }

  void apply(const std::string& line);

  StringList runlog, notfound;
  int used = 0;
  bool writefailed = false;

 private:
  tQVRDatadefn& session;
  TDBorder& order;
  const std::string& account;
  const StringList& references;
  std::map<std::string, int> jobindex;  // job number -> jobs-list line
  TJobslistobj* jobs;
  treferencematcher matcher;
  StringList f;

  // The order the line names, read; false when there is none, or when it
  // could not be looked for (`order.searchfailed`).
  bool findorder(const std::string& orderid, const std::string& shownid);
  void updatejobslist(const tdborderrec& rec);
};

bool trackingrun::findorder(const std::string& orderid, const std::string& shownid) {
  bool isfound = order.findrecord(orderid);
  if (isfound) {
    order.readrecord();
    if (trimstr(order.orderrec.OrderId) != shownid) {
      session.addsessionlog("Incorrect orderid found " + shownid + "  " + order.orderrec.OrderId +
                            " AutoJobno: " + order.orderrec.getjobnum());
      isfound = false;
    }
  }
  return isfound;
}

void trackingrun::apply(const std::string& line) {
  splitdelimited(line, f, ',');
  if (f.size() <= 3) return;
  ++used;
  runlog.push_back(std::string());
  runlog.push_back(line);
  const int found = matcher.find(f[0], runlog);
  if (found < 0) {
    notfound.push_back(line);
    return;
  }
  const treferenceline& ref = matcher.line(found);
  runlog.push_back(references[static_cast<size_t>(found)] + " " + line);
  const std::string received = trackdatetoyymmdd(f[3]);
  const std::string orderid = order.UseEnteredasOrderid ? makeorderidkey(account, ref.entered, true)
                                                        : makeorderidkey(account, ref.reference, false);
  const std::string shownid = trimstr(orderid);
  if (!findorder(orderid, shownid)) {
    if (order.searchfailed) {
      // Not an order the laboratory lacks: the line is applied by a later run.
      session.addsessionlog("Not looked for " + shownid + ": " + order.perrmess);
      writefailed = true;
      return;
    }
    session.addsessionlog("Not found " + shownid);
    notfound.push_back(line);
    return;
  }
  tdborderrec& rec = order.orderrec;
  runlog.push_back(rec.getjobnum() + " " + shownid);
  const int32_t status = trackedstatus(rec.OrderStatus, f[2], f[4]);
  bool changed = false;
  if (status != rec.OrderStatus) {
    rec.OrderStatus = status;
    runlog.push_back("A");
    changed = true;
  }
  if (line != rec.Track_Data) {
    rec.Track_Data = line;
    runlog.push_back("B");
    changed = true;
  }
  // A date field that holds no date leaves the stored received date alone.
  TDateTime day = 0;
  if (received != rec.ReceivedDate && tryyymmddtodate(received, day)) {
    rec.ReceivedDate = received;
    runlog.push_back("C");
    changed = true;
  }
  if (!changed) return;
  session.addsessionlog("Update record " + shownid + " " + rec.getjobnum() + " " +
                        rec.ReceivedDate + " " + line);
  order.updaterecord();
  if (!order.pp || !order.flush()) {
    session.addsessionlog("Update failed " + shownid + " " + order.perrmess);
    writefailed = true;
    return;
  }
  updatejobslist(rec);
}

void trackingrun::updatejobslist(const tdborderrec& rec) {
  try {
    auto at = jobindex.find(trimstr(rec.getjobnum()));
    if (jobs && at != jobindex.end() && jobs->DecodeItem(at->second)) {
      jobs->astatus = inttostrsafe(rec.OrderStatus);
      jobs->areceived = rec.ReceivedDate;
      jobs->encodeitem(at->second);
    }
  } catch (const std::exception&) {
    // The jobs list is a display copy; the order itself was written.
  }
}

// The tracking file and the not-found file once the lines were applied:
// the tracking file goes when every change was written, and is put back
// otherwise.
void settletrackfiles(tQVRDatadefn& session, const ttrackfiles& files, ttakenfile& file, bool emptyfile,
                      trackingrun& run) {
  if (run.notfound.empty()) {
    erasefile(files.nft);
  } else if (!savelisttofile(run.notfound, files.nft)) {
    session.addsessionlog("Cannot write " + files.nft + ", tracking file kept");
    run.writefailed = true;
  }
  if (run.writefailed) {
    session.addsessionlog("Tracking file kept, not every change was written: " + files.trk);
    session.addsessionlog(file.putback("is not applied whole"));
  } else if (run.used == 0 && !emptyfile) {
    int code = 0;
    const std::string kept = keepaside(file, files.trk, code);
    if (code == kChangedWhileHeld) {
      session.addsessionlog(file.putback("changed while it was applied"));
      return;
    }
    // The words say where the file stands when it could not be moved aside.
    session.addsessionlog(kept.empty() ? "Cannot move aside " + files.trk + ": " + qvrlib().lasterrortext
                                       : "Tracking file kept as " + kept);
    // Still under the run's own name: back where it was, as before a move
    // that failed, rather than left for a person as a stopped run's.
    if (kept.empty() && fileexists(file.name())) session.addsessionlog(file.putback("is not moved aside"));
  } else if (const int code = file.erase(); code == kChangedWhileHeld) {
    session.addsessionlog(file.putback("changed while it was applied"));
  } else if (code != 0) {
    session.addsessionlog("Tracking file applied, but " + file.name() + " could not be removed: " +
                          ioresultmessage(code));
  }
}

}  // namespace

void tQVRDatadefn::UpdateTracking(std::string_view Account) { UpdateTracking(Account, Account); }

void tQVRDatadefn::UpdateTracking(std::string_view Account, std::string_view TrackName) {
  addsessionlog("Find list of jobs");
  const std::string account(Account);
  std::string name = trimstr(TrackName);
  if (name.empty()) name = trimstr(Account);
  const auto files = trackfilesfor(filesfolder(), name);
  if (!files) {
    addsessionlog("Tracking name refused: \"" + name + "\" is not a plain file name");
    return;
  }
  const std::filesystem::path trk(files->trk);
  addsessionloglist(lefttakenlines(trk.parent_path().string(), trk.filename().string(), kTaking));
  if (!fileexists(files->trk)) return;

  TQVRDataModule* m = orderdatabase();
  if (m == nullptr) {
    addsessionlog("Tracking file kept, no database connection: " + files->trk);
    return;
  }
  TDBorder& order = *m->DBOrder;
  // Orders that could not be read are not an account without orders: every
  // line would count as not found. The file waits for a run that reads them.
  if (!readcame(m->Readfirstjob(account, -1))) {
    addsessionlog("Tracking file kept, the orders could not be read: " + files->trk + ": " + order.Lasterror);
    return;
  }
  StringList references;
  order.findlistofreferencesforaccount(account, references);
  trackingrun run(*this, order, account, references);

  // Taken first: an upload landing meanwhile is the next run's.
  ttakenfile file(files->trk, kTaking);
  if (!file.taken()) {
    if (!file.words().empty()) addsessionlog(file.words());
    return;
  }
  StringList lines;
  if (!loadlistfromfile(lines, file.name(), tlistfailure::bycaller)) {
    addsessionlog("Tracking file kept, cannot read " + files->trk);
    addsessionlog(file.putback("is not applied"));
    return;
  }
  if (!readwhole(*this, file)) return;
  if (!converttracking(*this, *files, file, account, lines)) return;
  addtrackqueries(*this, *files, lines);
  const int rows = order.numberofrecords();
  const bool ignoreall = static_cast<int>(lines.size()) > rows;
  addsessionlog(inttostrsafe(static_cast<int32_t>(lines.size())) + " records in tracking");
  if (ignoreall)
    addsessionlog("Tracking lines ignored: " + inttostrsafe(static_cast<int32_t>(lines.size())) +
                  " lines for " + inttostrsafe(rows) + " orders");

  order.flushcount = 100;
  for (size_t li = 0; !ignoreall && li < lines.size(); ++li) run.apply(lines[li]);
  addsessionloglist(run.runlog);
  order.flushcount = 0;
  // The closing flush answers for every change of the run, also one that a
  // find's apply dropped on the way: the file is settled only on its true.
  if (!order.flush()) run.writefailed = true;
  settletrackfiles(*this, *files, file, lines.empty(), run);
  m->DropConnection();
}

void tQVRDatadefn::TrkToEnteredList(std::string_view Account) {
  const std::string account(Account);
  const auto files = trackfilesfor(filesfolder(), trimstr(account));
  if (!files) {
    addsessionlog("Tracking name refused: \"" + trimstr(account) + "\" is not a plain file name");
    return;
  }
  if (!fileexists(files->trk) || !JobsEnteredlist) return;
  StringList lines;
  loadlistfromfile(lines, files->trk);
  TJobslistobj& jobs = *JobsEnteredlist;
  jobs.clearlist();
  StringList f;
  for (const std::string& line : lines) {
    splitdelimited(line, f, ',');
    f.resize(std::max<size_t>(f.size(), 6));
    std::string reference = f[0];
    if (reference.rfind("S000", 0) == 0) reference.erase(0, 4);
    const char letter = f[2].empty() ? ' ' : f[2][0];
    const int status = asciiupper(letter) == 'A' ? 0 : letter == 'Z' ? 99 : 1;
    jobs.addtolist(0, reference, trackdatetoyymmdd(f[3]), swapdayyear(f[5]), account, f[1], "", status, 0, 0, 0,
                   "", "", "");
  }
  jobs.DisplayList = jobs.jobslist;
}

void tQVRDatadefn::CancelOrder(std::string_view aAccount, std::string_view aReference) {
  const std::string reference = trimstr(aReference);
  if (reference.empty()) return;
  TQVRDataModule* m = orderdatabase();
  if (m == nullptr) {
    addsessionlog("Cannot cancel " + reference + ": no database connection");
    return;
  }
  const std::string orderid = makeorderidkey(std::string(aAccount), reference, false);
  TDBorder& order = *m->DBOrder;
  switch (m->Readjob(orderid, "Cancel")) {
    case treadanswer::found:
      break;
    case treadanswer::none:
      return;  // no such order: nothing to cancel
    case treadanswer::notread:
      addsessionlog("Cannot cancel " + reference + ": " + order.Lasterror);
      return;
  }
  if (!order.findrecord(orderid)) return;
  order.readrecord();
  if (!order.pp) return;
  order.orderrec.OrderStatus = 13;
  order.updaterecord();
  if (!order.pp || !order.flush()) addsessionlog("Cannot cancel " + reference + ": " + order.perrmess);
}

}  // namespace brevanth
