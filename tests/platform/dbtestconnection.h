// Helpers of the database component tests: a DBX connection set to a test
// database, and a connection of either component to a loopback port where
// no server of ours answers.
#pragma once

#include <memory>
#include <string>

#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

inline void ConfigureConnection(TSQLConnection& c, const TestDatabase& db) {
  const ServerAddress& s = db.address();
  c.SetParam("HostName", s.host);
  c.SetParam("Port", std::to_string(s.port));
  c.SetParam("Database", db.name());
  c.SetParam("User_Name", s.user);
  c.SetParam("Password", s.password);
}

// A connection of the ZeosLib component (`zeos`) or the DBX one to
// 127.0.0.1:`port`, database and user "lab", not opened.
inline std::unique_ptr<TCustomConnection> LoopbackConnection(bool zeos, int port) {
  if (zeos) {
    auto z = std::make_unique<TZConnection>();
    z->HostName = "127.0.0.1";
    z->Port = port;
    z->Database = "lab";
    z->User = "lab";
    return z;
  }
  auto d = std::make_unique<TSQLConnection>();
  d->SetParam("HostName", "127.0.0.1");
  d->SetParam("Port", std::to_string(port));
  d->SetParam("Database", "lab");
  d->SetParam("User_Name", "lab");
  return d;
}

}  // namespace brevanth::test
