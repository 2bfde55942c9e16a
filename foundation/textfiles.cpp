/*
 * Provides text files, line lists and file operations on Linux, with most failures turned into
 * numeric I/O codes kept in the state behind qvrlib(). An open call resolves the name, tries
 * opentry up to four times and records the code. Text written then gathers in the TTextFile's
 * buffer until closeraw writes it, so a file is not finished before its close has answered true.
 * Reading takes the whole file into memory at opening. The list routines build on these calls or
 * read the bytes directly, while copies and whole-file writes replace their target by a rename.
 */
#include "foundation/textfiles.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

#include <fmt/core.h>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/dialogs.h"
#include "foundation/folders.h"
#include "foundation/keyindex.h"
#include "foundation/qvrlib.h"
#include "foundation/urldownload.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/formatsettings.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace brevanth {

namespace {

// ioresultfromerrno answers these and ioresultmessage puts them into words; 4, 17 and 206 stand in
// both as plain numbers. A new code needs a case in each.
constexpr int kNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kSharing = 32;
constexpr int kDiskFull = 112;
constexpr int kAlreadyExists = 183;
constexpr int kWriteFault = 29;

enum class Mode { closed, read, replace, append };

bool exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

std::string resolvename(std::string_view name) { return ResolveNoCase(name); }

// A bare name such as "log.txt" gives ".", because stat refuses an empty path and the folder
// checks would then report a missing folder.
std::string foldercode_path(const std::string& path) {
  fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// 2 for a missing file in an existing folder, 3 when the folder is missing.
int missingcode(const std::string& path) {
  struct stat st{};
  std::string folder = foldercode_path(path);
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? kNotFound : kPathNotFound;
}

// Sets code on failure alone, so a caller's 0 survives a success. errno is read at once, before
// another call can change it.
bool writeall(int fd, std::string_view bytes, int& code) {
  if (WriteAll(fd, bytes)) return true;
  code = ioresultfromerrno(errno);
  return false;
}

void randomwait() {
  static std::mt19937 rng(std::random_device{}());
  std::uniform_int_distribution<int> ms(0, 999);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms(rng)));
}

// lastioresult takes every code, 0 too, but lasterrorcode is not cleared by a success. A caller
// that judges by lasterrorcode must zero it first, as appendlisttofile does.
void setioresult(int code, bool toerrorcode) {
  qvrlib().lastioresult = code;
  if (code != 0 && toerrorcode) qvrlib().lasterrorcode = code;
}

// Lines at CR LF, LF or CR; a final line break adds no empty line.
void splitlines(std::string_view text, StringList& list) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      list.emplace_back(text.substr(pos));
      break;
    }
    list.emplace_back(text.substr(pos, end - pos));
    pos = end + 1;
    // Steps over the LF of a CR LF, which would otherwise count as a second break. "a\r\n\nb\n"
    // gives "a", "" and "b": the pair ends one line, the lone LF makes the empty one, and after
    // the last LF pos equals the size.
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

std::string utf16toutf8(std::string_view bytes, bool bigendian) {
  std::string out;
  size_t i = 0;
  auto unit = [&](size_t at) -> uint32_t {
    auto b0 = static_cast<unsigned char>(bytes[at]), b1 = static_cast<unsigned char>(bytes[at + 1]);
    return bigendian ? (b0 << 8 | b1) : (b1 << 8 | b0);
  };
  // A unit needs two bytes, so an odd last byte is dropped.
  while (i + 1 < bytes.size()) {
    uint32_t u = unit(i);
    i += 2;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
      uint32_t lo = unit(i);
      // A second unit that is no low surrogate is not consumed: the first becomes U+FFFD below and
      // the next turn reads the second on its own.
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        i += 2;
        // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        appendcodepoint(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        continue;
      }
    }
    appendcodepoint(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  return out;
}

// The file's text in UTF-8: a byte-order mark selects UTF-8 or UTF-16,
// anything else is Windows-1252.
std::string decodefile(std::string_view bytes) {
  // All three marks are cut off here, so they do not end up in the first line. The UTF-8 behind
  // its mark is passed on as it stands.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return utf16toutf8(bytes.substr(2), false);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return utf16toutf8(bytes.substr(2), true);
  return AnsiToUtf8(bytes);
}

