// The inbox scan of the session intake: order files dropped into the files
// folder's "inbox" replace the session's parameter list one file per call.
//
// A multi-order file is taken under a name of the split's own before it is
// read (foundation/takenfile.h) and split into one order file per line,
// never replacing one that waits (inboxorders.h); it is removed only when
// every one of them was written, so a failed write never loses an order and
// an upload landing meanwhile is split at the next session.
#include <algorithm>

#include "catalogue/dataobj.h"
#include "foundation/fileops.h"
#include "foundation/listfiles.h"
#include "foundation/takenfile.h"
#include "orderrules/intake/inboxorders.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// The names of the inbox files of a mask in a fixed order.
StringList inboxfiles(const std::string& inbox, std::string_view mask) {
  StringList names;
  listfiles(inbox, mask, names);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return asciicomparenocase(a, b) < 0; });
  return names;
}

}  // namespace

void tQVRDatadefn::splitinboxfiles(const std::string& inbox) {
  addsessionloglist(lefttakenlines(inbox, "*.filesurl", kSplitting));
  addsessionloglist(settleleftorders(inbox));
  for (const std::string& name : inboxfiles(inbox, "*.filesurl")) {
    addsessionlog("Decode URL:" + inbox + name);
    // Taken first: an upload landing meanwhile is split at the next session.
    ttakenfile file(inbox + name, kSplitting);
    if (!file.taken()) {
      if (!file.words().empty()) addsessionlog(file.words());
      continue;
    }
    StringList lines;
    if (!loadlistfromfile(lines, file.name(), tlistfailure::bycaller)) {
      addsessionlog("Cannot read " + inbox + name + ", kept");
      addsessionlog(file.putback("is not split"));
      continue;
    }
    // No order of a file still being written is made.
    if (!file.unchanged()) {
      addsessionlog(file.putback("changed while it was read"));
      continue;
    }
    addsessionloglist(splitheldlist(file, lines, inbox, name));
  }
}

void tQVRDatadefn::scaninbox() {
  const std::string inbox = filesfolder() + "inbox/";
  if (dataobj) dataobj->InBoxfolder = inbox;
  if (!Autoflags.URLScan) {
    Autoflags.URLScan = true;
    splitinboxfiles(inbox);
  }
  StringList& params = Usersessiondata->UserParams;
  params.clear();
  const StringList orders = inboxfiles(inbox, "*.url");
  if (orders.empty()) {
    addsessionlog("No files ");
    Autoflags.ScanMode = false;
    Autoflags.CloseRequest = true;
    return;
  }
  Autoflags.ScanFilename = inbox + orders.front();
  addsessionlog("Auto scan" + Autoflags.ScanFilename);
  StringList lines;
  loadlistfromfile(lines, Autoflags.ScanFilename);
  if (!lines.empty()) splitdelimited(lines.front(), params, '&');
}

}  // namespace brevanth
