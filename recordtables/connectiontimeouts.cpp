#include "recordtables/connectiontimeouts.h"

#include "foundation/conversions.h"
#include "platform/db/connection.h"
#include "recordtables/dbjar.h"

namespace brevanth {
namespace {

int readseconds(tdbjar& jar, const char* key) {
  jar.indexset("DATABASE");
  jar.indexadd(key);
  const int seconds = strtointsafe(trimstr(jar.readdata("")));
  return seconds > 0 ? seconds : 0;
}

unsigned orDefault(int seconds, unsigned fallback) { return seconds > 0 ? static_cast<unsigned>(seconds) : fallback; }

}  // namespace

void tconnectiontimeouts::applyto(TCustomConnection& con) const {
  con.ConnectTimeout = orDefault(connect, TCustomConnection::kDefaultConnectTimeout);
  con.ReadTimeout = orDefault(read, TCustomConnection::kDefaultReadTimeout);
  con.WriteTimeout = orDefault(write, TCustomConnection::kDefaultWriteTimeout);
}

tconnectiontimeouts readconnectiontimeouts(tdbjar& jar) {
  tconnectiontimeouts t;
  t.connect = readseconds(jar, "CONNECTTIMEOUT");
  t.read = readseconds(jar, "READTIMEOUT");
  t.write = readseconds(jar, "WRITETIMEOUT");
  return t;
}

}  // namespace brevanth
