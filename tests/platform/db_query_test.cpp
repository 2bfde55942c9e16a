// Connections and queries against the real test server.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/asciicase.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "tests/platform/dbtestconnection.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::ConfigureConnection;

// ParseSQLParams works on the text alone, so this is a plain TEST that needs no fixture and no
// server. A colon starts a parameter only where a name follows it outside quotes, backticks and
// comments; what it must leave alone matters as much as what it replaces.
TEST(DbParams, NamedParametersBecomePlaceholdersOutsideQuotesAndComments) {
  struct Case {
    std::string sql, text;
    std::vector<std::string> names;
  };
  // The literals cover both ways to keep a string open past a quote: the doubled quote in 'it''s
  // :no' and the backslash in 'a\':no'. The operators := and :: and the time 10:30 also pass
  // through unchanged. Names keep their spelling (B stays B), and a name used twice is listed
  // twice, because each ? takes its value by position.
  const std::vector<Case> cases = {
      {"select * from t where a = :a and b=:B", "select * from t where a = ? and b=?", {"a", "B"}},
      {"select ':x', \":y\", `:z` from t where c = :c", "select ':x', \":y\", `:z` from t where c = ?", {"c"}},
      {"select 'it''s :no' , 'a\\':no' from t where d=:d1", "select 'it''s :no' , 'a\\':no' from t where d=?", {"d1"}},
      {"select @v:=1, a::int -- :no\n from t /* :no */ where e=:e #:no",
       "select @v:=1, a::int -- :no\n from t /* :no */ where e=? #:no",
       {"e"}},
      {"select '10:30' , 10:30", "select '10:30' , 10:30", {}},
      {"insert into t values (:a, :a)", "insert into t values (?, ?)", {"a", "a"}},
  };
  for (const auto& c : cases) {
    ParsedSQL p = ParseSQLParams(c.sql);
    EXPECT_EQ(p.text, c.text) << c.sql;
    EXPECT_EQ(p.names, c.names) << c.sql;
  }
}

class DbQuery : public ::testing::Test {
 protected:
  void SetUp() override {
    // The columns cover the field types the tests tell apart, and the three keys differ in kind
    // (primary, unique, descending) for the index tests. The unique key on name still admits NULL,
    // which the second row needs.
    db.exec(
        "CREATE TABLE t (id INT NOT NULL PRIMARY KEY, name VARCHAR(20) NULL, big BIGINT NULL, f DOUBLE NULL,"
        " d DATETIME NULL, memo TEXT NULL, price DECIMAL(8,2) NULL, UNIQUE KEY byname (name), KEY bybig (big DESC))");
    // The value of big does not fit in 32 bits, so a read that narrows it would show. Row 2 is
    // NULL in every column but the key; many tests below count on exactly these two rows.
    db.exec(
        "INSERT INTO t VALUES (1, 'one', 10000000000, 1.5, '2024-03-01 10:15:30', 'long text', 12.34),"
        " (2, NULL, NULL, NULL, NULL, NULL, NULL)");
    ConfigureConnection(con, db);
    con.Open();
    q.SetSQLConnection(&con);
  }
  // Members are destroyed in reverse order: the query goes first, then the connection it points
  // to, then the database both use. Keep this order when adding members.
  test::TestDatabase db;
  TSQLConnection con;
  TSQLDataSet q;
};

