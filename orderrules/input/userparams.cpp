/*
 * Looks up order parameters in a list of "name=value" lines and tidies what it finds. The single
 * and per-eye reads both start from readparam, which returns the raw text, and then differ in how
 * they treat a "right;left" pair. The last two functions work on a text alone: one tests a line's
 * name, the other shortens a number.
 */
#include "orderrules/input/userparams.h"

#include "foundation/conversions.h"
#include "foundation/encodings.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// The first `count` characters of a UTF-8 text.
std::string_view firstchars(std::string_view text, int count) {
  size_t i = 0;
  char32_t cp = 0;
  // Advances by whole code points, so the cut never falls inside a multi-byte character; a shorter
  // text ends the loop early.
  for (int n = 0; n < count && i < text.size(); ++n) i += nextcodepoint(text, i, cp);
  return text.substr(0, i);
}

}  // namespace

std::string readparam(const StringList& userlist, std::string_view name) {
  for (const std::string& line : userlist) {
    size_t eq = line.find('=');
    std::string_view linename = eq == std::string::npos ? std::string_view(line)
                                                        : std::string_view(line).substr(0, eq);
    // The first matching name ends the search even when its line has no "=", so a bare name gives
    // an empty value and hides later lines of the same name.
    if (asciiequalnocase(linename, name))
      return eq == std::string::npos ? std::string() : line.substr(eq + 1);
  }
  return {};
}

std::string readsingleparam(const StringList& userlist, std::string_view name) {
  std::string value = readparam(userlist, name);
  size_t semi = value.find(';');
  if (semi == std::string::npos) return trimstr(value);
  // "12;14" gives "12", while " ;14" has a blank first part and falls through to give "14".
  std::string first = trimstr(std::string_view(value).substr(0, semi));
  if (!first.empty()) return first;
  return trimstr(firstchars(std::string_view(value).substr(semi + 1), 255));
}

void readeyeparam(const StringList& userlist, std::string_view name, bool decode,
                  std::string& right, std::string& left) {
  std::string value = readparam(userlist, name);
  // Decoding comes before the split, so a separator sent as "%3B" divides the value just as a
  // plain ";" does.
  if (decode) value = urldecodetext(value);
  // The caller's texts are replaced only by a non-empty value, which lets them carry a default
  // into the call.
  if (!value.empty()) {
    splitrlvalue(value, right, left);
    // "58;~" gives "58" for both eyes. The copy is made before the trimming below, which then
    // tidies both sides alike.
    if (trimstr(left) == "~") left = right;
  }
  right = trimstr(right);
  left = trimstr(left);
}

bool ispasswordparam(std::string_view line) {
  size_t eq = line.find('=');
  std::string_view name = eq == std::string_view::npos ? std::string_view() : line.substr(0, eq + 1);
  // Only the name is searched, so "UserPass=x" matches and "Comment=pass" does not.
  return asciicontainsnocase(name, "pass");
}

std::string stripzerofraction(std::string_view text) {
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) return std::string(text);
  // The digits after the point are read as a whole number: "00" is 0 and is dropped, while "05" is
  // 5, so "58.05" stays complete.
  if (strtointsafe(text.substr(dot + 1)) != 0) return std::string(text);
  return std::string(text.substr(0, dot));
}

}  // namespace brevanth
