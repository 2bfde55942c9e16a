/*
 * Finds a record file by name, reads its bytes and cuts them into tag lines. Both public splitters
 * share one template and differ only in the conversion applied to a line; the template pulls its
 * lines from the same position-based reader that callers can use directly. No state is kept
 * between calls: the caller owns the text, the list and the position.
 */
#include "lenscalc/shapes/vcarecordfile.h"

#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/fileops.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

bool isrecordseparator(unsigned char c) {
  switch (c) {
    case 6: case 10: case 13: case 17: case 19: case 21: case 26: case 28: case 29: case 30:
      return true;
    default:
      return false;
  }
}

template <typename ToText>
void splitrecord(std::string& text, StringList& list, ToText totext) {
  // The second pass runs only when the first gave exactly one line and the text holds a bar, and
  // it always returns. "A=1|B=2" is thus rewritten once and split into two lines.
  for (int pass = 0; pass < 2; ++pass) {
    list.clear();
    int position = 1;
    while (static_cast<size_t>(position) <= text.size()) {
      std::string line = readvcarecordline(text, position);
      // Separators at the end of the text make the reader return an empty last line.
      if (!line.empty()) list.push_back(totext(line));
    }
    if (pass == 1 || list.size() != 1 || text.find('|') == std::string::npos) return;
    std::string joined;
    joined.reserve(text.size() + 16);
    for (char c : text) {
      if (c == '|') {
        joined += "\r\n";
      } else {
        joined.push_back(c);
      }
    }
    text = std::move(joined);
  }
}

}  // namespace

// Separators are ASCII, so the UTF-8 text and the bytes split alike.
std::string readvcarecordline(std::string_view text, int& position) {
  std::string line;
  if (position < 1) position = 1;
  while (static_cast<size_t>(position) <= text.size()) {
    const char c = text[static_cast<size_t>(position) - 1];
    ++position;
    if (isrecordseparator(static_cast<unsigned char>(c))) {
      // A separator ahead of the line's first character is skipped. After "A", CR, LF the CR ends
      // the line and the next call passes over the LF.
      if (!line.empty()) break;
    } else {
      line.push_back(c);
    }
  }
  return line;
}

void splitvcarecord(std::string& text, StringList& list) {
  splitrecord(text, list, [](std::string& line) { return std::move(line); });
}

void splitvcarecordbytes(std::string& bytes, StringList& list) {
  splitrecord(bytes, list, [](const std::string& line) { return ansistringtostr(line); });
}

vcafileread readvcarecordfile(std::string_view filename, std::string& bytes) {
  bool found = false;
  try {
    const std::string path = ResolveNoCase(filename);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return vcafileread::missing;
    // Set between lookup and read, so the handler can tell which of the two threw.
    found = true;
    bytes = readfileansi(path);
    return vcafileread::read;
  } catch (...) {
    return found ? vcafileread::unreadable : vcafileread::failed;
  }
}

bool readvcarecordlist(std::string_view filename, StringList& list) {
  try {
    std::string bytes;
    if (readvcarecordfile(filename, bytes) != vcafileread::read) return false;
    std::string text = ansistringtostr(bytes);
    splitvcarecord(text, list);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace brevanth
