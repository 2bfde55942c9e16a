#include "app/commandwords.h"

#include <string_view>

#include "foundation/cmdline.h"
#include "foundation/conversions.h"

namespace brevanth {
namespace {

// Every name the program's code asks the command line for, and whether the
// name alone does anything: the command-line routine takes a word by its
// name alone too, but a DATE or an INI without a value leaves the run as
// it was.
struct commandword {
  std::string_view name;
  bool readbare;
};
constexpr commandword kWords[] = {{"DATE", false},  {"INI", false},   {"LOCALFOLDER", true},
                                  {"WATCH", true},  {"JARLOG", true}, {"CHASE", true}};

bool readword(const std::string& param) {
  const size_t eq = param.find('=');
  const std::string name = uppercasestr(std::string_view(param).substr(0, eq));
  for (const commandword& word : kWords)
    if (name == word.name) return eq != std::string::npos || word.readbare;
  return false;
}

}  // namespace

std::vector<std::string> unreadcommandwords() {
  std::vector<std::string> lines;
  // A bare LOCALFOLDER is an empty folder only where no LOCALFOLDER= is
  // given: beside one, the command-line routine keeps that one's value.
  const bool localfoldervalue = commandvaluegiven("LOCALFOLDER");
  for (const std::string& param : cmdlineparams()) {
    if (!readword(param)) {
      lines.push_back((param.empty() ? std::string("An empty word") : param) +
                      " is not a word this program reads (DATE=, INI=, LOCALFOLDER=, WATCH, JARLOG): "
                      "it is passed over");
    } else if (localfoldervalue && uppercasestr(param) == "LOCALFOLDER") {
      lines.push_back(param + " without \"=\" is passed over: a LOCALFOLDER= is given, and its value stands");
    }
  }
  return lines;
}

bool commandvaluegiven(std::string_view name) {
  const std::string wanted = uppercasestr(name);
  for (const std::string& param : cmdlineparams()) {
    const size_t eq = param.find('=');
    if (eq != std::string::npos && uppercasestr(std::string_view(param).substr(0, eq)) == wanted) return true;
  }
  return false;
}

}  // namespace brevanth
