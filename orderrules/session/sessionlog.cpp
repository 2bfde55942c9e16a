// The session log: the last 500 lines in memory and every line appended to
// a day-of-month file in the log folder (a dated file when the day file
// cannot be opened). Nothing here throws.
#include <exception>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/logwrites.h"
#include "foundation/processes.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/formatsettings.h"
#include "platform/visibleline.h"

namespace brevanth {

namespace {

constexpr size_t kMemoryLines = 500;

// Day 7 gives "07", so the names recur from month to month and a day file can already hold older
// lines.
std::string dayofmonth(TDateTime when) { return inttostr2digits(DecodeDateTime(when).day); }

std::string sessionline(std::string_view message) {
  // The process id tells apart lines that several processes append to the same day file.
  return DateTimeToStr(Now()) + "  " + inttostrpadded(strtointsafe(getprocessidstr()), 6) + " " +
         std::string(message);
}

}  // namespace

void tQVRDatadefn::trimlog() {
  if (QVRLoglist->size() > kMemoryLines) {
    // The size check must come first: with fewer than 500 lines, end() - 500 would point before
    // the beginning. With 503 lines the oldest three go.
    QVRLoglist->erase(QVRLoglist->begin(), QVRLoglist->end() - kMemoryLines);
  }
}

void tQVRDatadefn::addsessionlog(std::string_view messagestr) {
  if (!QVRLoglist) QVRLoglist = std::make_unique<StringList>();
  try {
    // A message carries files' names and tracking files' words: one line each.
    const std::string line = VisibleLine(sessionline(messagestr));
    // Stored before any file work, so the line stays in memory even when both opens fail.
    QVRLoglist->push_back(line);
    const std::string folder = catalogueoptions.logfolder;
    const TDateTime now = Now();
    TTextFile f;
    if (openappendtextfile(f, folder + dayofmonth(now) + std::string(sessionlogstem))) {
      f.writeln(line);
      closeappendtextfile(f);
    } else {
      // Taken before the second open, so the number in brackets belongs to the day file's failure.
      const int failed = qvrlib().lastioresult;
      TTextFile fallback;
      if (openappendtextfile(fallback, folder + getyymmdd(now) + std::string(sessionlogstem))) {
        fallback.writeln(line + " [" + inttostrsafe(failed) + "]");
        closeappendtextfile(fallback);
      }
    }
  } catch (const std::exception& e) {
    // Uses the raw message, since building the visible line may be what threw.
    QVRLoglist->push_back("Exception " + std::string(e.what()) + " writing " +
                          std::string(messagestr));
  }
  trimlog();
}

// Stamps each message, without a process id, and collects the batch so that the file is written in
// one call; the stem picks the log.
void tQVRDatadefn::addloglines(const StringList& messagelist, std::string_view stem) {
  if (!QVRLoglist) QVRLoglist = std::make_unique<StringList>();
  try {
    StringList lines;
    for (const std::string& m : messagelist) {
      std::string line = VisibleLine(DateTimeToStr(Now()) + " " + m);
      QVRLoglist->push_back(line);
      lines.push_back(std::move(line));
    }
    appendlogfile(lines, catalogueoptions.logfolder + dayofmonth(Now()) + std::string(stem));
  } catch (const std::exception& e) {
    std::string all;
    for (const std::string& m : messagelist) all += (all.empty() ? "" : "\n") + m;
    // The whole batch becomes one memory entry here, its messages joined by line breaks.
    QVRLoglist->push_back("Exception " + std::string(e.what()) + " writing " + all);
  }
  // Trimming waits for the whole batch: of 600 messages memory keeps the last 500, while the file
  // is given all 600.
  trimlog();
}

void tQVRDatadefn::addsessionloglist(const StringList& messagelist) {
  addloglines(messagelist, sessionlogstem);
}

void tQVRDatadefn::addprintloglist(const StringList& messagelist) {
  addloglines(messagelist, "Printing.log");
}

}  // namespace brevanth
