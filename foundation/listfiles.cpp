#include "foundation/listfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fmt/core.h>

#include "foundation/contentdigest.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/dialogs.h"
#include "foundation/fileops.h"
#include "foundation/filesupport.h"
#include "foundation/folders.h"
#include "foundation/ioresult.h"
#include "foundation/keyindex.h"
#include "foundation/linebreaks.h"
#include "foundation/linesplitter.h"
#include "foundation/notices.h"
#include "foundation/qvrlib.h"
#include "foundation/randomwait.h"
#include "foundation/textfile.h"
#include "foundation/urldownload.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/ownfile.h"
#include "platform/paths.h"
#include "platform/urlmask.h"
#include "platform/visibleline.h"

namespace fs = std::filesystem;

namespace brevanth {

using namespace filedetail;

namespace {

void splitlines(std::string_view text, StringList& list) {
  foreachline(text, [&list](std::string_view line) { list.emplace_back(line); });
}

// Plain ASCII, most files and every large catalogue, reads alike in every
// text form: its lines are split as the pieces come, with no copy of the
// whole file. False with `error` empty when a byte needs decoding (the file
// is then read whole), with `error` set when it cannot be read.
bool readasciilines(const std::string& path, size_t filesize, StringList& list, tcontentdigester& digest,
                    std::string* error) {
  constexpr size_t kPiece = 256 * 1024;
  tlinesplitter split(list);
  bool ascii = true, sized = false;
  const bool read = ReadFilePieces(path, kPiece, [&](std::string_view piece) {
    // The digest's pass tells the ASCII pieces too.
    digest.feed(piece);
    ascii = digest.ascii();
    if (!ascii) return false;
    split.feed(piece);
    // The first piece's lines foretell the whole file's, so the list is
    // sized once rather than copied as it grows.
    if (!sized && !list.empty() && filesize > piece.size()) {
      list.reserve(list.size() + list.size() * (filesize / piece.size()) + list.size() / 16 + 16);
      sized = true;
    }
    return true;
  }, error);
  if (!read || !ascii) return false;
  split.finish();
  return true;
}

std::string extensionof(const std::string& path) {
  fs::path p(path);
  return p.extension().string();
}

// A list that could not be read: empty, lasterrorcode -4 and `message` in
// lasterrortext; `why` takes the reason alone, for the notice.
bool failed(StringList& list, const std::string& message, std::string reason, std::string& why) {
  list.clear();
  qvrlib().lasterrortext = message;
  qvrlib().lasterrorcode = -4;
  why = std::move(reason);
  return false;
}

// The reason of a read error whose text names the path first.
std::string reasonof(const std::string& error, const std::string& path) {
  const std::string named = path + ": ";
  const size_t at = error.find(named);
  return at == std::string::npos ? error : error.substr(at + named.size());
}

// Where a list's name leads. A missing file, or a folder of that name, holds
// no list; what is neither is no file, and is not opened (a FIFO without a
// writer would hold the open for good).
enum class tlistsource { none, file, notafile };

tlistsource findlistfile(std::string_view name, std::string& path, struct stat& st) {
  if (!StatNoCase(name, path, st) || S_ISDIR(st.st_mode)) return tlistsource::none;
  return S_ISREG(st.st_mode) ? tlistsource::file : tlistsource::notafile;
}

// Adds the file's lines as read; up to four opens with a random wait after
// each failed one, so two readers of a busy file do not retry in step.
bool readlinesretrying(const std::string& path, StringList& lines) {
  TTextFile f;
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (openreadtextfile(f, path)) {
      std::string line;
      while (f.readln(line)) lines.push_back(line);
      closetextfile(f);
      return true;
    }
    randomwait(1000);
  }
  return false;
}

// A name of its own for one download in the local downloads folder,
// reserved by creating it empty (platform/ownfile.h): "__TMP", the date
// and the time (so a file a killed load left behind tells when it was
// made), then the process and a count, so that programs sharing the folder,
// or two loads of one program, never take each other's file.
bool reservedownloadname(const std::string& folder, std::string& temp, std::string& error) {
  return ReserveOwnFile(folder + "/__TMP" + getyymmdd(0) + nowhhmmss(false), ".txt", temp, &error, 0644);
}

// Downloads into a name of its own in the local downloads folder (bounded
// in size and time, foundation/urldownload.h) and names it in `temp`; false,
// with lasterrorcode -4 and the reason in lasterrortext (and `why`), when
// no list came: the file is then gone. A reply of status 200 without a
// content length is kept: the transfer completed, however long it was meant
// to be. A 204 (the server has nothing) is an empty list: the reserved file
// stays empty.
bool downloadtotemp(std::string_view url, std::string& temp, std::string& why) {
  const std::string folder = getlocalfolder() + "downloads";
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::string error;
  if (reservedownloadname(folder, temp, error)) {
    const HttpDownloadResult result = urlgetfile(url, temp, nullptr);
    if (result.ok || result.replaced || result.nocontent) return true;
    error = result.error;
    erasefile(temp);
  }
  why = error;
  qvrlib().lasterrortext = VisibleLine("cannot download " + MaskUrlCredentials(url) + ": " + error);
  qvrlib().lasterrorcode = -4;
  return false;
}

bool readlist(StringList& list, std::string_view name, tcontentdigest& digest, std::string& why);

bool readlistfromurl(StringList& list, std::string_view url, std::string& why) {
  list.clear();
  std::string temp;
  if (!downloadtotemp(url, temp, why)) return false;
  tcontentdigest digest;
  const bool ok = readlist(list, temp, digest, why);
  erasefile(temp);
  return ok;
}

bool readlist(StringList& list, std::string_view name, tcontentdigest& digest, std::string& why) {
  qvrlib().lasterrorcode = 0;
  list.clear();
  digest = {};
  if (sameprefixignorecase(name, "http")) return readlistfromurl(list, name, why);
  std::string path;
  struct stat st{};
  switch (findlistfile(name, path, st)) {
    case tlistsource::none: return true;
    case tlistsource::notafile: return failed(list, "cannot read " + path + ": not a file", "not a file", why);
    case tlistsource::file: break;
  }
  std::string bytes, error;
  if (tcontentdigester pieces; readasciilines(path, static_cast<size_t>(st.st_size), list, pieces, &error)) {
    digest = pieces.finish();
    return true;
  }
  if (error.empty() && ReadFileBytes(path, bytes, &error)) {
    list.clear();
    digest = contentdigest(bytes);
    splitlines(DecodeText(bytes), list);
    return true;
  }
  return failed(list, error, reasonof(error, path), why);
}

bool readlines(StringList& list, std::string_view name, std::string& why);

bool readlinesfromurl(StringList& list, std::string_view url, std::string& why) {
  list.clear();
  std::string temp;
  if (!downloadtotemp(url, temp, why)) return false;
  const bool ok = readlines(list, temp, why);
  erasefile(temp);
  return ok;
}

bool readlines(StringList& list, std::string_view name, std::string& why) {
  list.clear();
  if (sameprefixignorecase(name, "http")) return readlinesfromurl(list, name, why);
  std::string path;
  struct stat st{};
  switch (findlistfile(name, path, st)) {
    case tlistsource::none: return true;
    case tlistsource::notafile: return failed(list, "cannot read " + path + ": not a file", "not a file", why);
    case tlistsource::file: break;
  }
  if (readlinesretrying(path, list)) return true;
  const int code = qvrlib().lastioresult;
  const std::string reason = code != 0 ? ioresultmessage(code) : std::string("it could not be opened");
  return failed(list, "cannot read " + path + ": " + reason, reason, why);
}

// The answer of a load, told to the notice listener when it failed and the
// caller goes on with the empty list.
bool answer(bool loaded, std::string_view name, const std::string& why, tlistfailure told) {
  if (!loaded && told == tlistfailure::byloader) {
    const std::string shown = sameprefixignorecase(name, "http") ? MaskUrlCredentials(name) : std::string(name);
    tellnotice(VisibleLine("The list " + shown + " could not be read (" + why + "): it is used empty"));
  }
  return loaded;
}

}  // namespace

