#include "orderrules/intake/inboxorders.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "foundation/ioresult.h"
#include "foundation/listfiles.h"
#include "foundation/ownname.h"
#include "foundation/qvrlib.h"
#include "foundation/takenfile.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

using filedetail::kAlreadyExists;
using filedetail::kNotFound;

// What follows the name of each file of a split, before its mark; the held
// list's is ttakenfile's own name's.
const std::string kHeld = "." + std::string(kSplitting) + "-";
constexpr std::string_view kDone = ".splitdone-", kOrder = ".splitorder-";

std::string withoutextension(const std::string& name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.rfind('/');
  return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? name : name.substr(0, dot);
}

// A file's size and modification time, as the last look compares them.
struct tstamp {
  int64_t size = 0, mtimens = 0;
  bool operator==(const tstamp&) const = default;
};

std::optional<tstamp> stampof(const std::string& path) {
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return tstamp{static_cast<int64_t>(st.st_size),
                static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Gives the order written under `own` the name `usual` or, where a file
// stands there, the first free "<stem>-<k>.url" beside it, never replacing;
// renamefileto's answer for the last name tried, which `named` holds.
int nameorder(const std::string& own, const std::string& usual, std::string& named) {
  named = usual;
  int code = renamefileto(own, usual);
  const std::string stem = withoutextension(usual);
  for (int k = 1; code == kAlreadyExists && k < 1000; ++k) {
    named = stem + "-" + inttostrsafe(k) + ".url";
    code = renamefileto(own, named);
  }
  return code;
}

// Removes the orders a split wrote under its own names: their list goes
// back whole. One left is removed by a later split.
void removeown(const std::vector<std::string>& owns, StringList& log) {
  for (const std::string& own : owns) {
    const int code = erasefile(own);
    if (code != 0 && code != kNotFound) log.push_back("Cannot remove " + own + ": " + ioresultmessage(code));
  }
}

// The mark in `entry` after `at` (the end of its marker), and what follows
// it.
std::string markat(const std::string& entry, size_t at, std::string* tail = nullptr) {
  const size_t dot = entry.find('.', at);
  if (tail) *tail = dot == std::string::npos ? std::string() : entry.substr(dot);
  return entry.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
}

// An order a split left under its own name.
struct tleftorder {
  std::string path, usual, mark;
  bool whole = true;  // false: a write that did not end
};

// The files splits left in `dir` (with its trailing delimiter): lists held
// and done by mark, and orders.
struct tleftfiles {
  std::map<std::string, std::string> held, done;
  std::vector<tleftorder> orders;
};

tleftfiles leftfiles(const std::string& dir) {
  tleftfiles left;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() < 2 || entry.front() != '.') continue;
    // Whatever stands under a held list's name (a move of it under way
    // included) keeps that list's orders.
    if (const size_t at = entry.find(kHeld); at != std::string::npos) {
      left.held.emplace(markat(entry, at + kHeld.size()), dir + entry);
      continue;
    }
    std::error_code typeerror;
    if (!it->is_regular_file(typeerror)) continue;
    std::string tail;
    if (const size_t at = entry.rfind(kOrder); at != std::string::npos && at > 1) {
      const std::string mark = markat(entry, at + kOrder.size(), &tail);
      // An order under a move's own name is the move's to tell.
      if (tail.empty() || tail.rfind(".tmp", 0) == 0)
        left.orders.push_back({dir + entry, dir + entry.substr(1, at - 1), mark, tail.empty()});
    } else if (const size_t done = entry.rfind(kDone); done != std::string::npos && done > 1) {
      const std::string mark = markat(entry, done + kDone.size(), &tail);
      if (tail.empty()) left.done.emplace(mark, dir + entry);
    }
  }
  std::sort(left.orders.begin(), left.orders.end(),
            [](const tleftorder& a, const tleftorder& b) { return a.path < b.path; });
  return left;
}

}  // namespace

std::string splitmark(const std::string& held) {
  const size_t at = held.rfind(kHeld);
  return at == std::string::npos ? std::string() : markat(held, at + kHeld.size());
}

std::string splitordername(const std::string& ordername, std::string_view mark) {
  return dotnamebeside(ordername, std::string(kOrder) + std::string(mark));
}

std::string splitdonename(const std::string& listname, std::string_view mark) {
  return dotnamebeside(listname, std::string(kDone) + std::string(mark));
}