// Equal ignoring the case of A-Z.
bool iequalsascii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sameprefixignorecase(a, b);
}

std::string extensionof(const std::string& path) {
  fs::path p(path);
  return p.extension().string();
}

// 5 when an existing entry of that name may not be replaced by a new file: a
// device or pipe would be swapped for a plain file instead of written to, and
// a read-only file must stay as it is. 0 otherwise.
int replacecode(const std::string& path) {
  struct stat st{};
  // A failed stat counts as nothing to protect; if the cause is another one, the write that
  // follows meets it and reports its code.
  if (::stat(path.c_str(), &st) != 0) return 0;
  return !S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0 ? kAccessDenied : 0;
}

// Writes the whole file through a temporary in the same folder; the code of
// the first failure, 0 when the file was replaced.
int writewhole(const std::string& path, std::string_view bytes) {
  // opentry made this check too, but for a TTextFile the whole writing lies between, and the entry
  // may have changed since.
  if (int code = replacecode(path)) return code;
  std::string error;
  // Zeroed so that a failure which sets no errno can be told from one that does; the former
  // answers 29 below.
  errno = 0;
  if (WriteFileAtomic(path, bytes, &error)) return 0;
  // Saved before the text is assigned, since that may allocate memory and change errno.
  int err = errno;
  qvrlib().lasterrortext = error;
  if (err == 0) return kWriteFault;
  if (err == ENOENT) return missingcode(path);
  return ioresultfromerrno(err);
}

// A TDateTime counts days, so the part of a second is divided by 86400: half a second adds about
// 0.0000058. Without it, files changed within the same second would all get one time.
TDateTime filetime(const struct stat& st) {
  return FromUnixLocal(static_cast<int64_t>(st.st_mtim.tv_sec)) +
         static_cast<double>(st.st_mtim.tv_nsec) / 1e9 / 86400.0;
}

}  // namespace

// --- TTextFile ---------------------------------------------------------------

struct TTextFile::Impl {
  // Decides which of the other fields count. opentry sets it last, so a failed opening leaves the
  // object closed.
  Mode mode = Mode::closed;
  std::string path;
  std::string content;  // read: the whole file
  // read: where the next line starts; equal to the content's size once all is read.
  size_t pos = 0;
  std::string buffer;  // replace and append: bytes not yet written
  int fd = -1;         // append
  // Holds an I/O code, not an errno. While it is not 0, write refuses more text and closeraw
  // writes nothing further.
  int error = 0;       // first failed write
};

TTextFile::TTextFile() : impl_(std::make_unique<Impl>()) {}

// Text still in the buffer is dropped, as closeraw is what writes it out.
TTextFile::~TTextFile() {
  if (impl_->fd >= 0) ::close(impl_->fd);
}

bool TTextFile::isopen() const { return impl_->mode != Mode::closed; }
const std::string& TTextFile::name() const { return impl_->path; }

bool TTextFile::readln(std::string& line) {
  Impl& d = *impl_;
  // Text that ends in a line break has no empty last line: after "a\n" pos is 2, the size, and the
  // next call answers false.
  if (d.mode != Mode::read || d.pos >= d.content.size()) return false;
  size_t end = d.content.find('\n', d.pos);
  size_t stop = end == std::string::npos ? d.content.size() : end;
  size_t len = stop - d.pos;
  // Drops one CR before the LF or at the very end of the file. A CR elsewhere stays in the line,
  // whereas splitlines breaks there.
  if (len > 0 && d.content[stop - 1] == '\r') --len;
  line = AnsiToUtf8(std::string_view(d.content).substr(d.pos, len));
  d.pos = end == std::string::npos ? d.content.size() : end + 1;
  return true;
}

bool TTextFile::eof() const { return impl_->mode != Mode::read || impl_->pos >= impl_->content.size(); }

bool TTextFile::write(std::string_view text) {
  Impl& d = *impl_;
  if (d.mode != Mode::replace && d.mode != Mode::append) return false;
  // Once a piece has failed nothing more is taken, so no later text lands behind a gap and the
  // close reports the first failure.
  if (d.error != 0) return false;
  // Converted on entry, so the size tested below counts bytes as they will stand on disk; the
  // limit is 8388608.
  d.buffer += Utf8ToAnsi(text);
  // Appends are written at close in one call; very large ones in pieces.
  if (d.mode == Mode::append && d.buffer.size() >= (8u << 20)) {
    if (!writeall(d.fd, d.buffer, d.error)) return false;
    d.buffer.clear();
  }
  return true;
}

