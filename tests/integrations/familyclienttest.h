// The ground of a family-client test: a loopback family service on HTTPS
// whose certificate the installation trusts, and a local data folder of the
// test's own (no proxy file unless the test writes one). Both are put back
// as they were when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/cmdline.h"
#include "foundation/urldownload.h"
#include "tests/integrations/familyservice.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class FamilyClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = cmdlineparams();
    setcmdlineparams({"LOCALFOLDER=" + dir_.path().string() + "/"});
    sethttptrustedcafile(certificate_.pem);
  }
  void TearDown() override {
    sethttptrustedcafile("");
    setcmdlineparams(old_);
  }

  TempDir dir_;
  TestCertificate certificate_{dir_.path() / "lab-ca.pem"};
  FamilyService service_{certificate_};
  std::vector<std::string> old_;
};

}  // namespace brevanth::test
