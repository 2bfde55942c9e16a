// The description of one column of a result: its name, type, size and where
// the server says it came from, and the provider flags that say which
// statements a column goes into when changes are applied.
#pragma once

#include <string>

namespace brevanth {

enum TFieldType {
  ftUnknown,
  ftString,     // CHAR, VARCHAR, ENUM, SET
  ftSmallint,   // TINYINT, SMALLINT
  ftInteger,    // MEDIUMINT, INT
  ftWord,       // SMALLINT UNSIGNED
  ftBoolean,    // BOOLEAN columns of SQLite; never from MariaDB
  ftFloat,      // FLOAT, DOUBLE
  ftBCD,        // DECIMAL, NUMERIC
  ftDate,       // DATE
  ftTime,       // TIME
  ftDateTime,   // DATETIME, TIMESTAMP
  ftBlob,       // binary strings and BLOBs
  ftMemo,       // TEXT columns
  ftLargeint,   // BIGINT, INT UNSIGNED
  ftAutoInc,    // not produced: AUTO_INCREMENT columns keep their integer type (TFieldDef::AutoIncrement)
  ftCurrency,   // not produced here; kept so callers can name it
};

// Provider flags of a field: which statements the provider puts it in.
enum TProviderFlag : unsigned { pfInUpdate = 1, pfInWhere = 2, pfInKey = 4, pfHidden = 8 };
using TProviderFlags = unsigned;

struct TFieldDef {
  std::string Name;             // the result's column name (alias when aliased)
  TFieldType DataType = ftUnknown;
  int Size = 0;                 // characters of a text column, else 0
  bool Required = false;        // NOT NULL on the server
  // Where the server says the column comes from (empty for expressions).
  std::string OriginTable;
  std::string OriginName;
  bool InPrimaryKey = false;
  bool AutoIncrement = false;
  bool Unsigned = false;
};

}  // namespace brevanth