bool loadlistfromfile(StringList& list, std::string_view name, tlistfailure told) {
  tcontentdigest digest;
  return loadlistfromfile(list, name, digest, told);
}

bool loadlistfromfile(StringList& list, std::string_view name, tcontentdigest& digest, tlistfailure told) {
  std::string why;
  return answer(readlist(list, name, digest, why), name, why, told);
}

bool loadlistfromurl(StringList& list, std::string_view url, tlistfailure told) {
  std::string why;
  return answer(readlistfromurl(list, url, why), url, why, told);
}

bool loadlinesfromfile(StringList& list, std::string_view name, tlistfailure told) {
  std::string why;
  return answer(readlines(list, name, why), name, why, told);
}

bool loadlinesfromurl(StringList& list, std::string_view url, tlistfailure told) {
  std::string why;
  return answer(readlinesfromurl(list, url, why), url, why, told);
}

void loadhashlist(HashList& list, std::string_view name) {
  list.clear();
  const std::string path = resolvename(name);
  if (!exists(path)) return;
  // Read whole: an index of a large catalogue file has a line per key.
  std::string bytes;
  if (!ReadFileBytes(path, bytes)) return;
  // Plain ASCII, most indexes, needs no decoding: no copy.
  list.assigntext(IsAscii(bytes) ? std::move(bytes) : DecodeText(bytes));
}

bool savehashlist(const HashList& list, std::string_view name) {
  // An index of plain ASCII keys is the same text in either form: written
  // whole, without a line-by-line copy.
  std::string text = list.text();
  if (!IsAscii(text)) return savelisttofilelossless(list.lines(), name);
  qvrlib().lasterrorcode = 0;
  return savebytestofile(text, name);
}

namespace {

bool savelist(const StringList& list, std::string_view name, bool lossless) {
  const std::string path = resolvename(name);
  const std::string ext = extensionof(path);
  const bool omafile = asciiequalnocase(ext, ".oma") || asciiequalnocase(ext, ".iso");
  clearioresult();
  qvrlib().lasterrorcode = 0;
  TTextFile f;
  if (!openwritetextfile(f, path, false)) return false;
  if (lossless) f.keepallcharacters();
  bool sawreading = false;
  for (const std::string& line : list) {
    if (omafile && line.rfind("R=", 0) == 0) sawreading = true;
    f.writeln(line);
  }
  const bool ok = closetextfile(f);
  if (sawreading) showwarningbox("Saving OMA file as a text file", "");
  return ok;
}

}  // namespace

bool savelisttofile(const StringList& list, std::string_view name) { return savelist(list, name, false); }

bool savelisttofilelossless(const StringList& list, std::string_view name) { return savelist(list, name, true); }

bool appendlisttofile(const StringList& list, std::string_view name) {
  if (list.empty()) return true;
  qvrlib().lasterrorcode = 0;
  TTextFile f;
  if (!openwritetextfile(f, name, true)) return false;
  for (const std::string& line : list) f.writeln(line);
  closetextfile(f);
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
  // What was read comes back as it was, whatever characters it holds.
  savelisttofilelossless(last, name);
}

}  // namespace brevanth
