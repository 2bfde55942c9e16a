#include "app/orviksentfm.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/businessdb.h"
#include "app/commandwords.h"
#include "app/exportdatabases.h"
#include "app/failurereason.h"
#include "app/hourgroups.h"
#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/fileops.h"
#include "foundation/folders.h"
#include "foundation/logwrites.h"
#include "foundation/notices.h"
#include "foundation/textfiles.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/codepage.h"
#include "platform/db/dataset.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/visibleline.h"
#include "recordtables/datasetdefn.h"

namespace brevanth {
namespace {

// The "reports" folder of the files folder, made when missing so that the
// debug file and the exception log are not lost.
std::string reportsfolder() {
  const std::string folder = getfilesfolder() + "reports";
  std::error_code ec;
  std::filesystem::create_directories(NativePath(folder), ec);
  return folder + "/";
}

// The data folder's "Completed" folder as this machine finds it: with "/"
// for the system's "\" and from the root, so the memo names the folder the
// files really go to.
std::string completedfolder(const std::string& datafolder) {
  const std::string folder = NativePath(addtrailingdelimiter(datafolder, '\\') + "Completed");
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  return ec ? folder : absolute.string();
}

std::string ininame() {
  std::string name;
  if (findcmdlineparam("INI", name) && !name.empty()) return name;
  return std::filesystem::path(getexefilename()).replace_extension(".ini").string();
}

// The job number of a row as the dataset holds it, for naming a row that
// could not be read into the order record.
std::string jobnumtext(TDataSet& row) {
  try {
    return row.FieldByName("AutoJobnum").AsString();
  } catch (const std::exception&) {
    // A row without a readable job number still gets its skip line, which
    // gives the reason the row could not be read; "?" stands for the number.
  }
  return "?";
}

std::string memoline(const std::string& text) { return DateTimeToStr(Now()) + " " + text; }

// Whether two streams lead to one file, pipe, socket or terminal.
bool samestream(std::FILE* a, std::FILE* b) {
  struct stat sa {}, sb {};
  return ::fstat(::fileno(a), &sa) == 0 && ::fstat(::fileno(b), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Failed tries so far: the set-up's logins, the steps of the orders
// dataset's reconnect ladder and the opens of the settings table.
int failedsteps(const TQVRDataModule& module) {
  return module.Connectfailedtries + (module.QVROrderds ? module.QVROrderds->failedsteps : 0) +
         module.Settingsfailedtries;
}

// "N failed tries in S s" for the steps taken since `start`.
std::string triesin(int steps, std::chrono::steady_clock::time_point start) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
  return inttostrsafe(steps) + (steps == 1 ? " failed try" : " failed tries") + " in " +
         inttostrsafe(static_cast<int32_t>(seconds)) + " s";
}

// The same with the latest failure's reason: "... (the latest: reason)".
std::string waitedfor(int steps, std::chrono::steady_clock::time_point start, const std::string& latest) {
  std::string text = triesin(steps, start);
  if (steps > 0 && !latest.empty()) text += " (the latest: " + latest + ")";
  return text;
}

// The latest failure of the reconnect ladder.
std::string ladderlatest(const TQVRDataModule& module) {
  return module.QVROrderds ? module.QVROrderds->lastfailedstep : std::string();
}

// The latest failure of the set-up: it logs in, opens the orders through the
// ladder, then the settings table, so the last of those that failed.
std::string setuplatest(const TQVRDataModule& module) {
  if (module.Settingsfailedtries > 0 && !module.Settingsfailure.empty())
    return "the settings table: " + module.Settingsfailure;
  if (module.QVROrderds && module.QVROrderds->failedsteps > 0) return ladderlatest(module);
  return module.Connectfailedtries > 0 ? module.Connectfailure : std::string();
}

// "K of N hour files were not saved (why)", for the run's last line.
std::string notsaved(size_t count, size_t total, const std::string& why) {
  return inttostrsafe(static_cast<int32_t>(count)) + " of " + inttostrsafe(static_cast<int32_t>(total)) +
         " hour files " + (count == 1 ? "was" : "were") + " not saved (" + why + ")";
}

// One pass over the day's rows: their job numbers grouped by hour and the
// memo lines of the walk, each made when its row was read. A pass that
// starts over (a selection tried again) drops the last one's. An exception
// of a row is kept and raised once the selection has ended, so that it ends
// the run rather than a try of the selection.
struct tdaywalk {
  thourgroups groups;
  std::vector<std::string> lines;
  std::exception_ptr failure;

  void take(TDBorder& order, TDataSet& row, int64_t recno) {
    if (recno == 1) *this = tdaywalk();
    if (failure) return;
    try {
      // Right-aligned in six characters, as the lab's own scripts read it.
      if (recno % 1000 == 0) lines.push_back(memoline(inttostrpadded6(recno)));
      order.readrecord(row);
      if (!order.pp) {
        lines.push_back(memoline("Skipped job " + jobnumtext(row) + ": the row could not be read (" +
                                 order.perrmess + ")"));
      } else if (Utf8Length(order.orderrec.ReceivedDate) < 8) {
        lines.push_back(memoline("Skipped job " + inttostrsafe(order.orderrec.AutoJobnum) + ": received date \"" +
                                 order.orderrec.ReceivedDate + "\" is shorter than eight characters"));
      } else {
        groups.add(Utf8Left(order.orderrec.ReceivedDate, 8), inttostrsafe(order.orderrec.AutoJobnum));
      }
    } catch (...) {
      failure = std::current_exception();
    }
  }
};

}  // namespace

TOrvikSentfm::TOrvikSentfm() = default;

TOrvikSentfm::~TOrvikSentfm() { setnoticelistener(nullptr); }

void TOrvikSentfm::addmemolog(const std::string& text) { addmemoline(memoline(text)); }

void TOrvikSentfm::addmemonotice(const std::string& text) {
  addmemoline(memoline(text));
  const std::string& line = Memo1.back();  // as the memo keeps it: one visible line
  if (notices && !(echo && samestream(echo, notices))) {
    std::fputs(line.c_str(), notices);
    std::fputc('\n', notices);
    std::fflush(notices);
  }
}

void TOrvikSentfm::addmemoline(const std::string& text) {
  // Lines carry servers' messages, files' names and settings' values: none
  // may end a line early, forge another or reach the terminal as a control.
  const std::string& line = Memo1.emplace_back(VisibleLine(text));
  if (echo) {
    std::fputs(line.c_str(), echo);
    std::fputc('\n', echo);
    std::fflush(echo);
  }
}

std::string makeexportrequest(double rundate) {
  const std::string e = datetoyymmdd(rundate - 120.0) + "0000";
  const std::string r1 = datetoyymmdd(rundate) + "0000";
  const std::string r2 = datetoyymmdd(rundate) + "2359";
  return "select * from orders where `entereddate` >= \"" + e + "\" and `receiveddate` >= \"" + r1 +
         "\" and `receiveddate` <= \"" + r2 + "\"";
}

std::string TOrvikSentfm::savehours(const thourgroups& groups, const std::string& folder,
                                    const std::string& inifile) {
  if (IsWindowsOnlyPath(folder)) {
    // Taken as it stands it would become a folder "C:" below the working
    // folder (or one at the root for a share), where nobody looks.
    const std::string why =
        "[Data] Folder=" + folder + " in " + inifile + " is a Windows path, not a folder of this machine";
    addmemolog("Not saved: " + why);
    return notsaved(groups.count(), groups.count(), why);
  }
  const std::string completed = completedfolder(folder);
  addmemolog("Folder=" + completed);
  std::error_code ec;
  std::filesystem::create_directories(completed, ec);
  if (ec) {
    // Every hour file would fail for this one reason.
    const std::string why = "cannot create " + completed + ": " + ec.message();
    addmemolog("Not saved: " + why);
    return notsaved(groups.count(), groups.count(), why);
  }
  thourfilesresult written = savehourfiles(completed + "/", groups);
  for (const std::string& error : written.errors) addmemolog(error);
  if (!written.saved.empty()) addmemolog("Saved " + written.saved.back());
  if (written.errors.empty()) return std::string();
  static const std::string mark = "Not saved ";
  const std::string& first = written.errors.front();
  return notsaved(written.errors.size(), groups.count(),
                  "the first: " + (first.rfind(mark, 0) == 0 ? first.substr(mark.size()) : first));
}

void TOrvikSentfm::describelocalfolder(const tlocalfolderchoice& local, const std::string& inifile,
                                       const std::string& inierror, bool hasfolderkey) {
  if (local.givenparam && !local.given.empty() && local.given.back() != '/' && local.given.back() != '\\') {
    // The value is joined to "Tarvemond" as written, which is most often why
    // that folder could not be made either.
    addmemonotice("LOCALFOLDER=" + local.given + " does not end in \"/\": the local data folder " +
                  (local.standin ? "it names is " + local.named : "is " + local.folder));
  }
  if (local.standin) {
    addmemonotice((local.givenparam ? "LOCALFOLDER=" + local.given + " could not be used ("
                                    : std::string("There is no local data folder (")) +
                  local.reason + "): the files folder " + local.folder + " stands in for it");
  }
  std::string state;
  if (!inierror.empty()) {
    state = ": it cannot be read (" + inierror + ")";
  } else if (!fileexists(inifile)) {
    state = ": it is missing, so the hour files go to the files folder's Completed";
  } else if (!hasfolderkey) {
    state = ": it has no [Data] Folder, so the hour files go to the files folder's Completed";
  }
  addmemonotice("Local data folder " + local.folder + ", INI file " + inifile + state);
}

void TOrvikSentfm::Timer1Timer() {
  Timer1Enabled = false;
  // What the run goes on without (a log that cannot be written, a list that
  // could not be read) is said while the run is watched; the debug file is
  // written only at the end, so it is tried now.
  setnoticelistener([this](const std::string& message) { addmemonotice(message); });
  checklogfile(reportsfolder() + "BrevanthDebug.txt");
  // A "filesdir.txt" passed over sends the run to other files than meant.
  if (const std::string note = filesfoldernote(); !note.empty()) addmemonotice(note);
  try {
    StringList loglist;
    texportdatabases databases;
    TQVRDataModule& module = databases.module();

    addmemolog("Open");
    const auto setupstart = std::chrono::steady_clock::now();
    module.initialisesql(getfilesfolder(), "Tolvask", &loglist);
    const bool connected = module.fDBConnected;
    const std::string setupmessage = connected ? std::string() : laddermessage(module);
    const int setupwaits = failedsteps(module);
    const std::string setupwaited = waitedfor(setupwaits, setupstart, setuplatest(module));
    // Why the set-up did not open, taken before the day's selection adds
    // lines of its own to the module's.
    const std::string setupreason = connected ? std::string() : failurereason(module, loglist, false, setupmessage);
    // What no wait mends (no configuration, a missing table or column,
    // refused rights, a login refused for its account) fails the run here: the day's
    // selection, which reads other columns and no settings, might otherwise
    // find rows all the same.
    const bool setupfinal = !connected && (!module.Configured || !waitingcanmend(module.Setuperrorcode));

    // A login the server refused for its account is refused again: a second
    // one would only cost the account another of its allowed wrong passwords.
    const bool refusedlogin = setupfinal && loginrefused(module.Setuperrorcode);
    // A run whose configuration named no server it may try ("no server is
    // tried") tries none for the business database either.
    const std::string businessfailure =
        refusedlogin || !module.Configured ? std::string() : openbusinessdatabase();
    // Whether the set-up logged in to the order database's server, though
    // a table may then have kept it from opening: a run that never reached
    // a server says neither "Opened" nor its request before it has one.
    const bool loggedin = connected || (module.Configured && module.Connectfailedtries == 0);
    if (loggedin) addmemolog("Opened");
    // The export reads no row of it, so the run goes on; but an account
    // allowed one connection would otherwise lose it without a word.
    if (!businessfailure.empty() && !setupfinal)
      addmemolog("The business database could not be opened (" + businessfailure + "): the run goes on without it");
    // A server that kept the run waiting is worth a line even when it
    // answered in the end.
    if (connected && setupwaits > 0) addmemolog("The order database opened after " + setupwaited);
    for (const std::string& note : module.Confignotes) addmemolog(module.Configfilename + ": " + note);

    TDateTime rundate = Now();
    std::string datetext;
    // A DATE without "=" is passed over (its line comes with the other
    // words'), not read as an empty date.
    if (findcmdlineparam("DATE", datetext) && commandvaluegiven("DATE")) {
      // Run for today, or for the date the text starts with, as the system
      // does, but never without saying so.
      if (!tryyymmddtodate(datetext, rundate)) {
        rundate = Now();
        addmemolog("DATE=" + datetext + " is not a date (yymmdd): the run is for today, " + DateToStr(rundate));
      } else if (Utf8Length(datetext) != 6) {
        addmemolog("DATE=" + datetext + " holds more than a date (yymmdd): the run is for " + DateToStr(rundate));
      }
    }
    for (const std::string& line : unreadcommandwords()) addmemolog(line);

    // Where the hour files go is decided by the INI file of the local data
    // folder; both are named, since a folder given without its trailing "/"
    // or one that cannot be made quietly moves the files elsewhere.
    const tlocalfolderchoice local = chooselocalfolder();
    const std::string inifile = local.folder + ininame();
    TIniFile ini(inifile);
    const std::string inierror = ini.LoadError();
    const std::string folder = ini.ReadString("Data", "Folder", getfilesfolder());
    describelocalfolder(local, inifile, inierror, ini.ValueExists("Data", "Folder"));

    // A file that is there but cannot be read would pass for a missing one
    // and send the hour files where nobody looks.
    const std::string refused =
        inierror.empty() ? std::string() : "the program's INI file cannot be read (" + inierror + ")";

    bool selected = false;
    std::string waited;      // the tries a failed selection took, and their time
    std::string notwritten;  // why hour files were not saved
    if (refused.empty() && !setupfinal) {
      const std::string request = makeexportrequest(rundate);
      if (loggedin) addmemolog(request);
      // The rows are read as they arrive and only their job numbers kept. The
      // count comes first in the memo, so the walk's own lines wait for it.
      TDBorder* order = module.DBOrder.get();
      tdaywalk walk;
      const auto selectstart = std::chrono::steady_clock::now();
      const int waitsbefore = failedsteps(module);
      const int64_t rows = module.RunSQLRequestRows(request, [&](TDataSet& row, int64_t recno) {
        if (order) walk.take(*order, row, recno);
      });
      // The set-up may have failed on a server that answered again by the
      // time of the selection: what counts is whether the day's rows came.
      selected = order && module.RunSQLSuccess;
      if (selected && !loggedin) addmemolog(request);
      const int selectwaits = failedsteps(module) - waitsbefore;
      if (selected && !connected)
        addmemolog("The order database did not open at the set-up (" + (setupwaits > 0 ? setupwaited : setupreason) +
                   "); the day's selection ran once it answered again");
      if (selected && selectwaits > 0)
        addmemolog("The day's selection ran after " + waitedfor(selectwaits, selectstart, ladderlatest(module)));
      // A run that waited in vain says as much of its wait as one that waited
      // and got its rows.
      if (!selected && !connected && failedsteps(module) > 0)
        waited = " after " + triesin(failedsteps(module), setupstart);
      else if (!selected && selectwaits > 0)
        waited = " after " + triesin(selectwaits, selectstart);

      // A selection that failed part of the way leaves no hour file behind,
      // and counts nothing.
      const int n = selected ? static_cast<int>(rows) : 0;
      // The day's count as the progress lines give theirs.
      if (selected) addmemolog(inttostrpadded6(n));

      if (n > 0) {
        for (const std::string& line : walk.lines) addmemoline(line);
        if (walk.failure) std::rethrow_exception(walk.failure);
        notwritten = savehours(walk.groups, folder, inifile);
      }
    }

    addmemolog("Closing");
    const std::string reason = failurereason(module, loglist, connected, setupmessage);
    databases.close();

    // Every failed run ends with one line that says why, which whoever
    // watches the runs reads.
    std::string failure;
    if (!refused.empty())
      failure = refused;
    else if (!selected && !connected)
      failure = "the order database could not be opened (" + reason + ")" + waited;
    else if (!selected)
      failure = "the selection of the day's orders could not be run (" + reason + ")" + waited;
    else
      failure = notwritten;
    if (!failure.empty()) {
      addmemolog("Failed: " + failure);
      failed_ = true;
    }
  } catch (const std::exception& e) {
    failed_ = true;
    StringList line{VisibleLine(DateTimeToStr(Now()) + " " + e.what())};
    savelisttofile(line, reportsfolder() + "tolvask.log");
    addmemolog(std::string("Failed: ") + e.what());
  }
}

void TOrvikSentfm::FormClose() {
  const std::string debugfile = reportsfolder() + "BrevanthDebug.txt";
  appendlogfile(Memo1, debugfile);
  // The debug file keeps its latest 2000 lines: the shared routine keeps one
  // line more than it is asked for, which other logs rely on.
  keeplastlines(debugfile, 1999);
}

}  // namespace brevanth
