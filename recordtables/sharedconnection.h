// An outside connection handed to a record-table database instead of its
// own: a DBX connection, a ZeosLib connection or both. Neither is owned; the
// giver keeps them alive as long as the database that uses them.
#pragma once

namespace brevanth {

class TSQLConnection;
class TZConnection;

class tdb_sharedconnection {
 public:
  TSQLConnection* sqlconnect = nullptr;
  TZConnection* ZConnect = nullptr;

  bool UsingSQLConnection() const { return sqlconnect != nullptr; }
  bool UsingZConnection() const { return ZConnect != nullptr; }
};

}  // namespace brevanth