TEST_F(DbQuery, OpenReadsFieldsTypesValuesAndNulls) {
  EXPECT_FALSE(con.ServerVersion().empty());
  EXPECT_EQ(con.ProductName(), "MySQL");
  // The window count is a column that belongs to no table, so the eighth field has to be described
  // from the result itself.
  q.SetCommandText("SELECT id, name, big, f, d, memo, price, COUNT(*) OVER () AS n FROM t ORDER BY id");
  q.Open();
  ASSERT_EQ(q.FieldCount(), 8);
  std::vector<std::string> names;
  q.GetFieldNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"id", "name", "big", "f", "d", "memo", "price", "n"}));
  EXPECT_EQ(q.FieldByName("id").DataType(), ftInteger);
  // The upper-case name finds the column too: field lookup ignores case.
  EXPECT_EQ(q.FieldByName("NAME").DataType(), ftString);
  EXPECT_EQ(q.FieldByName("name").Size(), 20);
  EXPECT_EQ(q.FieldByName("big").DataType(), ftLargeint);
  EXPECT_EQ(q.FieldByName("f").DataType(), ftFloat);
  EXPECT_EQ(q.FieldByName("d").DataType(), ftDateTime);
  EXPECT_EQ(q.FieldByName("memo").DataType(), ftMemo);
  EXPECT_EQ(q.FieldByName("price").DataType(), ftBCD);
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("big").AsLargeInt(), 10000000000LL);
  EXPECT_DOUBLE_EQ(q.FieldByName("f").AsFloat(), 1.5);
  EXPECT_EQ(q.FieldByName("d").AsString(), "2024-03-01 10:15:30");
  // The parts are packed into one number each, so a single comparison checks three of them: 2024 *
  // 10000 + 3 * 100 + 1 = 20240301, and 10:15:30 gives 101530.
  DateTimeParts p = DecodeDateTime(q.FieldByName("d").AsDateTime());
  EXPECT_EQ(p.year * 10000 + p.month * 100 + p.day, 20240301);
  EXPECT_EQ(p.hour * 10000 + p.minute * 100 + p.second, 101530);
  EXPECT_EQ(q.FieldByName("price").AsString(), "12.34");
  q.Next();
  // A NULL reads as an empty string or as 0, without an exception, so only IsNull tells it from a
  // real empty value.
  for (const char* n : {"name", "big", "f", "d", "memo", "price"}) {
    EXPECT_TRUE(q.FieldByName(n).IsNull()) << n;
    EXPECT_EQ(q.FieldByName(n).AsString(), "") << n;
  }
  EXPECT_EQ(q.FieldByName("big").AsLargeInt(), 0);
  EXPECT_FALSE(q.FieldByName("id").IsNull());
  // The two lookups differ on an unknown name: FindField answers nullptr, FieldByName raises.
  EXPECT_EQ(q.FindField("missing"), nullptr);
  EXPECT_THROW(q.FieldByName("missing"), EDatabaseError);
}

// Each value is written through a parameter and then found again through one. Quotes, backslashes,
// semicolons and wildcards must arrive as they are, and the empty string must stay a value of its
// own.
TEST_F(DbQuery, ParameterValuesAreDataNeverSql) {
  const std::vector<std::string> values = {
      "O'Brien", "back\\slash", "100%", "a_b", "semi;colon", "\"quoted\"", "x'; DROP TABLE t; --", "", "Zoë ✓"};
  q.SetCommandText("INSERT INTO t (id, name) VALUES (:id, :name)");
  // The nine values take ids 10 to 18, clear of rows 1 and 2. The second loop counts the same way,
  // so each value must find the very row it was written to.
  int id = 10;
  for (const auto& v : values) {
    q.ParamByName("id").SetAsInteger(id++);
    q.ParamByName("name").SetAsString(v);
    EXPECT_EQ(q.ExecSQL(), 1) << v;
  }
  q.SetCommandText("SELECT id FROM t WHERE name = :name");
  id = 10;
  for (const auto& v : values) {
    q.ParamByName("name").SetAsString(v);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1) << v;
    EXPECT_EQ(q.FieldByName("id").AsInteger(), id++) << v;
    q.Close();
  }
  // "%" is plain data in an equality, so it matches itself only.
  q.ParamByName("name").SetAsString("100");
  q.Open();
  EXPECT_EQ(q.RecordCount(), 0);
  auto rows = db.query("SELECT COUNT(*) FROM t");
  // Two fixture rows and nine inserted ones make 11. The count also shows that the table outlived
  // the value containing DROP TABLE.
  EXPECT_EQ(rows[0][0].value(), std::to_string(2 + values.size()));
}

TEST_F(DbQuery, TypedParametersRoundTrip) {
  q.SetCommandText("INSERT INTO t (id, big, f, d) VALUES (:id, :big, :f, :d)");
  q.ParamByName("id").SetAsInteger(5);
  q.ParamByName("big").SetAsLargeInt(-9000000000LL);
  q.ParamByName("f").SetAsFloat(0.1);
  // A date-time is a number of days with the time as a fraction, so a date and a time are simply
  // added.
  q.ParamByName("d").SetAsDateTime(EncodeDate(2025, 12, 31) + EncodeTime(23, 59, 58, 0));
  EXPECT_EQ(q.ExecSQL(), 1);
  q.SetCommandText("SELECT big, f, d FROM t WHERE id = :id AND big IS NOT NULL");
  q.ParamByName("id").SetAsInteger(5);
  q.Open();
  ASSERT_EQ(q.RecordCount(), 1);
  EXPECT_EQ(q.FieldByName("big").AsLargeInt(), -9000000000LL);
  EXPECT_DOUBLE_EQ(q.FieldByName("f").AsFloat(), 0.1);
  EXPECT_EQ(q.FieldByName("d").AsString(), "2025-12-31 23:59:58");
  q.Close();
  q.ParamByName("id").Clear();  // NULL matches nothing
  q.Open();
  EXPECT_EQ(q.RecordCount(), 0);
}

