// tmysqljartable: running SQL script files, on the table's own connection or
// through the command-line client.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include <fmt/format.h>

#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/delimited.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/db/dbx.h"
#include "platform/db/zeos.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/randomsource.h"
#include "recordtables/jardatabase.h"
#include "recordtables/jarsession.h"
#include "recordtables/mysqljartable.h"
#include "recordtables/mysqljartable_internals.h"

extern char** environ;

namespace brevanth {

namespace {

bool fileexists(const std::string& name) { return ::access(NativePath(name).c_str(), F_OK) == 0; }

// Runs argv with the file as standard input; the exit status, or -1.
int runwithinput(const std::vector<std::string>& argv, const std::string& inputfile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, inputfile.c_str(), O_RDONLY, 0);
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
  auto execute = [&](const std::string& sql) {
    if (!trimstr(sql).empty()) ExecSQL(sql, false);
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
  return true;
}

bool tmysqljartable::runsqlfromcommand(const std::string& filename) {
  if (!mysqldb) return true;
  std::string client = FindOnPath("mariadb");
  if (client.empty()) client = FindOnPath("mysql");
  if (client.empty()) {
    jarsession().log("runsqlfromcommand: no mariadb or mysql client on PATH");
    return true;
  }
  std::string port;
  if (mysqldb->UsingZeos && mysqldb->ZConnection) {
    if (mysqldb->ZConnection->Port > 0) port = std::to_string(mysqldb->ZConnection->Port);
  } else if (mysqldb->connection) {
    port = mysqldb->connection->ParamValue("port");
  }
  // The password reaches the client only through an option file that no one
  // else can read, removed after the run.
  std::string optfile = jarimpl::scriptname(
      fmt::format("__TMP{}{}{:04}", getyymmdd(0), nowhhmmss(false), randombelow(9999)), ".cnf");
  int fd = ::open(NativePath(optfile).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    jarsession().log("runsqlfromcommand: cannot write the option file " + optfile);
    return true;
  }
  std::string options = "[client]\nhost=" + optionvalue(mysqldb->ahostname) +
                        "\nuser=" + optionvalue(mysqldb->ausername) +
                        "\npassword=" + optionvalue(mysqldb->apassword) + "\n";
  if (!port.empty() && strtointsafe(port) > 0) options += "port=" + std::to_string(strtointsafe(port)) + "\n";
  options += "[mysql]\ndatabase=" + optionvalue(jarimpl::serverdatabasename(*this)) + "\n";
  bool written = ::write(fd, options.data(), options.size()) == static_cast<ssize_t>(options.size());
  ::close(fd);
  if (written) {
    // The client reads the script in the form the system's readers take it
    // in: read as UTF-8, Windows-1252 letters would arrive as "?".
    std::string bytes;
    try {
      bytes = readfileansiifexists(filename);
    } catch (const std::exception&) {
      // The client reports a file it cannot read.
    }
    const std::string charset = DetectTextForm(bytes) == TextForm::Ansi ? "latin1" : "utf8mb4";
    int rc = runwithinput({client, "--defaults-extra-file=" + NativePath(optfile), "--batch",
                           "--default-character-set=" + charset},
                          NativePath(filename));
    if (rc != 0) jarsession().log(fmt::format("runsqlfromcommand: the client ended with {} for {}", rc, filename));
  }
  ::unlink(NativePath(optfile).c_str());
  return true;
}

}  // namespace brevanth
