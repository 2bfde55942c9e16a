// A client dataset over a small table `acc` of the real test server, read
// through a provider in the server's order and written back by key.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/clientdataset.h"
#include "platform/db/dbx.h"
#include "tests/platform/dbtestconnection.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class ClientDataSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db.exec(
        "CREATE TABLE acc (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, code VARCHAR(10) NOT NULL,"
        " name VARCHAR(30) NULL, amount INT NULL, UNIQUE KEY bycode (code))");
    // The rows cover a NULL name, a NULL amount, a lower-case code and a code that is the prefix
    // of another.
    db.exec("INSERT INTO acc (id, code, name, amount) VALUES (1, 'ACC1', 'First', 10), (2, 'ACC10', NULL, 5),"
            " (3, 'acc2', 'Second', NULL), (4, 'B7', 'Third', 40)");
    ConfigureConnection(con, db);
    q.SetSQLConnection(&con);
    // Descending ids make the server's order 4, 3, 2, 1, so a test can tell it from key order.
    q.SetCommandText("SELECT * FROM acc ORDER BY id DESC");
    dsp.DataSet = &q;
    dsp.Options = poAllowMultiRecordUpdates | poRetainServerOrder;
    dsp.UpdateMode = upWhereKeyOnly;
    cds.SetProvider(&dsp);
  }
  // Walks the dataset's own cursor, which is left at the end; a test that needs a certain row must
  // move there again.
  std::vector<std::string> Codes() {
    std::vector<std::string> out;
    for (cds.First(); !cds.Eof(); cds.Next()) out.push_back(cds.FieldByName("code").AsString());
    return out;
  }
  std::vector<std::string> ServerCodes() {
    std::vector<std::string> out;
    // COALESCE keeps the dereferences below valid, so row 2 reads "ACC10/-/5".
    for (auto& r : db.query("SELECT code, COALESCE(name, '-'), COALESCE(amount, -1) FROM acc ORDER BY id"))
      out.push_back(*r[0] + "/" + *r[1] + "/" + *r[2]);
    return out;
  }
  // Each later member refers to an earlier one, and reverse destruction takes down the users
  // first.
  TestDatabase db;
  TSQLConnection con;
  TSQLDataSet q;
  TDataSetProvider dsp;
  TClientDataSet cds;
};

}  // namespace brevanth::test
