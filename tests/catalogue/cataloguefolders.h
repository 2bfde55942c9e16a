// Test base for the catalogue object: a temporary main files folder, user,
// group and frame-group folders, and a catalogue object working on them.
// The key-index separator and every kind's delimiter start and end at their
// rest values.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "catalogue/dataobj.h"
#include "foundation/qvrlib.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

class CatalogueFolderTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    for (const char* folder : {"main", "user", "group", "framegroup"})
      std::filesystem::create_directories(dir_.path() / folder);
    options_.filesfolder = folder("main");
    data_ = std::make_unique<tdataobj>(&options_);
  }
  void TearDown() override {
    data_.reset();
    EXPECT_EQ(qvrlib().hashlistseparator, ':');
    CatalogueTest::TearDown();
  }

  // The folder's path with a trailing "/".
  std::string folder(const std::string& name) const { return (dir_.path() / name).string() + "/"; }
  std::string path(const std::string& relative) const { return (dir_.path() / relative).string(); }
  std::string write(const std::string& relative, const std::string& text) const {
    return dir_.write(relative, text).string();
  }
  std::string read(const std::string& relative) const { return dir_.read(relative); }
  // The index lines of a key-index companion, after the line that proves
  // which data they describe.
  std::string companionindex(const std::string& relative) const {
    const std::string text = read(relative);
    const size_t nl = text.find('\n');
    EXPECT_EQ(text.rfind("#keyindex 3 size=", 0), 0u) << text;
    return nl == std::string::npos ? std::string() : text.substr(nl + 1);
  }
  // The modification time of a file.
  std::filesystem::file_time_type modified(const std::string& relative) const {
    return std::filesystem::last_write_time(dir_.path() / relative);
  }
  bool exists(const std::string& relative) const {
    return std::filesystem::exists(dir_.path() / relative);
  }
  // Sets a file's modification time `seconds` from now.
  void age(const std::string& relative, int seconds) const {
    std::filesystem::last_write_time(
        dir_.path() / relative,
        std::filesystem::file_time_type::clock::now() + std::chrono::seconds(seconds));
  }
  void useuserfolders() {
    options_.Userfilesfolder = folder("user");
    options_.UserGroupfilesfolder = folder("group");
    options_.UserFrameGroupfilesfolder = folder("framegroup");
  }
  // A fresh catalogue object over the same folders.
  tdataobj& renew() {
    data_ = std::make_unique<tdataobj>(&options_);
    return *data_;
  }

  TempDir dir_;
  tcatalogueoptions options_;
  std::unique_ptr<tdataobj> data_;
};

}  // namespace brevanth::test