// A statement without parameters and one with them take different paths to the server, and values
// arrive in different forms. Callers must not be able to tell: every column type has to give the
// same string on both.
TEST_F(DbQuery, PreparedAndPlainResultsReadTheSame) {
  db.exec(
      "CREATE TABLE k (id INT PRIMARY KEY, fl FLOAT, db DOUBLE, dc DECIMAL(10,3), dt DATETIME, da DATE, ti TIME,"
      " ts TIMESTAMP NULL, tiny TINYINT, u INT UNSIGNED, bin VARBINARY(8), txt TEXT)");
  db.exec(
      "INSERT INTO k VALUES (1, 12.5, 0.1, -3.250, '2024-02-29 23:59:59', '2024-02-29', '-01:02:03',"
      " '2024-01-01 00:00:01', -7, 4000000000, 0x00FF41, 'tekst ✓'), (2, 1.1, 1e300, 0, NULL, NULL, NULL, NULL,"
      " NULL, NULL, NULL, NULL)");
  // Each call uses a dataset of its own, so nothing carries over between the two reads. NULL is
  // written as a marker, since AsString alone would make it look like an empty string.
  auto read = [&](const std::string& sql, bool withParam) {
    std::vector<std::string> cells;
    TSQLDataSet d;
    d.SetSQLConnection(&con);
    d.SetCommandText(sql);
    if (withParam) d.ParamByName("min").SetAsInteger(0);
    d.Open();
    for (; !d.Eof(); d.Next())
      for (int i = 0; i < d.FieldCount(); ++i)
        cells.push_back(d.Fields(i).IsNull() ? "<null>" : d.Fields(i).AsString());
    return cells;
  };
  std::vector<std::string> plain = read("SELECT * FROM k ORDER BY id", false);
  // All ids are above 0, so the condition drops no row; it is there only to bring in a parameter.
  std::vector<std::string> prepared = read("SELECT * FROM k WHERE id > :min ORDER BY id", true);
  EXPECT_EQ(plain, prepared);
  // Two rows of twelve columns, laid out row by row: index 1 is fl, 10 is bin and 11 is txt of the
  // first row.
  ASSERT_EQ(plain.size(), 24u);
  EXPECT_EQ(plain[1], "12.5");
  // The explicit length of 3 is needed because the first byte is zero and would otherwise end the
  // string. The literal is split before A because \xFFA would be read as one hex escape.
  EXPECT_EQ(plain[10], std::string("\0\xFF" "A", 3));
  EXPECT_EQ(plain[11], "tekst ✓");
}

TEST_F(DbQuery, SixtyFourBitIntegersAndDatesOnBothPaths) {
  db.exec("CREATE TABLE w (id INT PRIMARY KEY, b BIGINT, da DATE, dt DATETIME(3))");
  db.exec("INSERT INTO w VALUES (1, -9223372036854775808, '1899-12-29', '1899-12-29 12:00:00.000'),"
          " (2, 9223372036854775807, '2024-02-29', '2024-02-29 06:00:00.250')");
  for (const char* sql : {"SELECT * FROM w ORDER BY id", "SELECT * FROM w WHERE id > :min ORDER BY id"}) {
    SCOPED_TRACE(sql);
    TSQLDataSet d;
    d.SetSQLConnection(&con);
    d.SetCommandText(sql);
    // Only the second statement contains :min; asking for it on the first would name a parameter
    // that is not there.
    if (d.Params().Count()) d.ParamByName("min").SetAsInteger(0);
    d.Open();
    EXPECT_EQ(d.FieldByName("b").AsLargeInt(), INT64_MIN);
    // Day 0 is 1899-12-30, so the day before it is -1.
    EXPECT_DOUBLE_EQ(d.FieldByName("da").AsDateTime(), -1.0);
    // Before day 0 the time of day still counts away from zero: noon on day -1 is -1.5, not -0.5.
    // Adding the fraction to a negative day would give the wrong time.
    EXPECT_DOUBLE_EQ(d.FieldByName("dt").AsDateTime(), -1.5);
    d.Next();
    // This value has no exact double, so it survives only if the integer never passes through
    // floating point.
    EXPECT_EQ(d.FieldByName("b").AsLargeInt(), INT64_MAX);
    EXPECT_DOUBLE_EQ(d.FieldByName("da").AsDateTime(), EncodeDate(2024, 2, 29));
    // The tolerance of 1e-9 day is about 0.09 ms, enough for rounding but too tight to hide a lost
    // millisecond.
    EXPECT_NEAR(d.FieldByName("dt").AsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(6, 0, 0, 250), 1e-9);
  }
}

