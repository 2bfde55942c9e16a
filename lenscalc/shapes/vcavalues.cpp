/*
 * Reads and edits tag values in a caller's list of lines and converts per-eye values between text
 * and hundredths. Reading, setting and removing a tag all rest on one search for its first line,
 * so they agree on which line counts; removing all its lines repeats the same match on each line.
 * Per-eye values are split into texts before they become numbers, and lengths become texts before
 * they are joined.
 */
#include "lenscalc/shapes/vcavalues.h"

#include "foundation/conversions.h"
#include "platform/asciicase.h"

namespace brevanth {

int vcatagline(const StringList& list, std::string_view tag) {
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& line = list[i];
    const size_t eq = line.find('=');
    // A line without "=" belongs to no tag, and only the text before the first "=" is compared, so
    // "A=B=C" is found as "A".
    if (eq != std::string::npos && asciiequalnocase(std::string_view(line).substr(0, eq), tag))
      return static_cast<int>(i);
  }
  return -1;
}

std::string vcavalue(const StringList& list, std::string_view tag) {
  const int at = vcatagline(list, tag);
  return at < 0 ? std::string() : getvaluepartraw(list[static_cast<size_t>(at)]);
}

void setvcavalue(StringList& list, std::string_view tag, std::string_view value) {
  if (value.empty()) {
    removevcatag(list, tag);
    return;
  }
  std::string line = std::string(tag) + "=" + std::string(value);
  const int at = vcatagline(list, tag);
  if (at >= 0) {
    list[static_cast<size_t>(at)] = std::move(line);
  } else {
    list.push_back(std::move(line));
  }
}

void removevcatag(StringList& list, std::string_view tag) {
  const int at = vcatagline(list, tag);
  // Later lines of the same tag stay, so after a removal a lookup can find the next one.
  if (at >= 0) list.erase(list.begin() + at);
}

void removeallvcatag(StringList& list, std::string_view tag) {
  std::erase_if(list, [&](const std::string& line) {
    const size_t eq = line.find('=');
    return eq != std::string::npos && asciiequalnocase(std::string_view(line).substr(0, eq), tag);
  });
}

eyetexts vcaeyeparts(std::string_view value) {
  eyetexts parts;
  // splitrlvalue reads the text after a record's "=": give it one so that a
  // value holding "=" stays whole.
  splitrlvalue("=" + std::string(value), parts.right, parts.left);
  return parts;
}

eyevalues vcaeyehundredths(std::string_view value) {
  const eyetexts parts = vcaeyeparts(value);
  return {strtohundredths(parts.right), strtohundredths(parts.left)};
}

std::string vcaeyetext(std::string_view right, std::string_view left) {
  return makerlrecord("", right, left);
}

std::string vcajoinfields(const StringList& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    // The separator precedes every field but the first, so an empty field keeps its place: "a", ""
    // and "b" give a;;b.
    if (i) line += ';';
    if (fields[i].find(';') != std::string::npos) {
      line += '"' + fields[i] + '"';
    } else {
      line += fields[i];
    }
  }
  return line;
}

std::string vcacharfield(char32_t c) {
  std::string text;
  // Code 0 must not reach the text, where it would put a NUL into the record.
  if (c != 0) appendcodepoint(text, c);
  return text;
}

std::string vcamillimetres(int32_t hundredths) { return dotdecimal(hundredthstostr(hundredths)); }

std::string vcaeyemillimetres(int32_t right, int32_t left) {
  return vcaeyetext(vcamillimetres(right), vcamillimetres(left));
}

}  // namespace brevanth
