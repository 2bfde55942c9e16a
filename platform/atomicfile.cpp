#include "platform/atomicfile.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fmt/core.h>

#include "platform/randomsource.h"

namespace brevanth {
namespace {

void set_error(std::string* error, const std::string& text) {
  if (error) *error = text;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error, unsigned newmode) {
  // Renaming over a device, pipe or folder would replace it with a plain file.
  struct stat target{};
  if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode)) {
    set_error(error, fmt::format("cannot replace {}: not a regular file", path));
    return false;
  }
  std::string tmp = fmt::format("{}.tmp{:08x}", path, randomword());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(newmode & 07777));
  if (fd < 0) {
    set_error(error, fmt::format("cannot create {}: {}", tmp, std::strerror(errno)));
    return false;
  }
  // Keep the mode of the file being replaced.
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  bool ok = WriteAll(fd, bytes);
  int saved = errno;
  if (ok && ::fsync(fd) != 0) { ok = false; saved = errno; }
  if (::close(fd) != 0 && ok) { ok = false; saved = errno; }
  if (!ok) {
    ::unlink(tmp.c_str());
    set_error(error, fmt::format("cannot write {}: {}", path, std::strerror(saved)));
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    saved = errno;
    ::unlink(tmp.c_str());
    set_error(error, fmt::format("cannot replace {}: {}", path, std::strerror(saved)));
    return false;
  }
  return true;
}

bool AppendFile(const std::string& path, std::string_view bytes, std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    set_error(error, fmt::format("cannot open {}: {}", path, std::strerror(errno)));
    return false;
  }
  bool ok = WriteAll(fd, bytes);
  int saved = errno;
  if (::close(fd) != 0 && ok) { ok = false; saved = errno; }
  if (!ok) set_error(error, fmt::format("cannot write {}: {}", path, std::strerror(saved)));
  return ok;
}

bool ReadFileBytes(const std::string& path, std::string& out, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    set_error(error, fmt::format("cannot open {}: {}", path, std::strerror(errno)));
    return false;
  }
  out.clear();
  // The text's room is taken from the file's size, so that a large one is
  // not copied as it grows. A file up to a megabyte is read straight into
  // it; a larger one through a piece that stays in the cache, so that its
  // text is written once rather than zeroed first and read over. A file that
  // grows meanwhile is read to its end.
  struct stat st{};
  const size_t known = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  out.reserve(known + 1);
  int failure = 0;
  const auto readsome = [fd, &failure](char* into, size_t room) {
    ssize_t n;
    do n = ::read(fd, into, room);
    while (n < 0 && errno == EINTR);
    if (n < 0) failure = errno;
    return n;
  };
  constexpr size_t kPiece = 256 * 1024, kLarge = 1024 * 1024;
  ssize_t n = 0;
  if (known > kLarge) {
    std::unique_ptr<char[]> piece(new char[kPiece]);
    while ((n = readsome(piece.get(), kPiece)) > 0) out.append(piece.get(), static_cast<size_t>(n));
  } else {
    size_t used = 0;
    do {
      out.resize(std::max(out.capacity(), used + 1));
      n = readsome(out.data() + used, out.size() - used);
      used += n > 0 ? static_cast<size_t>(n) : 0;
      out.resize(used);
    } while (n > 0);
  }
  if (n < 0) {
    ::close(fd);
    out.clear();
    set_error(error, fmt::format("cannot read {}: {}", path, std::strerror(failure)));
    return false;
  }
  ::close(fd);
  return true;
}

bool ReadFilePieces(const std::string& path, size_t piece,
                    const std::function<bool(std::string_view)>& onpiece, std::string* error) {
  // Closed on every way out, a throw from `onpiece` included.
  struct closer {
    int fd;
    ~closer() { if (fd >= 0) ::close(fd); }
  } file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) {
    set_error(error, fmt::format("cannot open {}: {}", path, std::strerror(errno)));
    return false;
  }
  piece = std::max<size_t>(piece, 1);
  // Not zero-filled: every byte handed on was read first.
  std::unique_ptr<char[]> buffer(new char[piece]);
  while (true) {
    ssize_t n = ::read(file.fd, buffer.get(), piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      set_error(error, fmt::format("cannot read {}: {}", path, std::strerror(errno)));
      return false;
    }
    if (n == 0 || !onpiece(std::string_view(buffer.get(), static_cast<size_t>(n)))) return true;
  }
}

bool RestrictToOwner(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
  if ((st.st_mode & 07777) == 0600) return true;
  return ::chmod(path.c_str(), 0600) == 0;
}

}  // namespace brevanth
