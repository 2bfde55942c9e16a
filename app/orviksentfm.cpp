#include "app/orviksentfm.h"

#include <exception>
#include <filesystem>
#include <memory>

#include "app/businessdb.h"
#include "app/exportdatabases.h"
#include "app/hourgroups.h"
#include "foundation/cmdline.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/textfiles.h"
#include "orderdb/qvrdatamodule.h"
#include "platform/codepage.h"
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

std::string ininame() {
  std::string name;
  if (findcmdlineparam("INI", name) && !name.empty()) return name;
  return std::filesystem::path(getexefilename()).replace_extension(".ini").string();
}

// The server's own message of the last open that failed, when the dataset
// wrapper still holds it.
std::string laddermessage(const TQVRDataModule& m) {
  const StringList& ladder = m.QVROrderds->loglist;
  for (auto it = ladder.rbegin(); it != ladder.rend(); ++it) {
    const size_t at = it->find("Opencds A ");
    if (at != std::string::npos) return it->substr(at + 10);
  }
  return std::string();
}

// What made the run fail, from the module's own messages: why it is not
// connected, or the report of the failed selection.
std::string failurereason(const TQVRDataModule& m, bool connected, const std::string& setupmessage) {
  std::string reason = connected ? std::string() : std::string("Not Connected");
  if (connected && !m.sqlerrorlist.empty()) reason = m.sqlerrorlist.back();
  bool found = connected;
  // "Missing " also names a driver library that the program never loads;
  // only the missing configuration file explains an unopened database.
  auto missingconfig = [](const std::string& line) {
    static const std::string file = "Labconfig.data";
    return line.rfind("Missing ", 0) == 0 && line.size() >= file.size() &&
           line.compare(line.size() - file.size(), file.size(), file) == 0;
  };
  for (const std::string& line : m.sqlerrorlist) {
    if (!connected && missingconfig(line)) return line;
    for (const char* start : {"There is no Database", "Connection error:", "Zeos Connection error:"})
      if (!connected && line.rfind(start, 0) == 0) return line;
    for (const char* start : {"Tarvemond not connected", "Settings not connected", "Error "})
      if (!connected && !found && line.rfind(start, 0) == 0) {
        reason = line;
        found = true;
      }
  }
  const std::string server = connected ? laddermessage(m) : setupmessage;
  return server.empty() ? reason : reason + ": " + server;
}

// The job number of the current row as the dataset holds it, for naming a
// row that could not be read into the order record.
std::string currentjobnumtext(TDBorder& o) {
  try {
    if (o.cds) return o.cds->FieldByName("AutoJobnum").AsString();
  } catch (const std::exception&) {
  }
  return "?";
}

}  // namespace

TOrvikSentfm::TOrvikSentfm() = default;

void TOrvikSentfm::addmemolog(const std::string& text) {
  const std::string line = DateTimeToStr(Now()) + " " + text;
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
    thourgroups groups;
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
    if (findcmdlineparam("DATE", datetext)) rundate = yymmddtodate(datetext);

    const std::string request = makeexportrequest(rundate);
    addmemolog(request);
    module.RunSQLRequest(request);
    const bool selected = connected && module.RunSQLSuccess;

    TDBorder* order = module.DBOrder.get();
    const int n = order ? order->numberofrecords() : 0;
    addmemolog(inttostrpadded6(n));

    if (n > 0) {
      int counter = 0;
      std::string folder;
      {
        TIniFile ini(getlocalfolder() + ininame());
        folder = ini.ReadString("Data", "Folder", getfilesfolder());
      }
      order->firstrecord();
      while (order->pp) {
        ++counter;
        if (counter % 1000 == 0) addmemolog(inttostrpadded6(counter));
        order->readrecord();
        if (!order->pp) {
          addmemolog("Skipped job " + currentjobnumtext(*order) + ": the row could not be read (" +
                     order->perrmess + ")");
        } else if (Utf8Length(order->orderrec.ReceivedDate) < 8) {
          addmemolog("Skipped job " + inttostrsafe(order->orderrec.AutoJobnum) + ": received date \"" +
                     order->orderrec.ReceivedDate + "\" is shorter than eight characters");
        } else {
          groups.add(Utf8Left(order->orderrec.ReceivedDate, 8), inttostrsafe(order->orderrec.AutoJobnum));
        }
        order->nextrecord();
      }

      folder = addtrailingdelimiter(folder, '\\') + "Completed";
      addmemolog("Folder=" + folder);
      {
        std::error_code ec;
        std::filesystem::create_directories(NativePath(folder), ec);
        if (ec) addmemolog("Cannot create " + folder + ": " + ec.message());
      }
      folder = addtrailingdelimiter(folder, '\\');
      thourfilesresult written = savehourfiles(folder, groups);
      for (const std::string& error : written.errors) addmemolog(error);
      if (!written.saved.empty()) addmemolog("Saved " + written.saved.back());
      if (!written.errors.empty()) failed_ = true;
    }

    addmemolog("Closing");
    const std::string reason = failurereason(module, connected, setupmessage);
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
