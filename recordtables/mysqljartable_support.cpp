#include "recordtables/mysqljartable_support.h"

#include "foundation/conversions.h"
#include "platform/datetime.h"
#include "platform/formatsettings.h"

namespace brevanth::jarsupport {

std::string filenamepart(const std::string& path) {
  auto p = path.find_last_of("\\/");
  return p == std::string::npos ? path : path.substr(p + 1);
}

std::string nowdatetimetext() { return DateTimeToStr(Now()); }

bool isvalididentifier(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '$';
    if (!ok) return false;
  }
  return true;
}

std::vector<std::string> splitsqlstatements(std::string_view script) {
  std::vector<std::string> out;
  std::string cur;
  auto flushpiece = [&]() {
    std::string t = trimstr(cur);
    if (!t.empty()) out.push_back(std::move(t));
    cur.clear();
  };
  const size_t n = script.size();
  for (size_t i = 0; i < n; ++i) {
    char c = script[i];
    if (c == '\'' || c == '"' || c == '`') {
      // A literal or a quoted name runs to its closing quote; a backslash
      // escapes the next character and a doubled quote stands for one.
      cur += c;
      ++i;
      for (; i < n; ++i) {
        char d = script[i];
        cur += d;
        if (d == '\\' && c != '`' && i + 1 < n) {
          cur += script[++i];
        } else if (d == c) {
          if (i + 1 < n && script[i + 1] == c) {
            cur += script[++i];
          } else {
            break;
          }
        }
      }
      continue;
    }
    bool linecomment = (c == '#') || (c == '-' && i + 1 < n && script[i + 1] == '-' &&
                                      (i + 2 >= n || script[i + 2] == ' ' || script[i + 2] == '\t' ||
                                       script[i + 2] == '\r' || script[i + 2] == '\n'));
    if (linecomment) {
      while (i < n && script[i] != '\n') ++i;
      cur += '\n';
      continue;
    }
    if (c == '/' && i + 1 < n && script[i + 1] == '*') {
      size_t end = script.find("*/", i + 2);
      i = (end == std::string_view::npos) ? n : end + 1;
      cur += ' ';
      continue;
    }
    if (c == ';') {
      flushpiece();
      continue;
    }
    cur += c;
  }
  flushpiece();
  return out;
}

}  // namespace brevanth::jarsupport
