// tmysqljartable: running SQL script files, on the table's own connection or
// through the command-line client.
#include <fcntl.h>
#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/folders.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "platform/ownfile.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/randomsource.h"
#include "platform/visibleline.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarerror.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"

extern char** environ;

namespace brevanth {

namespace {

bool fileexists(const std::string& name) { return ::access(NativePath(name).c_str(), F_OK) == 0; }

// Runs argv with the file as standard input and its error output into the
// open `errorfd` (made here, so the child never opens it by name); the exit
// status, or -1.
int runwithinput(const std::vector<std::string>& argv, const std::string& inputfile, int errorfd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputfile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errorfd, 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The client's error line in what it wrote to `name` (it may first echo
// the statement between lines of dashes), as one printable line.
std::string errorline(const std::string& name) {
  std::string text;
  if (FILE* f = std::fopen(NativePath(name).c_str(), "rb")) {
    char buffer[4096];
    const size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    text.assign(buffer, n);
  }
  std::string first;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = trimstr(text.substr(at, end - at));
    at = end + 1;
    if (line.rfind("ERROR", 0) == 0) return VisibleLine(line);
    if (first.empty() && line.find_first_not_of('-') != std::string::npos) first = line;
  }
  return VisibleLine(first);
}

// A value for the client's option file: in double quotes, with backslash
// and quote escaped.
std::string optionvalue(const std::string& v) {
  std::string r = "\"";
  for (char c : v) {
    if (c == '\\' || c == '"') r += '\\';
    if (c == '\n' || c == '\r') continue;
    r += c;
  }
  return r + "\"";
}

// The head of a statement, enough to find it in its script: one line of
// printable characters, cut at a whole character.
std::string statementexcerpt(const std::string& statement) {
  constexpr size_t kMost = 120;
  if (statement.size() <= kMost) return VisibleLine(statement);
  size_t end = kMost;
  while (end > 0 && (static_cast<unsigned char>(statement[end]) & 0xC0) == 0x80) --end;
  return VisibleLine(statement.substr(0, end)) + "...";
}

}  // namespace

namespace jarimpl {

sqlmodeguard::sqlmodeguard(TCustomConnection* con) : con_(con) {
  try {
    if (con_) con_->ExecuteDirect("SET @brevanth_script_mode = @@SESSION.sql_mode");
  } catch (...) {
    con_ = nullptr;
  }
}

sqlmodeguard::~sqlmodeguard() {
  try {
    if (con_) con_->ExecuteDirect("SET SESSION sql_mode = @brevanth_script_mode");
  } catch (...) {
    // The session keeps the script's mode; the next statement's error says so.
  }
}

}  // namespace jarimpl

bool tmysqljartable::runsqlfromfile(const std::string& filename, bool /*restore*/) {
  // A script that is not there ran nothing: a table it should have made is missing.
  if (!fileexists(filename)) {
    jarimpl::fileerror(*this, "no script " + filename);
    return false;
  }
  // Decoded as every text file is (a byte-order mark or UTF-8 text is UTF-8).
  StringList lines;
  if (!loadlinesfromfile(lines, filename, tlistfailure::bycaller)) {
    jarimpl::fileerror(*this, qvrlib().lasterrortext);
    return false;
  }
  jarimpl::sqlmodeguard mode(jarimpl::connectionof(*this));
  std::string statement, head;
  bool dedouble = false;
  size_t count = 0;
  // Every statement runs even after one failed (each failure is recorded and
  // logged as it comes), but the answer says whether all of them ran: a
  // caller that takes a refused CREATE or ALTER as done works on a table
  // that is not there. The record is looked at per statement, then holds the
  // first failure of the script behind any error it held before.
  tjarerror& err = *jarsession().jarerror;
  const tjarerror before = err;
  err.clearerror();
  size_t number = 0, failed = 0;
  std::string firstfailure;
  auto execute = [&](const std::string& sql) {
    const std::string text = trimstr(sql);
    if (text.empty()) return;
    ++number;
    ExecSQL(sql, false);
    if (err.pp()) return;
    if (++failed == 1)
      firstfailure =
          fmt::format("{} (statement {} of {}: {})", err.errormess, number, filename, statementexcerpt(text));
    err.clearerror();
  };
  for (std::string line : lines) {
    std::string trimmed = trimstr(line);
    // Lines are joined with blanks, so a comment line would swallow the rest
    // of its statement.
    if (trimmed == "--" || trimmed.rfind("-- ", 0) == 0 || trimmed.rfind("#", 0) == 0) continue;
    if (asciistartsnocase(line, "REPLACE ")) {
      if (line.find("''") != std::string::npos) dedouble = true;
      for (char& c : line)
        if (c == '\'') c = '`';
      head = line;
    } else if (dedouble) {
      std::string out;
      for (size_t i = 0; i < line.size(); ++i) {
        out += line[i];
        if (line[i] == '\'' && i + 1 < line.size() && line[i + 1] == '\'') ++i;
      }
      line = out;
    }
    statement += " " + line;
    ++count;
    if (count % 100 == 0 && statement.size() > 100000 && !head.empty() && !statement.empty() &&
        statement.back() == ',') {
      statement.back() = ';';
      execute(statement);
      statement = head + " ";
    }
    std::string st = trimstr(statement);
    if (!st.empty() && st.back() == ';') {
      execute(statement);
      statement.clear();
    }
  }
  execute(statement);
  if (failed > 0) {
    const std::string ran = fmt::format("{} of {} statements ran", number - failed, number);
    err.seterror(17, firstfailure + "; " + ran);
  }
  if (!before.pp()) {
    err.errorcode = before.errorcode;
    err.errormess = before.errormess;
  }
  return failed == 0;
}

bool tmysqljartable::runsqlfromcommand(const std::string& filename) {
  // The answer is false whenever the script may not have run whole: no
  // client, no option file, or a client that ended with a failure (it stops
  // at the first statement refused, which its message names).
  auto failure = [&](const std::string& text) {
    jarimpl::sqlerror(*this, 17, "SQL Error " + text);
    return false;
  };
  if (!mysqldb) return failure("Table is not active: no database to run " + filename + " on");
  std::string client = FindOnPath("mariadb");
  if (client.empty()) client = FindOnPath("mysql");
  if (client.empty()) return failure("no mariadb or mysql client on PATH to run " + filename);
  std::string port;
  if (mysqldb->UsingZeos && mysqldb->ZConnection) {
    if (mysqldb->ZConnection->Port > 0) port = std::to_string(mysqldb->ZConnection->Port);
  } else if (mysqldb->connection) {
    port = mysqldb->connection->ParamValue("port");
  }
  // The password reaches the client only through an option file that no one
  // else can read, removed after the run.
  const std::string stamp = fmt::format("__TMP{}{}{:04}", getyymmdd(0), nowhhmmss(false), randombelow(9999));
  std::string why;
  OwnFile optionfile = CreateOwnFile(getlocalfolder() + stamp, ".cnf", &why, kOwnerOnlyMode);
  const std::string optfile = optionfile.name();
  if (!optionfile.is_open()) {
    jarimpl::fileerror(*this, "cannot write the option file to run " + filename + ": " + why);
    return false;
  }
  std::string options = "[client]\nhost=" + optionvalue(mysqldb->ahostname) +
                        "\nuser=" + optionvalue(mysqldb->ausername) + "\npassword=" + optionvalue(mysqldb->apassword) +
                        "\n";
  if (!port.empty() && strtointsafe(port) > 0) options += "port=" + std::to_string(strtointsafe(port)) + "\n";
  options += "[mysql]\ndatabase=" + optionvalue(jarimpl::serverdatabasename(*this)) + "\n";
  const bool written = WriteAll(optionfile.fd(), options);
  if (!optionfile.Close() || !written) {
    ::unlink(NativePath(optfile).c_str());
    jarimpl::fileerror(*this, "cannot write the option file " + optfile + " to run " + filename);
    return false;
  }
  // The client reads the script in the form the system's readers take it
  // in: read as UTF-8, Windows-1252 letters would arrive as "?".
  std::string bytes;
  try {
    bytes = readfileansiifexists(filename);
  } catch (const std::exception&) {
    // The client reports a file it cannot read.
  }
  const std::string charset = DetectTextForm(bytes) == TextForm::Ansi ? "latin1" : "utf8mb4";
  OwnFile errorfile = CreateOwnFile(getlocalfolder() + stamp, ".err", &why, kOwnerOnlyMode);
  if (!errorfile.is_open()) {
    ::unlink(NativePath(optfile).c_str());
    jarimpl::fileerror(*this, "cannot make the error file to run " + filename + ": " + why);
    return false;
  }
  const std::string errfile = errorfile.name();
  int rc = runwithinput(
      {client, "--defaults-extra-file=" + NativePath(optfile), "--batch", "--default-character-set=" + charset},
      NativePath(filename), errorfile.fd());
  errorfile.Close();
  ::unlink(NativePath(optfile).c_str());
  const std::string said = errorline(errfile);
  ::unlink(NativePath(errfile).c_str());
  if (rc == 0) return true;
  return failure(fmt::format("the client ended with {} for {}{}", rc, filename, said.empty() ? "" : ": " + said));
}

}  // namespace brevanth