// These are two separate writes, so a piece written out at the limit may end between a line and
// its CR LF.
bool TTextFile::writeln(std::string_view line) {
  return write(line) && write("\r\n");
}

namespace {

// One try at opening; the I/O code.
int opentry(TTextFile& f, const std::string& path, Mode mode) {
  TTextFile::Impl& d = f.impl();
  // Opening an object again discards what it held: the descriptor is closed here because the
  // assignment below overwrites it, and unwritten text is lost without a report. A retry starts
  // clean the same way.
  if (d.fd >= 0) ::close(d.fd);
  d = TTextFile::Impl{};
  d.path = path;
  struct stat st{};
  if (path.empty()) return kNotFound;
  if (mode == Mode::read) {
    std::string bytes;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? missingcode(path) : ioresultfromerrno(errno);
    // Opening a folder for reading succeeds on Linux, so it has to be recognised here. This first
    // descriptor serves just the error code and this test; the content is read by name afterwards.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      return kAccessDenied;
    }
    ::close(fd);
    std::string error;
    if (!ReadFileBytes(path, bytes, &error)) return ioresultfromerrno(errno);
    d.content = std::move(bytes);
    d.mode = Mode::read;
    return 0;
  }
  if (mode == Mode::append) {
    // O_APPEND places each write at the end the file has at that moment, so lines other programs
    // add meanwhile are not overwritten. O_CREAT matters for openappendtextfile, which comes here
    // for a missing file too.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ENOENT ? missingcode(path) : ioresultfromerrno(errno);
    d.fd = fd;
    d.mode = Mode::append;
    return 0;
  }
  // Replace: nothing is touched until close writes the whole file, but the
  // checks that decide whether that can work are made now.
  const std::string folder = foldercode_path(path);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  // The folder's rights count, not just the file's, because the close makes a new file beside the
  // old one and renames it over.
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
    if (code == 0) code = writewhole(d.path, d.buffer);
  } else if (d.mode == Mode::append) {
    // The answer is not tested because writeall puts any failure into code.
    if (code == 0 && !d.buffer.empty()) writeall(d.fd, d.buffer, code);
    // A close may be the first to report a failed write, but it does not hide an earlier code. The
    // descriptor is forgotten even when close fails: Linux has released the number by then, and
    // closing it again could hit another file.
    if (::close(d.fd) != 0 && code == 0) code = ioresultfromerrno(errno);
    d.fd = -1;
  }
  // The path is kept, so name() still answers after the close. Closing an object that is not open
  // changes nothing on disk and gives 0.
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
    // Code 5 is tried again like 32, so a file the account has no right to is attempted four times
    // before the caller hears of it.
    if (code != kAccessDenied && code != kSharing) break;
  }
  return code;
}

}  // namespace

// --- Opening and closing -----------------------------------------------------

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
  // An append to a missing file runs as a replace, so the new file appears whole at the close and
  // not empty at the opening.
  const Mode mode = append && present ? Mode::append : Mode::replace;
  int code = 0;
  // Each failed try is followed by a wait of 0 to 999 ms, so four failures can hold the caller for
  // almost 4 seconds.
  for (int attempt = 0; attempt < 4; ++attempt) {
    code = opentry(f, path, mode);
    if (code == 0) break;
    randomwait();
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
      // Any other mode answers false and records neither code nor text.
      default: return false;
    }
  } catch (const std::exception& e) {
    // An exception is recorded as text here, apart from the I/O codes, so lastioresult alone does
    // not tell of it.
    qvrlib().opentextfileerror = std::string("Opentextfile:") + e.what();
    return false;
  }
}

bool openappendtextfile(TTextFile& f, std::string_view name) {
  const int code = opensharing(f, resolvename(name), Mode::append);
  // Bypasses setioresult so that a failed opening leaves lasterrorcode alone. The close goes
  // through closetextfile and does set it on failure.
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
  // The answers can be ignored: the first failure stays in the object and the close returns it.
  for (const std::string& line : list) f.writeln(line);
  return closeappendtextfile(f);
}

