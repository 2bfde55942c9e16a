/*
 * Takes job-status events from the foundation's hook and either sends them to the order-status
 * service or appends them to an event file. The settings, the queue, the retry list and the sender
 * live in one State that the functions share. The first event loads the settings and any queue
 * left by an earlier run; in service mode each event is then queued, saved and followed by a
 * sending pass. A pass moves failed events to the retry list and brings them back once the service
 * answers again. The sender is a plain function pointer, so it has to be set before events can
 * leave the queue.
 */
#include "integrations/orderstatus/externaltrack.h"

#include <algorithm>
#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/externaltrack.h"
#include "foundation/folders.h"
#include "foundation/logwrites.h"
#include "foundation/processes.h"
#include "foundation/textfiles.h"
#include "integrations/orderstatus/orderupdate.h"
#include "platform/formatsettings.h"
#include "platform/paths.h"
#include "platform/randomsource.h"
#include "platform/xmltext.h"
#include "recordtables/dbjar.h"
#include "recordtables/zyfolders.h"

namespace brevanth {
namespace {

struct State {
  bool initialized = false;
  externaltrackingdefn settings;
  StringList queue;
  StringList retry;
  // The time of the first failure since the retry list was last taken back; 0 means that no
  // failure is being timed.
  TDateTime failtime = 0;
  TExternalTrackSender sender = nullptr;
};

// Built at the first call, so the state exists even when another file's static initialisation
// reaches it.
State& state() {
  static State s;
  return s;
}

// A TDateTime counts in days, and a day has 1440 minutes.
constexpr TDateTime kOneMinute = 1.0 / 1440;

// The field order must match what runpass splits again: job 12345 with status 7 and user LAB is
// kept as "12345|7|LAB".
std::string queueline(const std::string& jobtext, int32_t status, const std::string& user) {
  return joindelimited(StringList{jobtext, std::to_string(status), user}, '|');
}

void writelog(const StringList& lines) {
  const std::string& folder = state().settings.logfolder;
  // The folder is empty until the settings are loaded; until then log lines are dropped.
  if (folder.empty() || lines.empty()) return;
  std::error_code ec;
  // The error-code form does not throw when the folder cannot be made, so logging does not
  // interrupt a send here.
  std::filesystem::create_directories(folder, ec);
  // Characters 4 and 5 of yymmdd are the day: 240315 gives "15".
  const std::string day = getyymmdd(0).substr(4, 2);
  appendlogfile(lines, folder + day + "externaltrack.log");
}

// The queue and the retry lines, as the queue file keeps them for a later
// run; no file when both are empty.
void savequeue() {
  State& s = state();
  const std::string file = getlastexternaltrackfilename();
  // The retry lines follow the queued ones and are read back as ordinary queue lines, so neither
  // the split nor failtime survives a restart.
  StringList lines = s.queue;
  lines.insert(lines.end(), s.retry.begin(), s.retry.end());
  if (lines.empty()) {
    erasefile(file);
  } else if (!savelisttofilelossless(lines, file)) {
    writelog({DateTimeToStr(Now()) + " Cannot keep the job-status queue in " + file});
  }
}

std::string readkey(tdbjar& jar, const char* key, const char* defvalue) {
  jar.indexset("Tracking");
  jar.indexadd(key);
  return jar.readdata(defvalue);
}

}  // namespace

externaltrackingdefn& externaltracking() { return state().settings; }
StringList& externaltrackqueue() { return state().queue; }
StringList& externaltrackretry() { return state().retry; }
TDateTime& externaltrackfailtime() { return state().failtime; }

void setexternaltracksender(TExternalTrackSender sender) { state().sender = sender; }

void installexternaltrack() {
  setexternaltrackhook(&externaltrackevent);
  setexternaltracksender(&orderupdatesender);
}

bool orderupdatesender(const std::string& address, const TExternalTrackItem& item, long timeoutms,
                       TExternalTrackReply& reply) {
  Order_status_upd request;
  // Job text "1234567" gives store "123" and reference 1234567; a text shorter than three
  // characters is used whole as the store.
  request.iP_Store = item.jobtext.substr(0, 3);
  request.iP_Reference = strtoint64safe(item.jobtext);
  request.ip_User = item.user;
  request.iP_Status = std::to_string(item.status);
  // These two values do not reach the service, because OrderUpdateEnvelope writes both elements
  // empty.
  request.iP_Warehouse_data = ".";
  request.iP_Logistic_data = ".";
  // Declared outside the try block so that the note about changed characters is available after a
  // failure too.
  TXmlRepairs repairs;
  try {
    const Order_status_updResponse answer =
        GetOrder_UpdateObj(false, address)->Order_status_update(request, timeoutms, &repairs);
    reply.ok = answer.oP_ok;
    reply.errormessage = answer.oP_ErrorMessage;
    reply.result = answer.oP_Result;
    reply.note = repairs.note();
    return true;
  } catch (const EOrderUpdateError& e) {
    reply.note = repairs.note();
    reply.errormessage = e.what();
    // Without a faultstring, ReadOrderUpdateReply already uses the detail as the message. The
    // comparison keeps that text from appearing twice.
    if (e.fault && !e.detail.errorMessage.empty() && e.detail.errorMessage != e.what())
      reply.errormessage += " (" + e.detail.errorMessage + ")";
    return false;
  }
}

void loadexternaltracksettings() { loadexternaltracksettings(getfilesfolder()); }

void loadexternaltracksettings(const std::string& filesfolder) {
  externaltrackingdefn& t = state().settings;
  // Start from the defaults, so nothing from an earlier load remains.
  t = externaltrackingdefn{};
  const std::string folder = addtrailingdelimiter(NativePath(filesfolder), '/');
  t.logfolder = folder + "logs/";
  std::string file = folder + "tracking.data";
  if (auto found = FindNoCase(folder, "tracking.data")) file = found->string();
  tdbjar jar;
  jar.open('A', file);
  t.trackingws = trimstr(readkey(jar, "WS", ""));
  t.trackingmode = strtointsafe(readkey(jar, "Mode", "0"));
  // An unknown mode is treated as off rather than guessed.
  if (t.trackingmode < 0 || t.trackingmode > 2) t.trackingmode = 0;
  const std::string eventfolder = trimstr(readkey(jar, "Folder", ""));
  t.vcatrkfolder = eventfolder.empty() ? std::string() : addtrailingdelimiter(NativePath(eventfolder), '/');
  t.vcatrkext = readkey(jar, "vcaext", ".vcatrk");
  jar.close();
  // Must come after the folder is read. With an empty folder, writeexternaltrackfile would build a
  // bare file name and write into the current directory.
  if (t.trackingmode == 2 && t.vcatrkfolder.empty()) t.trackingmode = 0;
  externaltrackloaded = true;
  // The clean-up is left to chance, about one load in thirty, so most loads are spared it.
  if (oneinn(30)) purgeoldfiles(t.logfolder, "*externaltrack.log", 21);
}

void initexternaltrackqueue() { initexternaltrackqueue(getfilesfolder()); }

void initexternaltrackqueue(const std::string& filesfolder) {
  State& s = state();
  loadexternaltracksettings(filesfolder);
  s.queue.clear();
  s.retry.clear();
  const std::string file = getlastexternaltrackfilename();
  loadlistfromfile(s.queue, file);
  // Only a run that sends takes the events over; it writes the file anew as
  // soon as it queues.
  if (!s.queue.empty() && s.settings.trackingmode == 1) erasefile(file);
  s.initialized = true;
}

std::string getlastexternaltrackfilename() {
  return getlocalfolder() + getfilenamenoext(getexefilename()) + "Lastexternaltrack.txt";
}

bool sendexternaltrackitem(const std::string& jobtext, int32_t status, const std::string& user,
                           long timeoutms) {
  State& s = state();
  // Built before the call, so the logged time is the start of the send and not its end.
  const std::string line = DateTimeToStr(Now()) + " " + getlocalip() + " " + zycurrentuser + " " + jobtext + " " +
                           std::to_string(status) + " " + user;
  TExternalTrackItem item{jobtext, status, user};
  TExternalTrackReply reply;
  bool sent = false;
  try {
    // Without a sender the call is skipped and sent stays false. An exception from the sender is
    // caught below and also counts as a failed send, which lets runpass go on with its queue.
    sent = s.sender && s.sender(s.settings.trackingws, item, timeoutms, reply);
    if (!s.sender) reply.errormessage = "no order-status client";
  } catch (const std::exception& e) {
    reply.errormessage = e.what();
  }
  StringList lines;
  if (sent) {
    lines = {line + (reply.ok ? " OK" : " Not worked"), reply.errormessage, reply.result};
  } else {
    lines = {line, "Error", reply.errormessage};
  }
  if (!reply.note.empty()) lines.push_back(reply.note);
  writelog(lines);
  // A reply of "Not worked" still returns true, so runpass removes that event and does not retry
  // it.
  return sent;
}

namespace {

// One pass as sendexternaltrackqueue runs it, without saving the queue.
void runpass() {
  State& s = state();
  size_t pos = 0;
  int failures = 0;
  bool sentany = false;
  const TDateTime end = Now() + 2 * kOneMinute;
  // Each handled line is erased, which brings the next one to the same pos; pos itself moves only
  // when part of the queue is skipped.
  while (pos < s.queue.size() && Now() < end) {
    StringList fields;
    splitdelimited(s.queue[pos], fields, '|');
    const std::string jobtext = getlistitem(fields, 0);
    const int32_t status = strtointsafe(getlistitem(fields, 1));
    const std::string user = getlistitem(fields, 2);
    if (strtoint64safe(jobtext) != 0) {
      // The send may take the rest of the pass and no more.
      const long timeoutms = std::max(1L, static_cast<long>((end - Now()) * 86400000.0));
      // The limit is the time left in milliseconds: half a minute gives 30000. It is held at 1 or
      // more because requestoptions takes 0 as no limit for the call.
      if (sendexternaltrackitem(jobtext, status, user, timeoutms)) {
        s.queue.erase(s.queue.begin() + static_cast<long>(pos));
        failures = 0;
        sentany = true;
      } else {
        // The copy must be made before the erase, after which pos refers to the next line.
        s.retry.push_back(s.queue[pos]);
        if (s.failtime == 0) s.failtime = Now();
        s.queue.erase(s.queue.begin() + static_cast<long>(pos));
        // With 10 lines left after the erase, the fourth failure in a row moves pos on by 10 / 3 +
        // 2 = 5. The lines passed over stay queued for a later pass.
        if (++failures >= 4) {
          // The service keeps failing: skip part of the queue this pass.
          pos += s.queue.size() / 3 + 2;
          // Going on from 2 means that two more failures in a row cause the next skip; a success
          // sets the count back to 0.
          failures = 2;
        }
      }
    } else {
      // No job to report: it could never be sent, and kept it would stop
      // every later pass here.
      if (status != 0 || !user.empty()) writelog({DateTimeToStr(Now()) + " Dropped, no job: " + s.queue[pos]});
      s.queue.erase(s.queue.begin() + static_cast<long>(pos));
    }
  }
  // Retries come back only when the first failure is over a minute old and this pass got something
  // through, a sign that the service answers again.
  if (s.failtime != 0 && Now() - s.failtime > kOneMinute && sentany) {
    s.queue.insert(s.queue.end(), s.retry.begin(), s.retry.end());
    s.retry.clear();
    // A failure in the further pass starts a new minute, so passes never
    // chain while the service answers only now and then.
    s.failtime = 0;
    if (pos < 99) {
      // This line carries no job, so the further pass drops it. With status 0 and no user it
      // leaves no log entry.
      s.queue.push_back(queueline("0", 0, ""));
      runpass();
    }
    // Events that failed again in that pass wait for the next minute.
    s.failtime = s.retry.empty() ? 0 : Now();
  }
}

}  // namespace

void sendexternaltrackqueue() {
  State& s = state();
  if (!s.sender || s.settings.trackingws.empty()) {
    // Nothing to send with: the events wait in the queue file.
    if (!s.queue.empty())
      writelog({DateTimeToStr(Now()) + (s.sender ? " No order-status address (\"WS\"): "
                                                 : " No order-status client: ") +
                std::to_string(s.queue.size()) + " events kept in " + getlastexternaltrackfilename()});
  } else {
    runpass();
  }
  // Runs in both branches, so the file loses the events just sent and keeps those that still wait.
  savequeue();
}

bool writeexternaltrackfile(int64_t jobnum, int32_t status, const std::string& user) {
  const externaltrackingdefn& t = state().settings;
  // One time serves both the file name and the line, so they agree even at the turn of a minute.
  // At 14:05 the name begins "Ext_1405".
  const TDateTime now = Now();
  const std::string name = "Ext_" + timetohhmmss(now).substr(0, 4) + t.vcatrkext;
  // The extension comes from configuration; it must not lead elsewhere.
  if (!IsSafeFileName(name)) {
    writelog({"Event file name refused: " + name});
    return false;
  }
  // The file carries the status raised by 1000: status 7 is written as 1007.
  const std::string line = joindelimited(
      StringList{std::to_string(jobnum), std::to_string(status + 1000),
                 datetimetoyymmddhhmmss(now), user},
      ';');
  if (!appendlisttofile(StringList{line}, t.vcatrkfolder + name)) {
    writelog({"Cannot write the event file " + t.vcatrkfolder + name});
    return false;
  }
  return true;
}

void externaltrackevent(int32_t orderstatus, const std::string& user, int64_t jobnum) {
  State& s = state();
  // Must come before the push: initialising clears the queue and reads the saved one, so older
  // events stay ahead of the new one.
  if (!s.initialized) initexternaltrackqueue();
  switch (s.settings.trackingmode) {
    case 1:
      s.queue.push_back(queueline(std::to_string(jobnum), orderstatus, user));
      // Saved before sending, so a run that ends during the pass leaves the event in the file.
      savequeue();
      sendexternaltrackqueue();
      break;
    case 2: writeexternaltrackfile(jobnum, orderstatus, user); break;
    default: break;
  }
}

void resetexternaltrack() {
  State& s = state();
  // The sender is set at installation and not by the configuration; lost here, it would leave
  // later events unsent. The queue file is not touched.
  TExternalTrackSender sender = s.sender;
  s = State{};
  s.sender = sender;
  externaltrackloaded = false;
}

}  // namespace brevanth
