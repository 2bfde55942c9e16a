#include "recordtables/connectiontimeouts.h"

#include "foundation/conversions.h"
#include "platform/db/connection.h"
#include "recordtables/dbjar.h"

namespace brevanth {
namespace {

unsigned orDefault(int seconds, unsigned fallback) { return seconds > 0 ? static_cast<unsigned>(seconds) : fallback; }

int readseconds(tdbjar& jar, const char* key, unsigned fallback, std::vector<std::string>& unread) {
  jar.indexset("DATABASE");
  jar.indexadd(key);
  const std::string value = trimstr(jar.readdata(""));
  const int seconds = strtointsafe(value);
  if (seconds > 0) return seconds;
  if (!value.empty())
    unread.push_back(std::string(key) + "=" + value + " is no number of seconds above 0: the default of " +
                     inttostrsafe(static_cast<int32_t>(fallback)) + " s stands");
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
