// A MariaDB result's columns as the program's field definitions.
#include "platform/db/detail/mysqlresult.h"

namespace brevanth::dbdetail {

namespace {

TFieldType MapType(const MYSQL_FIELD& f) {
  bool isUnsigned = f.flags & UNSIGNED_FLAG;
  // Character set 63 is the binary one; it tells BLOB from TEXT columns, which share their type
  // codes.
  bool binary = f.charsetnr == 63;
  switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_YEAR:
      return ftSmallint;
    case MYSQL_TYPE_SHORT:
      return isUnsigned ? ftWord : ftSmallint;
    case MYSQL_TYPE_INT24:
      return ftInteger;
    case MYSQL_TYPE_LONG:
      // An unsigned INT reaches 4294967295, past a signed 32-bit integer, so it is widened.
      // MEDIUMINT tops out at 16777215 and needs no such split.
      return isUnsigned ? ftLargeint : ftInteger;
    case MYSQL_TYPE_LONGLONG:
      return ftLargeint;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
      return ftFloat;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return ftBCD;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return ftDate;
    case MYSQL_TYPE_TIME:
      return ftTime;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
      return ftDateTime;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
      return binary ? ftBlob : ftMemo;
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
      return ftBlob;
    case MYSQL_TYPE_JSON:
      return ftMemo;
    default:
      // CHAR and VARCHAR end here as strings, BINARY and VARBINARY as blobs; the flags keep an
      // ENUM or SET a string even under the binary character set.
      return binary && !(f.flags & (ENUM_FLAG | SET_FLAG)) ? ftBlob : ftString;
  }
}

}  // namespace

TFieldDef MakeDef(const MYSQL_FIELD& f) {
  TFieldDef d;
  d.Name.assign(f.name, f.name_length);
  d.DataType = MapType(f);
  // The length counts bytes, and the link's utf8mb4 takes up to four for a character: VARCHAR(20)
  // reports 80, giving Size 20. Under the binary set the byte count stands.
  if (d.DataType == ftString) d.Size = static_cast<int>(f.charsetnr == 63 ? f.length : f.length / 4);
  d.Required = f.flags & NOT_NULL_FLAG;
  d.OriginTable.assign(f.org_table ? f.org_table : "", f.org_table ? f.org_table_length : 0);
  d.OriginName.assign(f.org_name ? f.org_name : "", f.org_name ? f.org_name_length : 0);
  d.InPrimaryKey = f.flags & PRI_KEY_FLAG;
  d.AutoIncrement = f.flags & AUTO_INCREMENT_FLAG;
  d.Unsigned = f.flags & UNSIGNED_FLAG;
  return d;
}

}  // namespace brevanth::dbdetail
