// Temporary files of their own.
//
// Programs that share a folder (the local data folder, the user-files
// folder) write their temporary files there at the same moments, and a name
// built from the clock alone is the same for two of them within a second:
// the later writer would replace, read or erase the earlier one's file.
// Every temporary file of the program takes its name here: the caller's
// stem (its folder, prefix and time, which the clean-ups look for), then
// "_", the process id, "_" and a count of this process, then the extension.
// The file is created exclusively (never an existing file, never through a
// link), so a name already taken, by another program or by something
// planted there, is passed over for the next count and never touched.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace brevanth {

// An open temporary file: its name and descriptor, closed when the owner
// goes (the file itself stays: erasing it is the caller's).
class OwnFile {
 public:
  OwnFile() = default;
  OwnFile(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}
  OwnFile(OwnFile&& other) noexcept : name_(std::move(other.name_)), fd_(other.fd_) { other.fd_ = -1; }
  OwnFile& operator=(OwnFile&& other) noexcept;
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;
  ~OwnFile();

  bool is_open() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  const std::string& name() const { return name_; }
  // False, with the reason in `error`, when the close failed (what was
  // written may not be whole).
  bool Close(std::string* error = nullptr);

 private:
  std::string name_;
  int fd_ = -1;
};

// The created file, open for writing, with `mode` (less the umask); not
// open, with the reason (naming the file) in `error`, when none could be
// made.
OwnFile CreateOwnFile(std::string_view stem, std::string_view extension, std::string* error = nullptr,
                      unsigned mode = 0600);

// Creates the file empty and closes it: the name, in `name`, is the
// caller's until it erases it. A writer that replaces the whole file (a
// rename over it) keeps the mode given here. False, with `error`, when none
// could be made.
bool ReserveOwnFile(std::string_view stem, std::string_view extension, std::string& name,
                    std::string* error = nullptr, unsigned mode = 0600);

}  // namespace brevanth
