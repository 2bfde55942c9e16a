// The inbox scan of the session intake: order files dropped into the files
// folder's "inbox" replace the session's parameter list one file per call.
//
// A multi-order file is split into one order file per line and removed only
// when every one of them was written, so a failed write never loses an order.
#include <algorithm>

#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "foundation/listfiles.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

std::string withoutextension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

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
  for (const std::string& name : inboxfiles(inbox, "*.filesurl")) {
    addsessionlog("Decode URL:" + inbox + name);
    StringList lines;
    if (!loadlistfromfile(lines, inbox + name, tlistfailure::bycaller)) {
      addsessionlog("Cannot read " + inbox + name + ", kept");
      continue;
    }
    const std::string stem = withoutextension(name);
    bool allwritten = true;
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto target = SafeChild(inbox, stem + "-" + inttostrsafe(static_cast<int32_t>(i + 1)) + ".url");
      if (!target || !savelisttofile({lines[i]}, target->string())) {
        addsessionlog("Cannot write order " + inttostrsafe(static_cast<int32_t>(i + 1)) + " of " + inbox + name);
        allwritten = false;
      }
    }
    if (allwritten)
      erasefile(inbox + name);
    else
      addsessionlog("Kept " + inbox + name + ": not every order in it was written");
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
