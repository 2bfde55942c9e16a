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
  // comment sign inside a literal or a comment is never taken for one.
  // Comments stay in the statement as written: taking one out could join
  // what stood around it into a comment sign ("10 --" before "-- x" and a
  // line break), and "/*!" comments are run. Line comments end at a line
  // break or a zero byte, as the server ends them.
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
    const auto blankorcontrol = [](char d) { return static_cast<unsigned char>(d) <= ' ' || d == '\x7F'; };
    bool linecomment = (c == '#') || (c == '-' && i + 1 < n && script[i + 1] == '-' &&
                                      (i + 2 >= n || blankorcontrol(script[i + 2])));
    if (linecomment) {
      size_t end = i;
      while (end < n && script[end] != '\n' && script[end] != '\0') ++end;
      cur.append(script.substr(i, end - i));
      i = end - 1;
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
