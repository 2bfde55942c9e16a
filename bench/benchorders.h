// Benchmark support: a database of the benchmark's own on the test server
// (BREVANTH_MYSQL_HOST, _PORT, _USER, _PASSWORD) holding an orders table of
// the laboratory's columns, `rows` rows of plausible values, made once and
// dropped at the end.
#pragma once

#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/db/dbx.h"
#include "platform/sqlidentifier.h"

namespace brevanth::bench {

inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Points `c` at the test server's `database` (empty: no database).
inline void Configure(TSQLConnection& c, const std::string& database) {
  c.SetParam("HostName", Env("BREVANTH_MYSQL_HOST"));
  c.SetParam("Port", Env("BREVANTH_MYSQL_PORT"));
  c.SetParam("User_Name", Env("BREVANTH_MYSQL_USER"));
  c.SetParam("Password", Env("BREVANTH_MYSQL_PASSWORD"));
  c.SetParam("Database", database);
}

// Makes the database `prefix` + the process id with its orders table of
// `rows` rows; its name.
inline std::string MakeOrdersData(const std::string& prefix, int rows) {
  const std::string db = prefix + std::to_string(getpid());
  TSQLConnection c;
  Configure(c, "");
  c.ExecuteDirect("CREATE DATABASE " + quoteidentifier(db) + " CHARACTER SET utf8mb4");
  c.ExecuteDirect("USE " + quoteidentifier(db));
  c.ExecuteDirect(
      "CREATE TABLE orders (AutoJobnum INT NOT NULL PRIMARY KEY, OrderId VARCHAR(40) NOT NULL,"
      " AccountNo VARCHAR(10), Reference VARCHAR(30), OrderStatus INT, EnteredDate VARCHAR(12),"
      " ReceivedDate VARCHAR(12), JobData TEXT, TrackData VARCHAR(100), JobTray VARCHAR(8), TargetDays SMALLINT,"
      " TotalList FLOAT, TotalNett FLOAT, TotalCost FLOAT, TotalPost FLOAT, SupplierCode VARCHAR(8),"
      " SupplierStatus SMALLINT, FrameStatus CHAR(1), StockPicked CHAR(1), SupplierDelivery CHAR(6),"
      " Attributes VARCHAR(10), Cancelled VARCHAR(10), Version VARCHAR(2), Completed VARCHAR(10),"
      " LastActivity VARCHAR(10), Changed DATETIME)");
  c.ExecuteDirect(
      "INSERT INTO orders SELECT seq, CONCAT(RPAD(CONCAT('ACC', seq MOD 500), 10, ' '), 'REF', seq),"
      " CONCAT('ACC', seq MOD 500), CONCAT('REF', seq), seq MOD 100, '2412141030', IF(seq MOD 3 = 0, NULL, '2412151200'),"
      " CONCAT('SPH=-1.25;-1.50\\nCYL=0.50;0.75\\nAXIS=90;85\\nLENS=PX', seq), 'Tracked at line 4', CONCAT('T', seq MOD 999),"
      " 5, 12.5, 10.25, 4.75, 1.5, 'SUP1', 2, 'T', 'F', 'DEL123', 'AB', NULL, '01', NULL, '2412141100',"
      " '2024-12-14 10:30:00' FROM seq_1_to_" + std::to_string(rows));
  return db;
}

inline void DropData(const std::string& database) {
  TSQLConnection c;
  Configure(c, "");
  c.ExecuteDirect("DROP DATABASE IF EXISTS " + quoteidentifier(database));
}

// The main of a benchmark over the orders data: makes `database` (named
// from `prefix`) with `rows` rows, runs the benchmarks and drops it. The
// program's exit status; `program` names it in its messages.
inline int RunOverOrdersData(int argc, char** argv, const char* program, const std::string& prefix, int rows,
                             std::string& database) {
  if (Env("BREVANTH_MYSQL_HOST").empty() || Env("BREVANTH_MYSQL_PORT").empty()) {
    std::fprintf(stderr, "%s needs a server: set BREVANTH_MYSQL_HOST, _PORT, _USER, _PASSWORD\n", program);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  try {
    database = MakeOrdersData(prefix, rows);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot make the benchmark data: %s\n", e.what());
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  try {
    DropData(database);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cannot drop %s: %s\n", database.c_str(), e.what());
  }
  return 0;
}

}  // namespace brevanth::bench
