// Test support: a laboratory configuration that gives no server, in each
// shape a set-up meets (no file, an empty one, one that cannot be read, a
// folder under its name), and a count of the logins a private server saw,
// to show that none was tried with values the configuration did not give.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/support/privateserver.h"

namespace brevanth::test {

enum class configshape {
  text,         // a file holding the text given (empty: an empty file)
  missing,      // nothing under the name
  folder,       // a folder under the name
  throughfile,  // a link whose path runs through a plain file: no mode stops
                // the superuser, this does ("Not a directory")
};

// Makes `name` in `folder` in `shape`; answers its path.
inline std::filesystem::path makeconfig(const std::filesystem::path& folder, const std::string& name,
                                        configshape shape, const std::string& text = "") {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const fs::path file = folder / name;
  switch (shape) {
    case configshape::text: {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) throw std::runtime_error("cannot write " + file.string());
      break;
    }
    case configshape::missing:
      break;
    case configshape::folder:
      fs::create_directory(file);
      break;
    case configshape::throughfile:
      std::ofstream(folder / "plain", std::ios::binary) << text;
      fs::create_symlink("plain/" + name, file);
      break;
  }
  return file;
}

// The logins (tried or made) a server sees from the object's making on, the
// questions it asks itself not counted.
class LoginCount {
 public:
  explicit LoginCount(PrivateServer& server) : server_(server), start_(now()) {}
  long since() { return now() - start_ - ++asked_; }

 private:
  long now() {
    return std::stol(
        server_.cell("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME = 'CONNECTIONS'"));
  }
  PrivateServer& server_;
  long start_;
  long asked_ = 0;
};

}  // namespace brevanth::test