StringList splitheldlist(ttakenfile& file, const StringList& lines, const std::string& inbox,
                         const std::string& name) {
  StringList log;
  const std::string list = inbox + name;
  const std::string mark = splitmark(file.name());
  const std::string stem = withoutextension(name);
  std::vector<std::string> usual, own;
  bool allwritten = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string n = inttostrsafe(static_cast<int32_t>(i + 1));
    const auto target = SafeChild(inbox, stem + "-" + n + ".url");
    const std::string ownname = target ? splitordername(target->string(), mark) : std::string();
    if (!target || !savelisttofile({lines[i]}, ownname)) {
      log.push_back("Cannot write order " + n + " of " + list);
      allwritten = false;
      continue;
    }
    usual.push_back(target->string());
    own.push_back(ownname);
  }
  if (!allwritten) {
    removeown(own, log);
    log.push_back("Kept " + list + ": not every order in it was written");
    log.push_back(file.putback("is not split whole"));
    return log;
  }

  // Put away for good under its done name, after one last look: from here
  // on its orders are out, and a stop leaves them for the next split.
  const std::optional<tstamp> seen = stampof(file.name());
  const std::string done = splitdonename(file.original(), mark);
  if (const int code = file.moveto(done); code == kChangedWhileHeld) {
    removeown(own, log);
    log.push_back(file.putback("changed while it was split"));
    return log;
  } else if (code != 0) {
    const std::string why = qvrlib().lasterrortext;
    removeown(own, log);
    log.push_back("Cannot split " + list + ": " + why);
    // Still under the split's own name: back where it was.
    if (fileexists(file.name())) log.push_back(file.putback("is not split"));
    return log;
  }

  bool allnamed = true;
  for (size_t i = 0; i < own.size(); ++i) {
    const std::string which = inttostrsafe(static_cast<int32_t>(i + 1)) + " of " + list;
    std::string named;
    const int code = nameorder(own[i], usual[i], named);
    if (code == 0) {
      if (named != usual[i])
        log.push_back("Wrote order " + which + " as " + named + ", since " + usual[i] + " is there already");
    } else if (code == kNotFound) {
      // Only a split settling what a stopped one left takes it: another
      // session's, which cannot tell this split from a stopped one.
      log.push_back("Order " + which + " was named meanwhile by another session's split");
    } else {
      allnamed = false;
      log.push_back("Cannot name order " + which + ": " + qvrlib().lasterrortext + "; the next split names it");
    }
  }
  // The list done marks orders still to be named.
  if (!allnamed) return log;

  // Looked at once more before it goes: lines a writer added since the last
  // look are for a person, who takes out those already split.
  const std::optional<tstamp> now = stampof(done);
  if (!now) return log;  // settled by another session's split meanwhile
  if (!seen || *now != *seen) {
    const int code = renamefileto(done, file.name());
    log.push_back(list + " changed while its orders were named: kept as " +
                  (code == 0 ? file.name() : done + " (" + qvrlib().lasterrortext + ")") + "; its first " +
                  inttostrsafe(static_cast<int32_t>(own.size())) + " lines are orders already");
    return log;
  }
  if (const int code = erasefile(done); code != 0 && code != kNotFound)
    log.push_back("Split " + list + ", but " + done + " could not be removed: " + ioresultmessage(code));
  return log;
}

StringList settleleftorders(const std::string& inbox) {
  StringList log;
  const std::string dir = IncludeTrailingPathDelimiter(NativePath(inbox));
  const tleftfiles left = leftfiles(dir);
  if (left.orders.empty() && left.done.empty()) return log;
  std::vector<const tleftorder*> loose;
  for (const tleftorder& order : left.orders) {
    if (const auto held = left.held.find(order.mark); held != left.held.end()) {
      log.push_back(order.path + " holds " + (order.whole ? "an order" : "part of an order") + " of " +
                    held->second + " from a split that did not end (a " +
                    "program stopped while it held that list, or one still at it): left; a later split removes " +
                    "it once " + held->second + " is gone (renamed back to be split again, or removed)");
      continue;
    }
    if (!order.whole || left.done.count(order.mark) == 0) {
      loose.push_back(&order);
      continue;
    }
    std::string named;
    if (const int code = nameorder(order.path, order.usual, named); code == 0) {
      log.push_back(order.path + ", an order of a split that did not end (its list was split whole), is now " +
                    named);
    } else if (code != kNotFound) {  // not there: named by another session's split meanwhile
      log.push_back("Cannot name " + order.path + ", an order of a split that did not end: " +
                    qvrlib().lasterrortext);
    }
  }
  // Looked for once more: a directory listing may miss a file renamed while
  // it runs, and a split on another machine renames its list as it puts it
  // away, and its orders as it names them. An order goes only when neither
  // listing saw its list; a list done only once no order of it is left.
  const tleftfiles again = leftfiles(dir);
  for (const tleftorder* order : loose) {
    if (again.held.count(order->mark) != 0 || (order->whole && again.done.count(order->mark) != 0)) continue;
    const int code = erasefile(order->path);
    if (code == kNotFound) continue;
    const std::string what = order->whole ? "an order" : "part of an order";
    log.push_back(code == 0 ? "Removed " + order->path + ", " + what + " of a split that did not end: its list " +
                                  "was never split whole, and holds it still where it stands"
                            : "Cannot remove " + order->path + ", " + what + " of a split that did not end: " +
                                  ioresultmessage(code));
  }
  for (const auto& [listmark, done] : left.done) {
    const std::string& mark = listmark;  // a binding clang lets a lambda capture
    const bool waiting = std::any_of(again.orders.begin(), again.orders.end(),
                                     [&](const tleftorder& o) { return o.whole && o.mark == mark; });
    if (waiting) continue;
    if (const int code = erasefile(done); code != 0 && code != kNotFound)
      log.push_back("Cannot remove " + done + ", a list split whole: " + ioresultmessage(code));
  }
  return log;
}

}  // namespace brevanth