TEST_F(DbQuery, AStrayPlaceholderBesideNamedParametersIsRefused) {
  // The parser turns :a into a placeholder and leaves the ? as it stands, so the statement has two
  // placeholders but only one named value.
  q.SetCommandText("SELECT :a AS x, ? AS y");
  q.ParamByName("a").SetAsInteger(1);
  try {
    q.Open();
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("2 parameters but 1 values"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(q.Active());
}

TEST_F(DbQuery, FailuresRaiseWithTheServersMessage) {
  q.SetCommandText("SELEC nonsense");
  try {
    q.Open();
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(asciicontainsnocase(e.what(), "SQL syntax")) << e.what();
    EXPECT_GT(e.ErrorCode(), 0);
  }
  EXPECT_FALSE(q.Active());
  q.SetCommandText("SELECT * FROM t WHERE id = :id");
  EXPECT_THROW(q.Open(), EDatabaseError);  // no value for :id
  // No row has id 99, so ExecSQL counts 0 and the fixture's data stays as it was.
  q.SetCommandText("UPDATE t SET name = 'x' WHERE id = 99");
  EXPECT_THROW(q.Open(), EDatabaseError);  // no rows to show
  EXPECT_EQ(q.ExecSQL(), 0);
  // Strict mode: a text too long for its column is refused, not cut.
  EXPECT_THROW(con.ExecuteDirect("UPDATE t SET name = REPEAT('x', 30) WHERE id = 1"), EDatabaseError);
}

TEST_F(DbQuery, UnchangedUpdateStillCountsItsRow) {
  // The name is 'one' already. By default the server counts only rows an update changes, which
  // would be 0; callers get the number of rows matched instead.
  EXPECT_EQ(con.ExecuteDirect("UPDATE t SET name = 'one' WHERE id = 1"), 1);
}

TEST_F(DbQuery, IndexDefinitionsComeFromTheTable) {
  q.SetCommandText("SELECT * FROM t");
  q.Open();
  TIndexDefs& defs = q.IndexDefs();
  ASSERT_EQ(defs.Count(), 3);
  EXPECT_EQ(defs[0].Fields, "id");
  // Options is a set of bits, and the primary key carries the unique bit as well.
  EXPECT_TRUE(defs[0].Options & ixPrimary);
  EXPECT_TRUE(defs[0].Options & ixUnique);
  const TIndexDef* byname = defs.Find("byname");
  ASSERT_NE(byname, nullptr);
  EXPECT_TRUE(byname->Options & ixUnique);
  EXPECT_FALSE(byname->Options & ixDescending);
  const TIndexDef* bybig = defs.Find("bybig");
  ASSERT_NE(bybig, nullptr);
  EXPECT_TRUE(bybig->Options & ixDescending);
  EXPECT_FALSE(bybig->Options & ixUnique);
  EXPECT_EQ(q.BaseTableName(), "t");
}

// Index definitions that could not be read are asked for again, never
// answered as a table without indexes.
TEST_F(DbQuery, IndexDefinitionsNotReadAreReadAgain) {
  q.SetCommandText("SELECT * FROM t");
  q.Open();
  // The rename comes after Open, so the definitions, which are read on request, are looked up
  // under a name that no longer exists.
  db.exec("RENAME TABLE t TO elsewhere");
  EXPECT_THROW(q.IndexDefs(), EDatabaseError);
  db.exec("RENAME TABLE elsewhere TO t");
  EXPECT_EQ(q.IndexDefs().Count(), 3);
}

TEST_F(DbQuery, TableNamesTransactionsAndClose) {
  std::vector<std::string> names;
  con.GetTableNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"t"});
  con.StartTransaction();
  EXPECT_TRUE(con.InTransaction());
  con.ExecuteDirect("DELETE FROM t");
  con.Rollback();
  EXPECT_EQ(db.query("SELECT COUNT(*) FROM t")[0][0].value(), "2");
  q.SetCommandText("SELECT * FROM t");
  q.Open();
  // Closing the connection closes the datasets that were open on it.
  con.Close();
  EXPECT_FALSE(q.Active());
  q.Open();  // connects again by itself
  EXPECT_TRUE(con.Connected());
}

