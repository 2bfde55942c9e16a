// The program's main form and its one unattended run: the daily export.
//
// The form has no window here. Its memo is a list of lines; every line added
// during the run is also written to standard output at once, and the whole
// memo (its designed empty line first) is appended to "BrevanthDebug.txt" in
// the files folder's "reports" folder when the form closes, that file then
// kept to its last 2000 lines.
//
// `Timer1Timer` is the run: it connects the order database, selects the
// orders received on the run date (DATE=yymmdd, else today) and entered at
// most 120 days before it, and writes their job numbers, one ".orvik" file per
// received hour, into the "Completed" folder of the INI file's data folder.
// `exitcode` is 0 for a complete run; a database that could not be reached, a
// selection that failed, a file not written or an exception give 1, and such
// a run's last memo line is "Failed: " and why.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace brevanth {

struct tlocalfolderchoice;
class thourgroups;

class TOrvikSentfm {
 public:
  TOrvikSentfm();
  ~TOrvikSentfm();
  TOrvikSentfm(const TOrvikSentfm&) = delete;
  TOrvikSentfm& operator=(const TOrvikSentfm&) = delete;

  std::string Caption = "Orvik Veza Calculator";
  std::vector<std::string> Memo1{std::string()};
  bool Timer1Enabled = true;
  int Timer1Interval = 1000;  // ms from start to the run

  // Where added memo lines are echoed; null keeps them in the memo only.
  std::FILE* echo = stdout;
  // Where lines about the run's own set-up (its folders, its logs) go as
  // well, for whoever watches the run rather than its output; null for none.
  // Not when it leads where `echo` does (one log file or one terminal for
  // both streams): each line is said once there.
  std::FILE* notices = stderr;

  void Timer1Timer();
  void FormClose();
  int exitcode() const { return failed_ ? 1 : 0; }

  // The memo line form: the current date and time as text, a blank, the text.
  void addmemolog(const std::string& text);
  // Adds a line already in that form (made earlier, with its own time). Every
  // line is kept and echoed as one line of printable characters
  // (platform/visibleline.h), whatever text from outside it holds.
  void addmemoline(const std::string& line);
  // A memo line that also goes to `notices`.
  void addmemonotice(const std::string& text);

 private:
  void describelocalfolder(const tlocalfolderchoice& local, const std::string& inifile,
                           const std::string& inierror, bool hasfolderkey);
  // Writes the hour files and names each one not written; empty when all
  // were, else how many were not and why, for the run's last line.
  std::string savehours(const thourgroups& groups, const std::string& folder, const std::string& inifile);

  bool failed_ = false;
};

// The daily export's request for the run date (a date-time value).
std::string makeexportrequest(double rundate);

}  // namespace brevanth