// --- Lists -------------------------------------------------------------------

bool loadlistfromfile(StringList& list, std::string_view name) {
  // A missing file answers true with an empty list, so true does not prove that a file was there.
  // A failed read answers false and sets lasterrorcode to -4.
  qvrlib().lasterrorcode = 0;
  list.clear();
  // The download comes back to this function with the name of a local temporary file, which takes
  // the path below.
  if (sameprefixignorecase(name, "http")) return loadlistfromurl(list, name);
  const std::string path = resolvename(name);
  struct stat st{};
  // A folder of that name is no file: the list stays empty, as for a missing one.
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return true;
  std::string bytes, error;
  // Refused before any read, because opening or reading a pipe could wait without end for a
  // writer.
  if (!S_ISREG(st.st_mode)) {
    error = fmt::format("cannot read {}: not a file", path);
  } else if (ReadFileBytes(path, bytes, &error)) {
    splitlines(decodefile(bytes), list);
    return true;
  }
  qvrlib().lasterrortext = error;
  qvrlib().lasterrorcode = -4;
  list.clear();
  return false;
}

namespace {

// Adds the file's lines as read; up to four opens with a random wait after
// each failed one, so two readers of a busy file do not retry in step.
bool readlinesretrying(const std::string& path, StringList& lines) {
  TTextFile f;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // openreadtextfile makes up to four tries of its own on codes 5 and 32, so a file that stays
    // busy sees up to 16 in all.
    if (openreadtextfile(f, path)) {
      std::string line;
      while (f.readln(line)) lines.push_back(line);
      closetextfile(f);
      return true;
    }
    randomwait();
  }
  return false;
}

// Downloads into a fresh name of the local downloads folder; the name, or
// empty when the folder cannot be made.
std::string downloadtotemp(std::string_view url) {
  const std::string folder = getlocalfolder() + "downloads";
  const std::string temp = folder + "/__TMP" + getyymmdd(0) + nowhhmmss(false) + ".txt";
  std::error_code ec;
  fs::create_directories(folder, ec);
  // Clears a leftover of the same name, or after a failed download the caller would load older
  // text as if it had just arrived.
  erasefile(temp);
  // The result is not needed: a failed download leaves no file.
  urlgetfile(url, temp, nullptr);
  return temp;
}

}  // namespace

bool loadlistfromurl(StringList& list, std::string_view url) {
  const std::string temp = downloadtotemp(url);
  // When the download leaves no file, this is the case of a missing file: true with an empty list.
  // It also zeroes lasterrorcode before it reads.
  bool ok = loadlistfromfile(list, temp);
  erasefile(temp);
  return ok;
}

void loadlinesfromfile(StringList& list, std::string_view name) {
  list.clear();
  if (sameprefixignorecase(name, "http")) {
    loadlinesfromurl(list, name);
    return;
  }
  const std::string path = resolvename(name);
  if (!exists(path)) return;
  readlinesretrying(path, list);
  // A UTF-8 byte-order mark read as Windows-1252.
  static const std::string kBom = "\xC3\xAF\xC2\xBB\xC2\xBF";
  // The mark EF BB BF was converted byte by byte, and each byte became two in UTF-8: C3 AF, C2 BB,
  // C2 BF. So six bytes are cut here, not three.
  if (!list.empty() && list.front().rfind(kBom, 0) == 0) list.front().erase(0, kBom.size());
}

void loadlinesfromurl(StringList& list, std::string_view url) {
  const std::string temp = downloadtotemp(url);
  loadlinesfromfile(list, temp);
  erasefile(temp);
}

void loadhashlist(HashList& list, std::string_view name) {
  list.clear();
  const std::string path = resolvename(name);
  if (!exists(path)) return;
  StringList lines;
  // Filled only after a complete reading; otherwise the list stays empty as cleared above.
  if (readlinesretrying(path, lines)) list.assign(std::move(lines));
}

bool savehashlist(const HashList& list, std::string_view name) {
  return savelisttofile(list.lines(), name);
}