TEST_F(DbQuery, ConnectionExecuteWithParamsAndResultSet) {
  TParams params;
  params.CreateParam(ftString, "name").SetAsString("one");
  // A parameter the statement does not mention is ignored, while a name in the statement without a
  // parameter raises, as the last call shows.
  params.CreateParam(ftInteger, "unused").SetAsInteger(3);
  std::unique_ptr<TSQLDataSet> rows;
  // A selection returns 0 and hands its rows over in a dataset the caller owns; a change returns
  // the number of rows it matched.
  EXPECT_EQ(con.Execute("SELECT id FROM t WHERE name = :name", &params, &rows), 0);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->RecordCount(), 1);
  EXPECT_EQ(rows->Fields(0).AsInteger(), 1);
  EXPECT_EQ(con.Execute("UPDATE t SET big = 1 WHERE name = :name OR id = 2", &params), 2);
  EXPECT_THROW(con.Execute("SELECT id FROM t WHERE id = :missing", &params), EDatabaseError);
}

TEST_F(DbQuery, ConnectFailureNamesConnect) {
  TSQLConnection bad;
  ConfigureConnection(bad, db);
  // Everything but the port stays valid, so the failure can only come from connecting.
  bad.SetParam("Port", "1");
  try {
    bad.Open();
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(asciicontainsnocase(e.what(), "connect")) << e.what();
  }
  EXPECT_FALSE(bad.Connected());
}

TEST_F(DbQuery, LocalhostMeansTheConfiguredPort) {
  TSQLConnection local;
  ConfigureConnection(local, db);
  // The MySQL client library takes "localhost" to mean the local socket and then ignores the port,
  // which could reach another server. Asking for @@port shows which one answered.
  local.SetParam("HostName", "localhost");
  local.Open();
  q.SetSQLConnection(&local);
  q.SetCommandText("SELECT @@port");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), static_cast<int>(db.address().port));
}

TEST_F(DbQuery, KilledConnectionReportsTheLoss) {
  uint64_t id = con.ConnectionId();
  ASSERT_GT(id, 0u);
  // The kill goes through the test database's own link, so con learns of it only when it next
  // talks to the server.
  db.exec("KILL " + std::to_string(id));
  q.SetCommandText("SELECT * FROM t");
  try {
    q.Open();
    FAIL() << "no exception";
  } catch (const EDatabaseError& e) {
    std::string m = e.what();
    // The client library words the loss as "gone away" or as "lost connection", depending on when
    // it notices, so both pass.
    EXPECT_TRUE(asciicontainsnocase(m, "gone away") || asciicontainsnocase(m, "connect")) << m;
  }
  // The caller's recovery: close, open, go on.
  con.Close();
  con.Open();
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
}

TEST_F(DbQuery, LocalInfileOnlyForTheNamedFile) {
  test::TempDir dir;
  auto allowed = dir.write("rows.csv", "id,name\r\n7,seven\r\n");
  auto other = dir.write("other.csv", "id,name\r\n8,eight\r\n");
  auto load = [&](const std::filesystem::path& p) {
    return "LOAD DATA LOCAL INFILE '" + p.string() +
           "' INTO TABLE t FIELDS TERMINATED BY ',' LINES TERMINATED BY '\\r\\n' IGNORE 1 ROWS (id, name)";
  };
  // A plain call may not send any local file. The next two calls show that the permission covers
  // one path: another file is refused, the named one is loaded.
  EXPECT_THROW(con.ExecuteDirect(load(allowed)), EDatabaseError);
  EXPECT_THROW(con.ExecuteWithLocalInfile(load(other), allowed.string()), EDatabaseError);
  // IGNORE 1 ROWS skips the header line, which leaves one row.
  EXPECT_EQ(con.ExecuteWithLocalInfile(load(allowed), allowed.string()), 1);
  EXPECT_THROW(con.ExecuteDirect(load(allowed)), EDatabaseError);  // the allowance ended
  EXPECT_EQ(db.query("SELECT name FROM t WHERE id = 7")[0][0].value(), "seven");
  EXPECT_TRUE(db.query("SELECT name FROM t WHERE id = 8").empty());
}

