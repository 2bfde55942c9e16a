// The `orders` and `settings` tables as a laboratory database holds them, for
// the tests and benchmarks that run the daily export against a real server.
#pragma once

namespace brevanth::test {

inline constexpr const char* kOrdersTableDdl = R"(CREATE TABLE orders (
  AutoJobnum INT NOT NULL PRIMARY KEY,
  OrderId VARCHAR(40) NOT NULL,
  AccountNo VARCHAR(10) NULL,
  Reference VARCHAR(30) NULL,
  OrderStatus INT NULL,
  EnteredDate VARCHAR(12) NULL,
  ReceivedDate VARCHAR(12) NULL,
  Jobdata TEXT NULL,
  TrackData TEXT NULL,
  JobTray VARCHAR(10) NULL,
  TargetDays SMALLINT(5) UNSIGNED NULL,
  TotalList FLOAT UNSIGNED NULL,
  TotalNett FLOAT UNSIGNED NULL,
  TotalCost FLOAT UNSIGNED NULL,
  TotalPost FLOAT UNSIGNED NULL,
  SupplierCode VARCHAR(8) NULL,
  SupplierStatus SMALLINT(5) UNSIGNED NULL,
  FrameStatus CHAR(1) NULL,
  StockPicked CHAR(1) NULL,
  SupplierDelivery CHAR(6) NULL,
  Attributes VARCHAR(10) NULL,
  Cancelled VARCHAR(10) NULL,
  Version VARCHAR(2) NULL,
  Completed VARCHAR(10) NULL,
  LastActivity VARCHAR(10) NULL,
  KEY OrderId (OrderId)
))";

inline constexpr const char* kSettingsTableDdl = R"(CREATE TABLE settings (
  IDField VARCHAR(40) NOT NULL PRIMARY KEY,
  Setting TEXT NULL,
  Comment VARCHAR(100) NULL
))";

}  // namespace brevanth::test
