#include "app/commandwords.h"

#include <string_view>

#include "foundation/cmdline.h"
#include "foundation/conversions.h"

namespace brevanth {
namespace {

// Every name the program's code asks the command line for.
constexpr std::string_view kWords[] = {"DATE", "INI", "LOCALFOLDER", "WATCH", "JARLOG", "CHASE"};

bool readword(const std::string& param) {
  // The command-line routine takes a word by its name alone or by the part
  // before its "=".
  const std::string name = uppercasestr(std::string_view(param).substr(0, param.find('=')));
  for (std::string_view word : kWords)
    if (name == word) return true;
  return false;
}

}  // namespace

std::vector<std::string> unreadcommandwords() {
  std::vector<std::string> lines;
  for (const std::string& param : cmdlineparams())
    if (!readword(param))
      lines.push_back((param.empty() ? std::string("An empty word") : param) +
                      " is not a word this program reads (DATE=, INI=, LOCALFOLDER=, WATCH, JARLOG): "
                      "it is passed over");
  return lines;
}

}  // namespace brevanth
