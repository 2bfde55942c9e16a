// The inbox scan of the session intake: order files dropped into the files
// folder's "inbox" replace the session's parameter list one file per call.
//
// A multi-order file is taken under a name of the split's own before it is
// read (foundation/takenfile.h), split into one order file per line and
// removed only when every one of them was written, so a failed write never
// loses an order and an upload landing meanwhile is split at the next session.
#include <algorithm>

#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "foundation/ioresult.h"
#include "foundation/listfiles.h"
#include "foundation/takenfile.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// What a multi-order file's own name says while the split holds it.
constexpr const char* kTaking = "splitting";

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
  addsessionloglist(lefttakenlines(inbox, "*.filesurl", kTaking));
  for (const std::string& name : inboxfiles(inbox, "*.filesurl")) {
    addsessionlog("Decode URL:" + inbox + name);
    // Taken first: an upload landing meanwhile is split at the next session.
    ttakenfile file(inbox + name, kTaking);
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
    const std::string stem = withoutextension(name);
    bool allwritten = true;
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto target = SafeChild(inbox, stem + "-" + inttostrsafe(static_cast<int32_t>(i + 1)) + ".url");
      if (!target || !savelisttofile({lines[i]}, target->string())) {
        addsessionlog("Cannot write order " + inttostrsafe(static_cast<int32_t>(i + 1)) + " of " + inbox + name);
        allwritten = false;
      }
    }
    if (!allwritten) {
      addsessionlog("Kept " + inbox + name + ": not every order in it was written");
      addsessionlog(file.putback("is not split whole"));
    } else if (const int code = file.erase(); code == kChangedWhileHeld) {
      addsessionlog(file.putback("changed while it was split"));
    } else if (code != 0) {
      addsessionlog("Split " + inbox + name + ", but " + file.name() + " could not be removed: " +
                    ioresultmessage(code));
    }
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
