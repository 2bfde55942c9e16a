/*
 * Maps the connection's public fields to a ConnectSpec, lists table names through a LIKE filter,
 * and splits a query's text into lines.
 */
#include "platform/db/zeos.h"

#include "platform/asciicase.h"

namespace brevanth {

using namespace dbdetail;

dbdetail::ConnectSpec TZConnection::Spec() const {
  ConnectSpec s;
  s.sqlite = asciicontainsnocase(Protocol, "sqlite");
  s.host = HostName;
  s.port = Port;
  s.database = Database;
  s.user = User;
  s.password = Password;
  return s;
}

void TZConnection::GetTableNames(const std::string& pattern, std::vector<std::string>& names) {
  // Fetched before `names` is cleared, so a failure here leaves the caller's list as it was.
  std::vector<std::string> all = Session().TableNames();
  names.clear();
  if (pattern.empty()) {
    names = std::move(all);
    return;
  }
  // A LIKE pattern: "%" any run, "_" one character, without regard to case.
  auto like = [](std::string_view s, std::string_view p) {
    size_t si = 0, pi = 0, star = std::string_view::npos, mark = 0;
    while (si < s.size()) {
      if (pi < p.size() && (p[pi] == '_' || asciiupper(p[pi]) == asciiupper(s[si]))) {
        ++si, ++pi;
      } else if (pi < p.size() && p[pi] == '%') {
        star = pi++;
        mark = si;
      } else if (star != std::string_view::npos) {
        // On a mismatch the last "%" takes one character more and matching resumes after it: for
        // "abcc" and "a%c" it grows from "" to "b" to "bc". Going back to an earlier "%" is never
        // needed.
        pi = star + 1;
        si = ++mark;
      } else {
        return false;
      }
    }
    while (pi < p.size() && p[pi] == '%') ++pi;
    return pi == p.size();
  };
  for (auto& n : all)
    if (like(n, pattern)) names.push_back(n);
}

std::vector<std::string> TZQuery::SQLLines() const {
  std::vector<std::string> lines;
  const std::string& s = SQL();
  size_t start = 0;
  while (start < s.size()) {
    size_t p = s.find('\n', start);
    if (p == std::string::npos) p = s.size();
    std::string line = s.substr(start, p - start);
    // A "\r\n" break counts as one, and blank lines in between stay as empty strings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = p + 1;
  }
  return lines;
}

}  // namespace brevanth