bool savelisttofile(const StringList& list, std::string_view name) {
  const std::string path = resolvename(name);
  const std::string ext = extensionof(path);
  const bool omafile = iequalsascii(ext, ".oma") || iequalsascii(ext, ".iso");
  clearioresult();
  qvrlib().lasterrorcode = 0;
  TTextFile f;
  if (!openwritetextfile(f, path, false)) return false;
  bool sawreading = false;
  for (const std::string& line : list) {
    // Looks at the very start of a line, and just for the two extensions, in any letter case. It
    // leads to a warning and does not stop the saving.
    if (omafile && line.rfind("R=", 0) == 0) sawreading = true;
    f.writeln(line);
  }
  const bool ok = closetextfile(f);
  // Shown after the close, so the file is not held open while the box is up; it appears even when
  // the saving failed.
  if (sawreading) showwarningbox("Saving OMA file as a text file", "");
  return ok;
}

bool appendlisttofile(const StringList& list, std::string_view name) {
  // Nothing to add: no file is created and the recorded codes stay as they were.
  if (list.empty()) return true;
  qvrlib().lasterrorcode = 0;
  TTextFile f;
  if (!openwritetextfile(f, name, true)) return false;
  for (const std::string& line : list) f.writeln(line);
  closetextfile(f);
  // Zeroed at the start and set by a failed close, so it carries the result that the line above
  // does not look at.
  return qvrlib().lasterrorcode == 0;
}

bool appendstringstofile(const StringList& list, std::string_view name) {
  return appendlisttofile(list, name);
}

void keeplastlines(std::string_view name, int n) {
  if (name.empty()) return;
  StringList list;
  loadlistfromfile(list, name);
  if (n < 0 || static_cast<int64_t>(list.size()) <= n) return;
  StringList last(list.end() - (n + 1), list.end());
  savelisttofile(last, name);
}

// --- File operations ---------------------------------------------------------

int copyfilebyblocks(std::string_view sourcename, std::string_view targetname) {
  // -1 means source and target are one file, and names that differ only in ASCII case count as
  // that. It must stay different from 0, since movefilebycopy erases the source after a 0.
  if (iequalsascii(sourcename, targetname)) return -1;
  qvrlib().lasterrortext.clear();
  const std::string source = resolvename(sourcename);
  const std::string target = NativePath(targetname);
  // Two spellings of one file are equal names too: copying it onto itself
  // gains nothing, and a move would end by erasing the only copy.
  struct stat from{}, to{};
  if (::stat(source.c_str(), &from) == 0 && ::stat(target.c_str(), &to) == 0 &&
      from.st_dev == to.st_dev && from.st_ino == to.st_ino)
    return -1;
  int result = 0;
  // Overwrites any earlier result, so the closing steps below test for 0 first and the first
  // failure is the one reported.
  auto fail = [&](int code, const std::string& text) {
    result = code;
    qvrlib().lasterrortext = "Copy file " + text;
  };
  int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    fail(errno == ENOENT ? missingcode(source) : ioresultfromerrno(errno), source + " not reset");
    return result;
  }
  // The copy goes to a temporary beside the target and replaces it only
  // when complete, so a failed copy never leaves half a target.
  std::random_device rd;
  // The random number is written as eight hex digits, 42 as ".tmp0000002a". O_EXCL below refuses a
  // name already there, so no other copy's temporary is overwritten.
  const std::string temp = fmt::format("{}.tmp{:08x}", target, rd());
  // Stays -1 until the temporary exists; the end of the function goes by it to know whether there
  // is anything to rename or remove.
  int out = -1;
  if (int code = replacecode(target)) {
    fail(code, target + " not reset");
  } else if ((out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644)) < 0) {
    fail(errno == ENOENT ? missingcode(target) : ioresultfromerrno(errno), target + " not reset");
  } else {
    char block[4096];
    while (true) {
      ssize_t n = ::read(in, block, sizeof block);
      if (n < 0) {
        // A read interrupted by a signal has failed at nothing and is simply repeated.
        if (errno == EINTR) continue;
        fail(ioresultfromerrno(errno), "read error");
        break;
      }
      if (n == 0) break;
      int code = 0;
      if (!writeall(out, std::string_view(block, static_cast<size_t>(n)), code)) {
        fail(code, "write error");
        break;
      }
    }
    // Forced to disk before the rename, or a power failure could leave the target's name on a file
    // whose data never arrived.
    if (result == 0 && ::fsync(out) != 0) fail(ioresultfromerrno(errno), "write error");
    if (::close(out) != 0 && result == 0) fail(ioresultfromerrno(errno), target + " close error");
  }
  if (::close(in) != 0 && result == 0) fail(ioresultfromerrno(errno), source + " closing error");
  if (out >= 0) {
    // The target becomes the new file itself, so it has that file's rights (0644 less the umask),
    // not those of the source or of the file replaced.
    if (result == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
      fail(ioresultfromerrno(errno), target + " close error");
    if (result != 0) ::unlink(temp.c_str());
  }
  return result;
}

