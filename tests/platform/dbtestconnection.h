// Helper of the database component tests: a DBX connection set to a test
// database.
#pragma once

#include <string>

#include "platform/db/dbx.h"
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

}  // namespace brevanth::test
