// The business database as the web and e-mail code reads it: a fresh test
// database with the settings rows given, opened as the settings table of
// the global application database object, with an (unopened) customer
// object whose record a test fills. A local data folder of its own through
// LOCALFOLDER, and the test's certificate authority trusted for HTTPS.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/cmdline.h"
#include "foundation/urldownload.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "tests/platform/testcertificate.h"
#include "tests/recordtables/businessfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class WebSettings {
 public:
  using Rows = std::vector<std::pair<std::string, std::string>>;

  explicit WebSettings(const Rows& rows) {
    oldparams_ = cmdlineparams();
    setcmdlineparams({"LOCALFOLDER=" + dir_.path().string() + "/"});
    sethttptrustedcafile(certificate_.pem);
    createsettingstable(db_);
    for (const auto& [id, value] : rows) db_.exec("INSERT INTO settings VALUES ('" + id + "','" + value + "')");
    zydataapp& app = makezydataapp();
    app.settingsobj = std::make_unique<tzysettings>();
    opened_ = conn_.opened() && app.settingsobj->openprimary(conn_.name());
    app.customerobj = std::make_unique<tzycustomer>();
  }
  ~WebSettings() {
    closezydataapp();
    sethttptrustedcafile("");
    setcmdlineparams(oldparams_);
  }
  WebSettings(const WebSettings&) = delete;
  WebSettings& operator=(const WebSettings&) = delete;

  bool opened() const { return opened_; }
  // Sets a settings row (added when missing) while the table is open.
  void set(const std::string& id, const std::string& value) {
    db_.exec("REPLACE INTO settings VALUES ('" + id + "','" + value + "')");
  }
  // Takes the settings table away (the object stays open) or brings it back.
  void settingsgone(bool gone) {
    db_.exec(gone ? "RENAME TABLE settings TO elsewhere" : "RENAME TABLE elsewhere TO settings");
  }
  TempDir& dir() { return dir_; }
  const TestCertificate& certificate() const { return certificate_; }
  customerdefn& customer() { return zyapp->customerobj->d; }

 private:
  TestDatabase db_;
  TempDir dir_;
  BusinessConnection conn_{db_, dir_};
  TestCertificate certificate_{dir_.path() / "lab-ca.pem"};
  std::vector<std::string> oldparams_;
  bool opened_ = false;
};

}  // namespace brevanth::test
