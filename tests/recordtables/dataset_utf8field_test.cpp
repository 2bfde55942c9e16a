#include "recordtables/utf8field.h"

#include <gtest/gtest.h>

#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "platform/db/provider.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

// Columns of three kinds: real text, an 8-bit column holding UTF-8 bytes
// (the tables' UTF mode), and a binary column.
TEST(Utf8Field, DecodesEachKindOfColumn) {
  test::TestDatabase db;
  db.exec(
      "CREATE TABLE u (id INT PRIMARY KEY, plain VARCHAR(20) CHARACTER SET utf8mb4, "
      "legacy VARCHAR(20) CHARACTER SET latin1, raw VARBINARY(20))");
  db.exec("INSERT INTO u VALUES (1, NULL, NULL, NULL)");
  db.exec(
      "INSERT INTO u VALUES (2, 'Zo\xC3\xAB', CONVERT(UNHEX('5A6FC3AB') USING latin1), UNHEX('5A6FC3AB'))");
  db.exec("INSERT INTO u VALUES (3, 'Stra\xC3\x9F" "e', CONVERT(UNHEX('E9') USING latin1), UNHEX('FF41'))");
  db.exec("INSERT INTO u VALUES (4, '\xE2\x82\xAC 5', 'plain', '')");

  const test::ServerAddress& s = db.address();
  TSQLConnection con;
  con.SetParam("HostName", s.host);
  con.SetParam("Port", std::to_string(s.port));
  con.SetParam("Database", db.name());
  con.SetParam("User_Name", s.user);
  con.SetParam("Password", s.password);
  TSQLDataSet q;
  q.SetSQLConnection(&con);
  q.SetCommandText("SELECT * FROM u ORDER BY id");
  TDataSetProvider dsp;
  dsp.DataSet = &q;
  TClientDataSet cds;
  cds.SetProvider(&dsp);
  cds.Open();

  struct Case {
    int id;
    const char *plain, *legacy, *raw;
    size_t errors;
  } cases[] = {
      {1, "", "", "", 0},
      {2, "Zo\xC3\xAB", "Zo\xC3\xAB", "Zo\xC3\xAB", 0},
      // A lone 8-bit character is no UTF-8; the server's text is kept. Bytes that are no UTF-8 give nothing.
      {3, "Stra\xC3\x9F" "e", "\xC3\xA9", "", 1},
      {4, "\xE2\x82\xAC 5", "plain", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(cds.Locate("id", std::to_string(c.id)));
    utf8fielderrors.clear();
    EXPECT_EQ(readutf8field(cds.FieldByName("plain")), c.plain);
    EXPECT_EQ(readutf8field(cds.FieldByName("legacy")), c.legacy);
    EXPECT_EQ(readutf8field(cds.FieldByName("raw")), c.raw);
    ASSERT_EQ(utf8fielderrors.size(), c.errors);
    if (c.errors) {
      EXPECT_NE(utf8fielderrors[0].find("raw"), std::string::npos) << utf8fielderrors[0];
    }
  }
}

TEST(Utf8Field, AFieldThatCannotBeReadGivesEmptyText) {
  TClientDataSet closed;
  TField gone(&closed, 5);  // no such column in a closed dataset
  utf8fielderrors.clear();
  EXPECT_EQ(readutf8field(gone), "");
  EXPECT_EQ(utf8fielderrors.size(), 1u);
}

}  // namespace
}  // namespace brevanth
