#include "foundation/logwrites.h"

#include <set>
#include <utility>

#include "foundation/ioresult.h"
#include "foundation/listfiles.h"
#include "foundation/qvrlib.h"
#include "foundation/textfile.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

struct tlogfailures {
  tlogfailurelistener listener;
  std::set<std::string> reported;
};

tlogfailures& logfailures() {
  static tlogfailures state;
  return state;
}

void reportfailure(std::string_view name) {
  tlogfailures& state = logfailures();
  const std::string file = NativePath(name);
  if (!state.reported.insert(file).second || !state.listener) return;
  const int code = qvrlib().lastioresult;
  state.listener("The log " + file + " cannot be written (" +
                 (code != 0 ? ioresultmessage(code) : std::string("the write failed")) +
                 "): the run goes on without it");
}

}  // namespace

void setlogfailurelistener(tlogfailurelistener listener) { logfailures().listener = std::move(listener); }

bool appendlogfile(const StringList& lines, std::string_view name) {
  if (lines.empty()) return true;
  qvrlib().lastioresult = 0;
  if (appendlisttofile(lines, name)) return true;
  reportfailure(name);
  return false;
}

bool checklogfile(std::string_view name) {
  TTextFile f;
  if (openwritetextfile(f, name, true)) {
    closetextfile(f);
    return true;
  }
  reportfailure(name);
  return false;
}

}  // namespace brevanth
