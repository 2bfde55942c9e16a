#include "recordtables/serveraddress.h"

#include "foundation/conversions.h"
#include "recordtables/dbjar.h"

namespace brevanth {
namespace {

constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

// Whether the text is a number other than 0 that the 32-bit reading gives 0
// for: one too large for it.
bool largenumber(std::string_view text) {
  if (strtoint64safe(text) != 0) return true;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos &&
         text.find_first_not_of('0') != std::string_view::npos;
}

}  // namespace

tserverport readserverport(std::string_view key, std::string_view text) {
  tserverport p;
  const std::string value = trimstr(text);
  p.number = strtointsafe(value);
  if (p.number >= kLowestPort && p.number <= kHighestPort) return p;
  const std::string named = std::string(key) + "=" + value;
  const std::string range = "(" + inttostrsafe(kLowestPort) + " to " + inttostrsafe(kHighestPort) + ")";
  if (p.number != 0 || largenumber(value)) {
    p.refused = named + " is out of range " + range + ": no server is tried";
    return p;
  }
  const std::string stands = ": the default of 3306 stands";
  if (value.empty()) {
    p.note = named + " is empty" + stands;
  } else if (value.find(';') != std::string::npos) {
    // Other INI files take a ";" for the start of a comment; this reader
    // takes a comment only on a line of its own.
    p.note = named + " is no port number (" + inttostrsafe(kLowestPort) + " to " + inttostrsafe(kHighestPort) +
             "; a comment after a value is part of it)" + stands;
  } else {
    p.note = named + " is no port number " + range + stands;
  }
  return p;
}

tserverport readserverport(tdbjar& jar) {
  // A line cannot hold a line break, so this default tells a missing key
  // from an empty one, which is named.
  const std::string missing = "\n";
  auto value = [&jar, &missing](std::string_view key) {
    jar.indexset("DATABASE");
    jar.indexadd(key);
    return jar.readdata(missing);
  };
  std::string key = "MYSQLPORT";
  std::string text = value(key);
  if (text == missing || trimstr(text).empty()) {
    const std::string older = value("PORT");
    if (older != missing) {
      key = "PORT";
      text = older;
    }
  }
  if (text == missing) return readserverport(key, "3306");
  tserverport p = readserverport(key, text);
  p.key = key;
  p.text = text;
  return p;
}

int tserverport::used() const {
  if (!refused.empty()) return 0;
  return number != 0 ? number : 3306;
}

std::string tserverport::shown() const { return used() != 0 ? inttostrsafe(used()) : trimstr(text); }

std::string tserverport::logline() const {
  if (key.empty()) return "DATABASE port " + shown() + " (the default: no MYSQLPORT= or PORT= in the file)";
  std::string line = "DATABASE " + key + " " + shown();
  if (!refused.empty()) return line + " (out of range: no server is tried)";
  if (number == 0) line += " (the default)";
  return line;
}

std::string serverhostfor(const std::string& confighost, const std::string& databasename) {
  if (!confighost.empty()) return confighost;
  std::string host;
  const size_t slash = databasename.find_last_of('\\');
  if (slash != std::string::npos) host = databasename.substr(0, slash + 1);
  if (host.rfind("\\\\", 0) == 0) host.erase(0, 2);
  if (!host.empty() && host.back() == '\\') host.pop_back();
  return host.empty() ? std::string(kLocalServerHost) : host;
}

}  // namespace brevanth
