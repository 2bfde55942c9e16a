// TBackgroundobj: a first-in, first-out queue of deferred actions.
//
// Each action is a letter and a data text; `process` takes one off the queue
// and hands it to the background-action hook. The hook belongs to the order
// exchange layer, which the foundation may not call, so it installs itself
// through setbackgroundactionhook; until it does, actions are taken off the
// queue and nothing else happens. `busy` keeps a second `process` (re-entered
// from inside the hook) from starting another action.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// data, code (0 or 10) and the working file name (empty for "D" and "E").
using backgroundactionhook = void (*)(const std::string& data, int code,
                                      const std::string& workingfilename);
void setbackgroundactionhook(backgroundactionhook hook);
backgroundactionhook getbackgroundactionhook();

class TBackgroundobj {
 public:
  StringList actionlist;  // lines letter "=" data
  bool busy = false;
  char currentaction = ' ';

  void addaction(char k, std::string_view datastr);
  bool itemstoprocess() const { return !actionlist.empty(); }
  // The letter of the next action; a blank when there is none or one is running.
  char findnextaction() const;
  // Runs the first queued action: "A" with code 0 and the working file, "D"
  // with code 10, "E" with code 0; any other letter is dropped.
  void process(std::string_view workingfilename);
  // How many files of the folder match the mask (or ";"-separated masks).
  int howmanyfilestosendbyftp(std::string_view folder, std::string_view fileext) const;
};

}  // namespace brevanth
