/*
 * Keeps deferred actions as text lines, oldest first, and turns the front line into one call of a
 * hook. The letter before the "=" picks the arguments that call gets. The hook is shared by all
 * queues, while the busy flag belongs to each queue.
 */
#include "foundation/actionqueue.h"

#include "foundation/textfiles.h"

namespace brevanth {

namespace {
backgroundactionhook currenthook = nullptr;

// Clears the flag on any way out of process; without it, an exception from the hook would leave
// the queue busy.
struct BusyGuard {
  explicit BusyGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyGuard() { flag_ = false; }
  bool& flag_;
};
}  // namespace

void setbackgroundactionhook(backgroundactionhook hook) { currenthook = hook; }
backgroundactionhook getbackgroundactionhook() { return currenthook; }

void TBackgroundobj::addaction(char k, std::string_view datastr) {
  actionlist.push_back(std::string(1, k) + "=" + std::string(datastr));
}

char TBackgroundobj::findnextaction() const {
  if (actionlist.empty() || busy) return ' ';
  const std::string name = getnamepart(actionlist.front());
  return name.empty() ? ' ' : name.front();
}

void TBackgroundobj::process(std::string_view workingfilename) {
  if (actionlist.empty() || busy) return;
  const std::string line = actionlist.front();
  // The line is copied and removed before the hook runs, so the hook may append actions, and one
  // that throws is not run again.
  actionlist.erase(actionlist.begin());
  const std::string name = getnamepart(line);
  currentaction = name.empty() ? ' ' : name.front();
  BusyGuard guard(busy);
  const std::string data = getvaluepart(line);
  if (!currenthook) return;
  switch (currentaction) {
    case 'A': currenthook(data, 0, std::string(workingfilename)); break;
    case 'D': currenthook(data, 10, std::string()); break;
    case 'E': currenthook(data, 0, std::string()); break;
    default: break;
  }
}

int TBackgroundobj::howmanyfilestosendbyftp(std::string_view folder,
                                            std::string_view fileext) const {
  StringList names;
  listfilesinfo(folder, fileext, &names);
  return static_cast<int>(names.size());
}

}  // namespace brevanth
