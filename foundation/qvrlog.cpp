#include "foundation/qvrlog.h"

#include <filesystem>
#include <stdexcept>

#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/processes.h"
#include "foundation/textfiles.h"
#include "platform/formatsettings.h"
#include "platform/paths.h"
#include "platform/visibleline.h"

namespace brevanth {

namespace {

// Lines kept while the file cannot be opened; beyond it the oldest go.
constexpr size_t kMaxKeptLines = 10000;

std::string defaultlogname() {
  const std::string folder = addtrailingdelimiter(getlocalfolder(), '/') + "logs/";
  std::error_code ec;
  std::filesystem::create_directories(NativePath(folder), ec);
  std::string exe = getexefilename();
  const auto dot = exe.rfind('.');
  if (dot != std::string::npos) exe.erase(dot);
  return folder + exe + "." + todaydd() + ".log";
}

}  // namespace

TQVRLog::TQVRLog(std::string_view aLogName, int aMaxAge)
    : pTextFile(std::make_unique<TTextFile>()) {
  pLogName = aLogName.empty() ? defaultlogname() : std::string(aLogName);
  pMaxAge = aMaxAge;
  CleanUpLogs();
  // The file is opened for each write; opening it here as well would only
  // double the retry waits when it cannot be opened.
  pOpened = false;
  pSinceFailure = pMaxLogCount;
  pUserIP = getlocalip();
}

TQVRLog::~TQVRLog() {
  if (pFreed) return;
  try {
    Free();
  } catch (...) {
    // A destructor must not throw, and a log that cannot write its last
    // lines has nowhere left to say so.
  }
}

std::string TQVRLog::LastMessage() const { return pMessages.empty() ? std::string() : pMessages.back(); }

void TQVRLog::CleanUpLogs() {
  if (pMaxAge == 0) pMaxAge = 21;
  const std::filesystem::path path(NativePath(pLogName));
  const std::string extension = path.extension().string();
  // Without an extension the mask would be "*" and take every old file of
  // the folder with it.
  if (extension.empty()) return;
  std::string folder = path.parent_path().string();
  if (folder.empty()) folder = ".";
  purgeoldfiles(folder, "*" + extension, pMaxAge);
}

bool TQVRLog::openlog() {
  if (!pOpened) pOpened = openwritetextfile(*pTextFile, pLogName, true);
  return pOpened;
}

void TQVRLog::closelog() {
  if (pOpened) closetextfile(*pTextFile);
  pOpened = false;
}

bool TQVRLog::writelines(const StringList& lines, bool& opened) {
  opened = openlog();
  if (!opened) return false;
  bool ok = true;
  for (const std::string& line : lines) ok = pTextFile->writeln(line) && ok;
  ok = closetextfile(*pTextFile) && ok;
  pOpened = false;
  return ok;
}

void TQVRLog::keepbounded(StringList& lines) const {
  if (lines.size() > kMaxKeptLines)
    lines.erase(lines.begin(), lines.begin() + static_cast<long>(lines.size() - kMaxKeptLines));
}

void TQVRLog::bufferline(const std::string& text) {
  if (pMemo) pMemo->push_back(text);
  ++pSinceFailure;
  // In immediate mode the buffer only holds messages whose write failed;
  // they are written with the next line, never as a second, bare copy.
  if (pSaveOnLog || static_cast<int>(pMessages.size()) < pMaxLogCount ||
      pSinceFailure < pMaxLogCount) {
    pMessages.push_back(text);
    keepbounded(pMessages);
    return;
  }
  if (!text.empty()) pMessages.push_back(text);
  bool opened = false;
  const bool written = writelines(pMessages, opened);
  if (!opened) {
    keepbounded(pMessages);
    pSinceFailure = 0;
    return;
  }
  pMessages.clear();
  pUnwritten.clear();  // their bare copies were among the buffered lines
  if (!written) bufferline("Could not write to file: " + pLogName);
}

void TQVRLog::writenow(const std::string& line) {
  StringList lines = pUnwritten;
  lines.push_back(line);
  bool opened = false;
  const bool written = writelines(lines, opened);
  if (!opened) {
    pUnwritten = std::move(lines);
    keepbounded(pUnwritten);
    return;
  }
  pUnwritten.clear();
  pMessages.clear();
  if (!written) bufferline("Could not write to file: " + pLogName);
}

std::string TQVRLog::LogMessage(std::string_view aMessage, int aLogLevel) {
  if (pLevel < aLogLevel) return {};
  // A message may carry a server's words or a file's name: one line each.
  const std::string message = VisibleLine(aMessage);
  const std::string line =
      pAddDate ? DateTimeToStr(Now()) + ": " + pUserIP + " " + message : message;
  bufferline(message);
  if (pSaveOnLog) writenow(line);
  return line;
}

void TQVRLog::LogList(const StringList& aList, int aLogLevel) {
  for (const std::string& line : aList) LogMessage(line, aLogLevel);
}

void TQVRLog::FlushLog() {
  if (pMessages.empty()) return;
  bool opened = false;
  const bool written = writelines(pMessages, opened);
  if (!opened) return;
  pMessages.clear();
  // A dated line whose write failed is also buffered bare; now that the bare
  // copy is in the file it must not follow again with the next line.
  pUnwritten.clear();
  if (!written) bufferline("Could not write to file: " + pLogName);
}

void TQVRLog::Free() {
  if (pFreed) return;
  pFreed = true;
  // Buffered mode writes the buffer, which holds bare copies of any dated
  // lines still unwritten; immediate mode writes those dated lines.
  const StringList lines = pSaveOnLog ? pUnwritten : pMessages;
  bool opened = false;
  const bool written = writelines(lines, opened);
  pMessages.clear();
  pUnwritten.clear();
  if (!opened || !written) throw std::runtime_error("Could not close logfile: " + pLogName);
}

}  // namespace brevanth
