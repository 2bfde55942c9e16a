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
  // One scan recognises literals, quoted names and comments alike, so a
  // comment sign inside a literal or a comment is never taken for one. Block
  // comments stay in the statement: the server reads them as it would have
  // (a comment between two minus signs keeps them apart, and "/*!" comments
  // are run). Line comments end at their line break, which stays.
  std::vector<std::string> out;
  std::string cur;
  bool code = false;  // the piece holds more than blanks and comments
  auto flushpiece = [&]() {
    std::string t = trimstr(cur);
    if (code && !t.empty()) out.push_back(std::move(t));
    cur.clear();
    code = false;
  };
  const size_t n = script.size();
  for (size_t i = 0; i < n; ++i) {
    char c = script[i];
    if (c == '\'' || c == '"' || c == '`') {
      // A literal or a quoted name runs to its closing quote; a backslash
      // escapes the next character and a doubled quote stands for one.
      code = true;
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
                                      (i + 2 >= n || static_cast<unsigned char>(script[i + 2]) <= ' '));
    if (linecomment) {
      while (i < n && script[i] != '\n') ++i;
      cur += '\n';
      continue;
    }
    if (c == '/' && i + 1 < n && script[i + 1] == '*') {
      size_t end = script.find("*/", i + 2);
      end = end == std::string_view::npos ? n : end + 2;
      const std::string_view comment = script.substr(i, end - i);
      if (comment.rfind("/*!", 0) == 0 || comment.rfind("/*M!", 0) == 0) code = true;
      cur += comment;
      i = end - 1;
      continue;
    }
    if (c == ';') {
      flushpiece();
      continue;
    }
    if (static_cast<unsigned char>(c) > ' ') code = true;
    cur += c;
  }
  flushpiece();
  return out;
}

}  // namespace brevanth::jarsupport