int movefilebycopy(std::string_view source, std::string_view target) {
  int code = copyfilebyblocks(source, target);
  // The source is erased only after a complete copy. If the erase then fails, both files stand and
  // its code is the answer.
  if (code != 0) return code;
  return erasefile(source);
}

std::string readfileansi(std::string_view name) {
  const std::string path = resolvename(name);
  std::string bytes, error;
  // Reports by exception and records no code, unlike most routines here, so callers must be ready
  // to catch it.
  if (!ReadFileBytes(path, bytes, &error)) throw std::runtime_error(error);
  return bytes;
}

std::string readfileansiifexists(std::string_view name) {
  const std::string path = resolvename(name);
  // Only a name that cannot be found gives the empty text; a file that is there but cannot be read
  // still throws.
  if (!exists(path)) return {};
  return readfileansi(path);
}

bool savetextasansi(std::string_view text, std::string_view name) {
  return savebytestofile(strtoansistring(text), name);
}

bool savebytestofile(std::string_view bytes, std::string_view name) {
  const std::string path = resolvename(name);
  int code = writewhole(path, bytes);
  setioresult(code, true);
  return code == 0;
}

int listfiles(std::string_view folder, std::string_view masks, StringList& names) {
  return listfilesinfo(folder, masks, &names, nullptr, nullptr);
}

int listfilesinfo(std::string_view folder, std::string_view masks, StringList* names,
                  StringList* sizes, StringList* dates) {
  try {
    const std::string dir = addtrailingdelimiter(NativePath(folder), '/');
    if (!names) return -1;
    names->clear();
    if (sizes) sizes->clear();
    if (dates) dates->clear();
    StringList masklist;
    splitdelimited(masks, masklist, ';');
    // Stays -1 when the masks hold no usable entry. After a mask has run it is 0 with names in the
    // list and 1 with none.
    int result = -1;
    for (const std::string& rawmask : masklist) {
      const std::string mask = trimstr(rawmask);
      if (mask.empty()) continue;
      std::vector<std::pair<std::string, struct stat>> found;
      std::error_code ec;
      for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end;
           it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.empty() || entry.front() == '.') continue;
        // Case is ignored, so "*.txt" finds "A.TXT". "*.*" asks for a real dot and passes over a
        // name without one.
        if (::fnmatch(mask.c_str(), entry.c_str(), FNM_CASEFOLD) != 0) continue;
        struct stat st{};
        // stat follows links: one to a plain file is listed with that file's size and date, and
        // one leading nowhere is left out.
        if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        found.emplace_back(entry, st);
      }
      // Sorted within one mask only, because a folder is walked in no fixed order. Masks follow
      // one another as given, so with a.txt and b.txt "*.txt;a*" gives a.txt, b.txt, a.txt.
      std::sort(found.begin(), found.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [entry, st] : found) {
        // The three lists grow together, so one index names the same file in each.
        names->push_back(entry);
        if (sizes) sizes->push_back(std::to_string(static_cast<int64_t>(st.st_size)));
        if (dates) dates->push_back(DateTimeToStr(filetime(st)));
      }
      result = names->empty() ? 1 : 0;
      // A folder that cannot be read also ends with no names and result 1; this code is what tells
      // it from a folder without matches.
      qvrlib().lasterrorcode = ec ? ioresultfromerrno(ec.value()) : 0;
    }
    return result;
  } catch (...) {
    return -1;
  }
}

int getfilesizedate(std::string_view name, int64_t& size, TDateTime& date) {
  size = 0;
  date = 0;
  const std::string path = resolvename(name);
  struct stat st{};
  // Every failure answers 2, a folder or a refused access too, with size and date left at 0.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return kNotFound;
  size = static_cast<int64_t>(st.st_size);
  date = filetime(st);
  return 0;
}

