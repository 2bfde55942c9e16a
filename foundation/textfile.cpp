#include "foundation/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "foundation/filesupport.h"
#include "foundation/ioresult.h"
#include "foundation/qvrlib.h"
#include "foundation/randomwait.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"

namespace brevanth {

using namespace filedetail;

namespace {

enum class Mode { closed, read, replace, append };

}  // namespace

struct TTextFile::Impl {
  Mode mode = Mode::closed;
  std::string path;
  std::string content;  // read: the whole file
  bool decoded = false;  // read: content is already UTF-8
  size_t pos = 0;
  std::string buffer;     // replace: the text in UTF-8; append: bytes not yet written
  bool lossless = false;  // replace: keepallcharacters
  int fd = -1;         // append
  int error = 0;       // first failed write
};

TTextFile::TTextFile() : impl_(std::make_unique<Impl>()) {}

TTextFile::~TTextFile() {
  if (impl_->fd >= 0) ::close(impl_->fd);
}

bool TTextFile::isopen() const { return impl_->mode != Mode::closed; }
const std::string& TTextFile::name() const { return impl_->path; }

bool TTextFile::readln(std::string& line) {
  Impl& d = *impl_;
  if (d.mode != Mode::read || d.pos >= d.content.size()) return false;
  size_t end = d.content.find('\n', d.pos);
  size_t stop = end == std::string::npos ? d.content.size() : end;
  size_t len = stop - d.pos;
  if (len > 0 && d.content[stop - 1] == '\r') --len;
  const std::string_view raw = std::string_view(d.content).substr(d.pos, len);
  line = d.decoded ? std::string(raw) : AnsiToUtf8(raw);
  d.pos = end == std::string::npos ? d.content.size() : end + 1;
  return true;
}

bool TTextFile::eof() const { return impl_->mode != Mode::read || impl_->pos >= impl_->content.size(); }

bool TTextFile::write(std::string_view text) {
  Impl& d = *impl_;
  if (d.mode != Mode::replace && d.mode != Mode::append) return false;
  if (d.error != 0) return false;
  // A whole file is encoded at close, when all of its text is known.
  if (d.mode == Mode::replace) {
    d.buffer += text;
    return true;
  }
  d.buffer += Utf8ToAnsi(text);
  // Appends are written at close in one call; very large ones in pieces.
  if (d.mode == Mode::append && d.buffer.size() >= (8u << 20)) {
    if (!writeall(d.fd, d.buffer, d.error)) return false;
    d.buffer.clear();
  }
  return true;
}

bool TTextFile::writeln(std::string_view line) {
  return write(line) && write("\r\n");
}

void TTextFile::keepallcharacters() { impl_->lossless = true; }

namespace {

// One try at opening; the I/O code.
int opentry(TTextFile& f, const std::string& path, Mode mode) {
  TTextFile::Impl& d = f.impl();
  if (d.fd >= 0) ::close(d.fd);
  d = TTextFile::Impl{};
  d.path = path;
  struct stat st{};
  if (path.empty()) return kNotFound;
  if (mode == Mode::read) {
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? missingcode(path) : ioresultfromerrno(errno);
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      return kAccessDenied;
    }
    ::close(fd);
    std::string error;
    if (!ReadFileBytes(path, bytes, &error)) return ioresultfromerrno(errno);
    // Decided once for the whole file; plain Windows-1252 is converted line by line.
    const TextForm form = DetectTextForm(bytes);
    if (form == TextForm::Ansi) {
      d.content = std::move(bytes);
    } else {
      d.content = DecodeText(bytes, form);
      d.decoded = true;
    }
    d.mode = Mode::read;
    return 0;
  }
  if (mode == Mode::append) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ENOENT ? missingcode(path) : ioresultfromerrno(errno);
    d.fd = fd;
    d.mode = Mode::append;
    return 0;
  }
  // Replace: nothing is touched until close writes the whole file, but the
  // checks that decide whether that can work are made now.
  const std::string folder = folderof(path);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  if (::access(folder.c_str(), W_OK) != 0) return kAccessDenied;
  if (int code = replacecode(path)) return code;
  d.mode = Mode::replace;
  return 0;
}

// The I/O code of closing.
int closeraw(TTextFile& f) {
  TTextFile::Impl& d = f.impl();
  int code = d.error;
  if (d.mode == Mode::replace) {
    if (code == 0) code = writewhole(d.path, d.lossless ? EncodeTextLossless(d.buffer) : Utf8ToAnsi(d.buffer));
  } else if (d.mode == Mode::append) {
    if (code == 0 && !d.buffer.empty()) writeall(d.fd, d.buffer, code);
    if (::close(d.fd) != 0 && code == 0) code = ioresultfromerrno(errno);
    d.fd = -1;
  }
  d.mode = Mode::closed;
  d.buffer.clear();
  d.content.clear();
  d.error = 0;
  return code;
}

// Up to four tries, the next only while another process holds the file.
int opensharing(TTextFile& f, const std::string& path, Mode mode) {
  int code = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    code = opentry(f, path, mode);
    if (code != kAccessDenied && code != kSharing) break;
  }
  return code;
}

}  // namespace

void clearioresult() { qvrlib().lastioresult = 0; }

bool openreadtextfile(TTextFile& f, std::string_view name) {
  const int code = opensharing(f, resolvename(name), Mode::read);
  setioresult(code, true);
  return code == 0;
}

bool openwritetextfile(TTextFile& f, std::string_view name, bool append) {
  const std::string path = resolvename(name);
  struct stat st{};
  const bool present = ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  const Mode mode = append && present ? Mode::append : Mode::replace;
  int code = 0;
  for (int attempt = 0; attempt < 4; ++attempt) {
    code = opentry(f, path, mode);
    // A missing folder or a right the account lacks stays so: waiting for
    // it only slows every write of a log that cannot be written.
    if (code == 0 || code == kNotFound || code == kPathNotFound || code == kAccessDenied ||
        code == kNameTooLong)
      break;
    if (attempt < 3) randomwait(1000);
  }
  setioresult(code, true);
  return code == 0;
}

bool Opentextfile(TTextFile& f, std::string_view name, int mode) {
  try {
    switch (mode) {
      case 0: return openreadtextfile(f, name);
      case 1: return openwritetextfile(f, name, false);
      case 2: return openwritetextfile(f, name, true);
      default: return false;
    }
  } catch (const std::exception& e) {
    qvrlib().opentextfileerror = std::string("Opentextfile:") + e.what();
    return false;
  }
}

bool openappendtextfile(TTextFile& f, std::string_view name) {
  const int code = opensharing(f, resolvename(name), Mode::append);
  qvrlib().lastioresult = code;
  return code == 0;
}

bool closetextfile(TTextFile& f) {
  int code = closeraw(f);
  setioresult(code, true);
  return code == 0;
}

bool closeappendtextfile(TTextFile& f) { return closetextfile(f); }

bool appendtotextfile(std::string_view name, const StringList& list) {
  TTextFile f;
  if (!openappendtextfile(f, name)) return false;
  for (const std::string& line : list) f.writeln(line);
  return closeappendtextfile(f);
}

}  // namespace brevanth
