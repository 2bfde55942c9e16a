#include "app/orviksentfm.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/businessdb.h"
#include "app/exportdatabases.h"
#include "app/failurereason.h"
#include "app/hourgroups.h"
#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/textfiles.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/codepage.h"
#include "platform/db/dataset.h"
#include "platform/formatsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"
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
  }
  return "?";
}

std::string memoline(const std::string& text) { return DateTimeToStr(Now()) + " " + text; }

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
      if (recno % 1000 == 0) lines.push_back(memoline(inttostrpadded6(static_cast<int>(recno))));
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

void TOrvikSentfm::addmemolog(const std::string& text) { addmemoline(memoline(text)); }

void TOrvikSentfm::addmemoline(const std::string& line) {
  Memo1.push_back(line);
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

void TOrvikSentfm::Timer1Timer() {
  Timer1Enabled = false;
  try {
    StringList loglist;
    texportdatabases databases;
    TQVRDataModule& module = databases.module();

    addmemolog("Open");
    module.initialisesql(getfilesfolder(), "Tolvask", &loglist);
    const bool connected = module.fDBConnected;
    const std::string setupmessage = connected ? std::string() : laddermessage(module);

    openbusinessdatabase();
    addmemolog("Opened");

    TDateTime rundate = Now();
    std::string datetext;
    if (findcmdlineparam("DATE", datetext) && !tryyymmddtodate(datetext, rundate)) {
      // Run for today as the system does, but never without saying so.
      rundate = Now();
      addmemolog("DATE=" + datetext + " is not a date (yymmdd): the run is for today, " + DateToStr(rundate));
    }

    const std::string request = makeexportrequest(rundate);
    addmemolog(request);
    // The rows are read as they arrive and only their job numbers kept. The
    // count comes first in the memo, so the walk's own lines wait for it.
    TDBorder* order = module.DBOrder.get();
    tdaywalk walk;
    const int64_t rows = module.RunSQLRequestRows(request, [&](TDataSet& row, int64_t recno) {
      if (order) walk.take(*order, row, recno);
    });
    const bool selected = connected && module.RunSQLSuccess;

    const int n = order ? static_cast<int>(rows) : 0;
    addmemolog(inttostrpadded6(n));

    if (n > 0) {
      const std::string inifile = getlocalfolder() + ininame();
      std::string folder;
      {
        TIniFile ini(inifile);
        folder = ini.ReadString("Data", "Folder", getfilesfolder());
      }
      for (const std::string& line : walk.lines) addmemoline(line);
      if (walk.failure) std::rethrow_exception(walk.failure);
      const thourgroups& groups = walk.groups;

      if (IsWindowsOnlyPath(folder)) {
        // Taken as it stands it would become a folder "C:" below the working
        // folder (or one at the root for a share), where nobody looks.
        addmemolog("Not saved: [Data] Folder=" + folder + " in " + inifile +
                   " is a Windows path, not a folder of this machine");
        failed_ = true;
      } else {
        const std::string completed = completedfolder(folder);
        addmemolog("Folder=" + completed);
        std::error_code ec;
        std::filesystem::create_directories(completed, ec);
        if (ec) {
          // Every hour file would fail for this one reason.
          addmemolog("Not saved: cannot create " + completed + ": " + ec.message());
          failed_ = true;
        } else {
          thourfilesresult written = savehourfiles(completed + "/", groups);
          for (const std::string& error : written.errors) addmemolog(error);
          if (!written.saved.empty()) addmemolog("Saved " + written.saved.back());
          if (!written.errors.empty()) failed_ = true;
        }
      }
    }

    addmemolog("Closing");
    const std::string reason = failurereason(module, loglist, connected, setupmessage);
    databases.close();

    if (!connected) {
      addmemolog("Failed: the order database could not be opened (" + reason + ")");
      failed_ = true;
    } else if (!selected) {
      addmemolog("Failed: the selection of the day's orders could not be run (" + reason + ")");
      failed_ = true;
    }
  } catch (const std::exception& e) {
    failed_ = true;
    StringList line{DateTimeToStr(Now()) + " " + e.what()};
    savelisttofile(line, reportsfolder() + "tolvask.log");
    addmemolog(std::string("Failed: ") + e.what());
  }
}

void TOrvikSentfm::FormClose() {
  const std::string debugfile = reportsfolder() + "BrevanthDebug.txt";
  appendstringstofile(Memo1, debugfile);
  // The debug file keeps its latest 2000 lines: the shared routine keeps one
  // line more than it is asked for, which other logs rely on.
  keeplastlines(debugfile, 1999);
}

}  // namespace brevanth