TEST_F(DbQuery, RowsHandedOverOneAtATimeAreNotKept) {
  // Ids 3 to 3000 join the fixture's 1 and 2, so the 3000 ids have no gaps and each must equal its
  // record number.
  db.exec("INSERT INTO t (id, name, memo) SELECT seq, CONCAT('n', seq), REPEAT('x', 600) FROM seq_3_to_3000");
  struct Seen {
    int64_t recno;
    int64_t id;
    bool namenull;
    size_t memo;
    int held;
  };
  std::vector<Seen> seen;
  // The handler runs inside Open, once per row, so it has to be set before. RecordCount is taken
  // there to show that just the current row is held.
  q.OnRow = [&](TCustomQuery& row, int64_t recno) {
    seen.push_back({recno, row.FieldByName("id").AsLargeInt(), row.FieldByName("name").IsNull(),
                    row.FieldByName("memo").AsString().size(), row.RecordCount()});
  };
  q.SetCommandText("SELECT id, name, memo FROM t ORDER BY id");
  q.Open();
  EXPECT_TRUE(q.Active());
  // The rows are gone once handed over: the query is active but empty, and StreamedRows alone
  // still knows how many passed.
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_EQ(q.StreamedRows(), 3000);
  ASSERT_EQ(seen.size(), 3000u);
  for (size_t i = 0; i < seen.size(); ++i) {
    ASSERT_EQ(seen[i].recno, static_cast<int64_t>(i + 1));
    ASSERT_EQ(seen[i].id, static_cast<int64_t>(i + 1));
    ASSERT_EQ(seen[i].held, 1);
  }
  EXPECT_FALSE(seen[0].namenull);
  EXPECT_EQ(seen[0].memo, 9u);      // 'long text'
  EXPECT_TRUE(seen[1].namenull);    // the row of NULLs
  EXPECT_EQ(seen[2999].memo, 600u);

  // Each open is a pass of its own, numbered from 1.
  seen.clear();
  q.Close();
  q.Open();
  ASSERT_EQ(seen.size(), 3000u);
  EXPECT_EQ(seen.front().recno, 1);

  // A handler that raises ends the open, which leaves the query closed.
  q.Close();
  q.OnRow = [](TCustomQuery&, int64_t recno) {
    if (recno == 10) throw EDatabaseError("stop at 10");
  };
  EXPECT_THROW(q.Open(), EDatabaseError);
  EXPECT_FALSE(q.Active());

  // Without a handler the rows are held as always.
  q.OnRow = nullptr;
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3000);
  q.Last();
  EXPECT_EQ(q.FieldByName("id").AsInteger(), 3000);
}

TEST_F(DbQuery, ZeosConnectionSpeaksMariaDBToo) {
  const auto& s = db.address();
  TZConnection zc;
  zc.Protocol = "mysql-5";
  zc.HostName = s.host;
  zc.Port = static_cast<int>(s.port);
  zc.Database = db.name();
  zc.User = s.user;
  zc.Password = s.password;
  zc.Connect();
  TZQuery zq;
  zq.SetConnection(&zc);
  zq.SetSQL("SELECT name\r\nFROM t\r\nWHERE id = :id");
  // The CRLF line ends are cut off when the text is split into lines.
  EXPECT_EQ(zq.SQLLines(), (std::vector<std::string>{"SELECT name", "FROM t", "WHERE id = :id"}));
  zq.ParamByName("id").SetAsInteger(1);
  zq.Open();
  EXPECT_EQ(zq.FieldByName("name").AsString(), "one");
  std::vector<std::string> names;
  // The pattern works like LIKE and ignores case, so T% finds t.
  zc.GetTableNames("T%", names);
  EXPECT_EQ(names, std::vector<std::string>{"t"});
  // The list still holds "t" from the call before; it is replaced, not added to.
  zc.GetTableNames("x%", names);
  EXPECT_TRUE(names.empty());
}

}  // namespace
}  // namespace brevanth
