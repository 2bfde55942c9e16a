// The job-status tracking service.
//
// Each job-status event (a job reaching a production location) goes, by the
// mode of "tracking.data" (section "Tracking", in the files folder), to the
// order-status web service (mode 1, through an in-memory queue with retries),
// into an event file the outside system collects (mode 2: one line per event
// appended to "Ext_" + hhmm + the extension in the event folder, so the
// events of one minute share a file), or nowhere (mode 0, also when the file
// is missing or mode 2 has no folder). Sends are logged to the day's
// "<dd>externaltrack.log" in the "logs" folder of the files folder, each
// send's line with the current user (zycurrentuser) as it is then.
//
// No event is lost: after an event is queued and after each sending pass,
// the queue and the events waiting for a retry are written to the queue file
// (temporary name, then rename; removed when both are empty), which the
// first event of a later run reads back. A pass starts no send after its two
// minutes and bounds each send by the time left. A queued line without a job
// is logged and dropped.
//
// installexternaltrack() hooks the service into foundation/externaltrack.h
// at start-up and makes the order-status client (orderupdate.h) the sender.
// While no sender is set, or mode 1 has no "WS" address, events stay queued
// in the queue file.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/delimited.h"
#include "platform/datetime.h"

namespace brevanth {

struct externaltrackingdefn {
  std::string trackingws;             // "WS"
  int trackingmode = 0;               // "Mode": 0 off, 1 service, 2 files
  std::string vcatrkfolder;           // "Folder" with a trailing "/"
  std::string vcatrkext = ".vcatrk";  // "vcaext"
  std::string logfolder;              // files folder + "logs/"
};

externaltrackingdefn& externaltracking();
StringList& externaltrackqueue();
StringList& externaltrackretry();
TDateTime& externaltrackfailtime();

// One event as the order-status service takes it, and its answer.
struct TExternalTrackItem {
  std::string jobtext;
  int32_t status = 0;
  std::string user;
};
struct TExternalTrackReply {
  bool ok = false;
  std::string errormessage;
  std::string result;
  // What the request could not carry as it stood, for the send log; empty
  // when it went as given.
  std::string note;
};
// False when the call failed (the reason in reply.errormessage); a reply that
// says "not ok" is still a completed send. The call takes at most
// `timeoutms`.
using TExternalTrackSender = bool (*)(const std::string& address, const TExternalTrackItem& item,
                                      long timeoutms, TExternalTrackReply& reply);
void setexternaltracksender(TExternalTrackSender sender);

// Installs the service as the foundation's job-status hook, with the
// order-status client as its sender.
void installexternaltrack();
// The order-status client as a sender (what installexternaltrack sets).
bool orderupdatesender(const std::string& address, const TExternalTrackItem& item, long timeoutms,
                       TExternalTrackReply& reply);

// The service's entry point (what the hook calls).
void externaltrackevent(int32_t orderstatus, const std::string& user, int64_t jobnum);

// Reads "tracking.data" from the files folder (getfilesfolder() by default).
void loadexternaltracksettings();
void loadexternaltracksettings(const std::string& filesfolder);
// Settings, then the queue from the queue file. In mode 1 the file is
// deleted once read (the first event writes it anew); in other modes it is
// left for a later run that sends.
void initexternaltrackqueue();
void initexternaltrackqueue(const std::string& filesfolder);
// Local data folder + the executable's name without extension +
// "Lastexternaltrack.txt".
std::string getlastexternaltrackfilename();
// One sending pass over the queue (at most 2 minutes).
void sendexternaltrackqueue();
bool sendexternaltrackitem(const std::string& jobtext, int32_t status, const std::string& user,
                           long timeoutms = 120000);
bool writeexternaltrackfile(int64_t jobnum, int32_t status, const std::string& user);

// Forgets settings, queues and the loaded flag, so the next event reads the
// configuration again.
void resetexternaltrack();

}  // namespace brevanth
