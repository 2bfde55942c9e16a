/*
 * Creates uniquely named files and hands each over as an object that owns the open descriptor.
 * Ownership moves with the object, and a descriptor of -1 marks one that has nothing to close.
 * ReserveOwnFile builds on CreateOwnFile when only the name is wanted.
 */
#include "platform/ownfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fmt/core.h>

namespace brevanth {

OwnFile& OwnFile::operator=(OwnFile&& other) noexcept {
  // Moving onto itself would otherwise close the descriptor it is meant to keep.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    name_ = std::move(other.name_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

OwnFile::~OwnFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool OwnFile::Close(std::string* error) {
  if (fd_ < 0) return true;
  const int fd = fd_;
  // Given up before closing, so the destructor cannot close the same number again after another
  // open has received it. A second Close returns true.
  fd_ = -1;
  if (::close(fd) == 0) return true;
  if (error) *error = fmt::format("cannot close {}: {}", name_, std::strerror(errno));
  return false;
}

OwnFile CreateOwnFile(std::string_view stem, std::string_view extension, std::string* error, unsigned mode) {
  static std::atomic<unsigned> count{0};
  const long pid = static_cast<long>(::getpid());
  // Each try takes a new count, so only names taken by others are passed
  // over; a folder where every try is taken is a failure, not a wait.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Stem "/tmp/a", process 42, count 7 and extension ".tmp" give "/tmp/a_42_7.tmp".
    std::string name = fmt::format("{}_{}_{}{}", stem, pid, ++count, extension);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          static_cast<mode_t>(mode & 07777));
    if (fd >= 0) return OwnFile(std::move(name), fd);
    // Only a taken name is worth another try; a missing folder or a refused permission would fail
    // the same way each time.
    if (errno != EEXIST) {
      if (error) *error = fmt::format("cannot create {}: {}", name, std::strerror(errno));
      return {};
    }
  }
  if (error) *error = fmt::format("cannot create a file of its own as {}*{}: every name tried is taken", stem, extension);
  return {};
}

bool ReserveOwnFile(std::string_view stem, std::string_view extension, std::string& name, std::string* error,
                    unsigned mode) {
  OwnFile file = CreateOwnFile(stem, extension, error, mode);
  if (!file.is_open()) return false;
  name = file.name();
  // When the close fails the caller gets no name, so the file is erased here rather than left
  // behind.
  if (file.Close(error)) return true;
  ::unlink(name.c_str());
  name.clear();
  return false;
}

}  // namespace brevanth
