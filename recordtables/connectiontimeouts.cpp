#include "recordtables/connectiontimeouts.h"

#include <string_view>

#include "foundation/conversions.h"
#include "platform/db/connection.h"
#include "recordtables/dbjar.h"

namespace brevanth {
namespace {

unsigned orDefault(int seconds, unsigned fallback) { return seconds > 0 ? static_cast<unsigned>(seconds) : fallback; }

// Whether the text is a whole number written in decimal digits, with an
// optional sign, whatever its size.
bool decimaldigits(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether the text is a whole number above 0 in decimal digits, whatever its size.
bool positivedigits(std::string_view text) {
  return decimaldigits(text) && text.front() != '-' && text.find_first_not_of("+0") != std::string_view::npos;
}

// A configuration line cannot hold a line break, so this default tells a
// key that is missing from one whose value is empty.
constexpr std::string_view kMissing = "\n";

int readseconds(tdbjar& jar, const char* key, unsigned fallback, std::vector<std::string>& unread) {
  jar.indexset("DATABASE");
  jar.indexadd(key);
  const std::string raw = jar.readdata(kMissing);
  if (raw == kMissing) return 0;
  const std::string value = trimstr(raw);
  // Seconds are decimal digits: the number reader would quietly take "0x10"
  // for 16.
  const int seconds = decimaldigits(value) ? strtointsafe(value) : 0;
  const std::string stands = ": the default of " + inttostrsafe(static_cast<int32_t>(fallback)) + " s stands";
  if (seconds > 0 && static_cast<unsigned>(seconds) <= TCustomConnection::kMaxTimeout) return seconds;
  if (seconds > 0 || positivedigits(value))
    unread.push_back(std::string(key) + "=" + value + " is out of range (1 to " +
                     inttostrsafe(static_cast<int32_t>(TCustomConnection::kMaxTimeout)) + " s)" + stands);
  else if (value.empty())
    unread.push_back(std::string(key) + "= is empty" + stands);
  else if (!decimaldigits(value) && strtointsafe(value) != 0)
    unread.push_back(std::string(key) + "=" + value + " is not written in decimal digits" + stands);
  else
    unread.push_back(std::string(key) + "=" + value + " is no number of seconds above 0" + stands);
  return 0;
}

}  // namespace

void tconnectiontimeouts::applyto(TCustomConnection& con) const {
  con.ConnectTimeout = orDefault(connect, TCustomConnection::kDefaultConnectTimeout);
  con.ReadTimeout = orDefault(read, TCustomConnection::kDefaultReadTimeout);
  con.WriteTimeout = orDefault(write, TCustomConnection::kDefaultWriteTimeout);
}

tconnectiontimeouts readconnectiontimeouts(tdbjar& jar) {
  tconnectiontimeouts t;
  t.connect = readseconds(jar, "CONNECTTIMEOUT", TCustomConnection::kDefaultConnectTimeout, t.unread);
  t.read = readseconds(jar, "READTIMEOUT", TCustomConnection::kDefaultReadTimeout, t.unread);
  t.write = readseconds(jar, "WRITETIMEOUT", TCustomConnection::kDefaultWriteTimeout, t.unread);
  return t;
}

}  // namespace brevanth
