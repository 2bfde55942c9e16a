// TQVRLog: a text log for one object or program run.
//
// By default the file is the executable's name with "." + the two-digit day
// of the month + ".log" in the "logs" folder of the local data folder, so a
// day's file is reused a month later; files of the log's extension older
// than the maximum age are purged when the log is created. Lines are written
// at once (dated: date and time, ": ", the local address, a blank, the
// message) or collected and written in one go when a message arrives while
// 100 are waiting. Every message can be echoed to a memo. A message is
// logged as one line of printable characters (platform/visibleline.h).
//
// The file is opened for each write and closed again, so other logs on the
// same file are not locked out. A write that cannot open the file keeps its
// lines (up to a bound, oldest dropped first) and the next write tries again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class TTextFile;

class TQVRLog {
 public:
  // An empty name gives the default name (its folder created when missing);
  // a maximum age of 0 means 21 days.
  TQVRLog(std::string_view aLogName, int aMaxAge);
  // Does what Free does when the owner has not called it, without raising.
  ~TQVRLog();
  TQVRLog(const TQVRLog&) = delete;
  TQVRLog& operator=(const TQVRLog&) = delete;

  bool SaveOnMessage() const { return pSaveOnLog; }
  void setSaveOnMessage(bool value) { pSaveOnLog = value; }
  bool LogDate() const { return pAddDate; }
  void setLogDate(bool value) { pAddDate = value; }
  int LogLevel() const { return pLevel; }
  void setLogLevel(int value) { pLevel = value; }
  // The memo's lines; not owned; null for none.
  void setLogMemo(StringList* memo) { pMemo = memo; }
  // The newest buffered message; empty when nothing waits.
  std::string LastMessage() const;
  const std::string& LogName() const { return pLogName; }

  // Logged when aLogLevel <= LogLevel: the (dated) line, else "" and nothing happens.
  std::string LogMessage(std::string_view aMessage, int aLogLevel);
  void LogList(const StringList& aList, int aLogLevel);
  // Writes every buffered line and empties the buffer.
  void FlushLog();
  // Deletes up to 50 files of the log's folder with the log's extension
  // older than the maximum age. A log without an extension purges nothing.
  void CleanUpLogs();
  // Final write (buffered mode) and close. Throws std::runtime_error
  // "Could not close logfile: <name>" when that fails.
  void Free();

 private:
  bool openlog();
  void closelog();
  // Writes the lines; false (and "Could not write to file: " buffered) when
  // the file took them only in part.
  bool writelines(const StringList& lines, bool& opened);
  void bufferline(const std::string& text);
  void writenow(const std::string& line);
  void keepbounded(StringList& lines) const;

  std::unique_ptr<TTextFile> pTextFile;
  int pMaxAge = 0;
  int pLevel = 100;
  int pMaxLogCount = 100;
  bool pOpened = false;
  std::string pLogName;
  StringList pMessages;
  bool pSaveOnLog = true;
  bool pAddDate = true;
  std::string pUserIP;
  StringList* pMemo = nullptr;
  // Dated lines whose write found no file; written before the next line.
  StringList pUnwritten;
  // Messages since a buffered write last failed to open the file, so that a
  // lost file is not retried (with its waits) for every message.
  int pSinceFailure = 0;
  bool pFreed = false;
};

}  // namespace brevanth