int getfileinfo(std::string_view name, int64_t& size, std::string& datetext) {
  TDateTime date = 0;
  int code = getfilesizedate(name, size, date);
  datetext = code == 0 ? DateTimeToStr(date) : std::string();
  return code;
}

TDateTime getfiledatetime(std::string_view name) {
  int64_t size = 0;
  TDateTime date = 0;
  return getfilesizedate(name, size, date) == 0 ? date : 0;
}

int purgeoldfiles(std::string_view folder, std::string_view mask, double days) {
  try {
    const std::string dir = addtrailingdelimiter(NativePath(folder), '/');
    // Days may be a fraction: 0.5 reaches back twelve hours.
    const TDateTime cutoff = Now() - days;
    const std::string pattern(trimstr(mask));
    // Paths are gathered first and erased after the walk, so the folder does not change under the
    // iterator. One call takes at most 50, in the folder's own order and not the oldest first; the
    // rest wait for a later call.
    std::vector<std::string> old;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end;
         !ec && it != end && old.size() < 50; it.increment(ec)) {
      const std::string entry = it->path().filename().string();
      if (::fnmatch(pattern.c_str(), entry.c_str(), FNM_CASEFOLD) != 0) continue;
      struct stat st{};
      if (::stat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (filetime(st) < cutoff) old.push_back(it->path().string());
    }
    // If the walk broke off, nothing is erased, not even what was already gathered.
    if (ec) return -1;
    for (const std::string& path : old) erasefile(path);
    // Counts the files chosen; erasefile's answers are not looked at.
    return static_cast<int>(old.size());
  } catch (...) {
    return -1;
  }
}

int erasefile(std::string_view name) {
  const std::string path = NativePath(trimstr(name));
  if (path.empty()) return kNotFound;
  struct stat st{};
  // lstat looks at the entry itself, so a link to a folder is not refused here and unlink removes
  // just the link.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kAccessDenied;
  if (::unlink(path.c_str()) == 0) return 0;
  return errno == ENOENT ? missingcode(path) : ioresultfromerrno(errno);
}

int renamefileto(std::string_view oldname, std::string_view newname) {
  const std::string from = NativePath(trimstr(oldname));
  const std::string to = NativePath(newname);
  // With this flag the kernel checks the new name and renames in a single step, so a file arriving
  // under that name is not replaced.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno == EEXIST) return kAlreadyExists;
  if (errno == EINVAL || errno == ENOSYS) {
    // A file system without the no-replace flag: check, then rename.
    if (exists(to)) return kAlreadyExists;
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  }
  // ENOENT can mean either side. With the old file still there, the new name's folder is what is
  // missing, which gives 3; otherwise the old name decides between 2 and 3.
  return errno == ENOENT ? missingcode(exists(from) ? to : from) : ioresultfromerrno(errno);
}

int ioresultfromerrno(int err) {
  switch (err) {
    case 0: return 0;
    // Always 2 here. Callers that must tell a missing folder from a missing file ask missingcode
    // before they come to this table.
    case ENOENT: return kNotFound;
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return kAccessDenied;
    case EBUSY:
    case ETXTBSY:
    case EAGAIN: return kSharing;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EEXIST: return kAlreadyExists;
    case EMFILE:
    case ENFILE: return 4;
    case EXDEV: return 17;
    case ENAMETOOLONG: return 206;
    // Anything not listed, EIO for example, counts as a general input/output error, so a failure
    // never turns into 0.
    default: return kWriteFault;
  }
}

std::string ioresultmessage(int code) {
  switch (code) {
    case 0: return "Success";
    case kNotFound: return "File not found";
    case kPathNotFound: return "Path not found";
    case 4: return "Too many open files";
    case kAccessDenied: return "Access denied";
    case 17: return "Not the same device";
    case kWriteFault: return "Input/output error";
    case kSharing: return "File in use";
    case kDiskFull: return "Disk full";
    case kAlreadyExists: return "File already exists";
    case 206: return "File name too long";
    // Also words the codes from outside the table: -4 from loadlistfromfile becomes "I/O error
    // -4".
    default: return fmt::format("I/O error {}", code);
  }
}

}  // namespace brevanth
