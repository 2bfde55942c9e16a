/*
 * Works out the folders the program uses from the command line, the environment, user-dirs.dirs
 * and built-in defaults, taking them in a fixed order. The files folder is decided once and
 * cached, while the local data folder is worked out, and created if need be, on every call. When
 * that fails, the files folder stands in for it, so a failure there can be what first settles the
 * files folder. In the private helpers an empty text means that no folder was found, and callers
 * test for it before adding to the path.
 */
#include "foundation/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/cmdline.h"
#include "foundation/fileops.h"
#include "foundation/textfile.h"
#include "platform/atomicfile.h"
#include "platform/datetime.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace brevanth {
namespace {

// An unset variable and an empty one look the same to callers, so both lead to the next source.
std::string envvalue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

bool isfolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_directory(path, ec);
}

std::string homefolder() {
  std::string home = envvalue("HOME");
  if (!home.empty()) return home;
  // The password entry lives in storage that a later call may overwrite; returning a std::string
  // copies the path out of it.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return {};
}

// A value of user-dirs.dirs: "$HOME/Documents" or an absolute path in quotes.
std::string xdguserdir(const std::string& key) {
  std::string config = envvalue("XDG_CONFIG_HOME");
  if (config.empty()) config = homefolder().empty() ? std::string() : homefolder() + "/.config";
  if (config.empty()) return {};
  std::string bytes;
  if (!ReadFileBytes(config + "/user-dirs.dirs", bytes)) return {};
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + pos, end - pos);
    // Without a final newline end is bytes.size(), so pos passes the size and the loop stops after
    // this line.
    pos = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // The "=" is part of the comparison, so a longer key that starts with this one does not match.
    // The first matching line decides, even when its value is refused.
    if (line.substr(0, key.size() + 1) != key + "=") continue;
    std::string_view value = line.substr(key.size() + 1);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    std::string out(value);
    // "$HOME" is five characters: with the home /home/a, "$HOME/Documents" becomes
    // /home/a/Documents. Any value that is not absolute after this is refused.
    if (out.rfind("$HOME", 0) == 0) out = homefolder() + out.substr(5);
    if (out.empty() || out.front() != '/') return {};
    return out;
  }
  return {};
}

std::string personaldocuments() {
  std::string dir = envvalue("XDG_DOCUMENTS_DIR");
  if (!dir.empty()) return dir;
  dir = xdguserdir("XDG_DOCUMENTS_DIR");
  // An entry that names the home folder itself is passed over in favour of ~/Documents.
  if (!dir.empty() && dir != homefolder()) return dir;
  std::string home = homefolder();
  return home.empty() ? std::string() : home + "/Documents";
}

std::string publicdocuments() {
  std::string dir = envvalue("BREVANTH_PUBLIC_DOCUMENTS");
  return dir.empty() ? std::string("/srv") : dir;
}

// An empty path stays empty; a slash added to it would turn "no folder" into the root.
std::string withslash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string addtrailingdelimiter(std::string_view path, char delimiter) {
  std::string out(path);
  if (out.empty() || out.back() == '/' || out.back() == '\\') return out;
  out += out.find('/') != std::string::npos ? '/' : delimiter;
  return out;
}

std::string removetrailingdelimiter(std::string_view path) {
  std::string out(path);
  if (!out.empty() && (out.back() == '/' || out.back() == '\\')) out.pop_back();
  return out;
}

std::string getfilenamepart(std::string_view path) {
  std::string name = NativePath(path);
  if (size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
  return name;
}

// Only the last dot counts: "b.tar.gz" gives "b.tar", and ".profile" gives an empty name.
std::string getfilenamenoext(std::string_view path) {
  std::string name = getfilenamepart(path);
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

std::string getexefullname() { return ExecutablePath().string(); }

std::string getexefolder() { return withslash(ExecutableFolder().string()); }

std::string getexefilename() { return ExecutablePath().filename().string(); }

tfilesfolderchoice choosefilesfolder(std::string_view exefolder) {
  tfilesfolderchoice choice;
  const std::string base = JoinPath(exefolder, "files");
  // Set before any test, so each early return already carries the default folder, even when it
  // does not exist.
  choice.folder = base + "/";
  if (!isfolder(base)) return choice;
  std::optional<fs::path> redirect = FindNoCase(base, "filesdir.txt");
  if (!redirect) return choice;
  const std::string file = redirect->string();
  const std::string stays = ": the files folder is " + choice.folder;
  TTextFile f;
  if (!openreadtextfile(f, file)) {
    // This second read serves only to get the reason. The part after the last ": " is kept, so an
    // error reading "x: denied" adds " (denied)" to the note.
    std::string bytes, error;
    ReadFileBytes(file, bytes, &error);
    const size_t colon = error.rfind(": ");
    choice.note = file + " cannot be read" + (colon == std::string::npos ? "" : " (" + error.substr(colon + 2) + ")") +
                  stays;
    return choice;
  }
  std::string first;
  const bool got = f.readln(first);
  closetextfile(f);
  // Taken as written, not trimmed: the file names a folder exactly.
  const std::string named = NativePath(first);
  // A relative name is tested against the current working folder, not the folder of the
  // executable.
  if (got && isfolder(named)) {
    choice.folder = addtrailingdelimiter(named, '/');
    return choice;
  }
  if (first.empty()) {
    choice.note = file + ": its first line is empty, so it names no folder" + stays;
  } else {
    // A blank at either end is part of the name, and the line looks right.
    const bool blankends = std::string_view(" \t").find(first.front()) != std::string_view::npos ||
                           std::string_view(" \t").find(first.back()) != std::string_view::npos;
    choice.note = file + ": its first line \"" + first + "\" names no folder of this machine" +
                  (blankends ? " (white space at its start or end is part of the name)" : "") + stays;
  }
  return choice;
}

std::string filesfolderfor(std::string_view exefolder) { return choosefilesfolder(exefolder).folder; }

namespace {

const tfilesfolderchoice& filesfolderchoice() {
  // The first call fixes the answer for the run, so the environment variable must be set before
  // it. A folder named that way is not checked for existence and leaves no note.
  static const tfilesfolderchoice cached = [] {
    const std::string named = envvalue("BREVANTH_FILES_FOLDER");
    if (named.empty()) return choosefilesfolder(getexefolder());
    tfilesfolderchoice choice;
    choice.folder = withslash(NativePath(named));
    return choice;
  }();
  return cached;
}

}  // namespace

std::string getfilesfolder() { return filesfolderchoice().folder; }

std::string filesfoldernote() { return filesfolderchoice().note; }

std::string getspecialfolderpath(int csidl) {
  std::string out;
  switch (csidl) {
    case 0:
    case 16: {
      out = xdguserdir("XDG_DESKTOP_DIR");
      if (out.empty() && !homefolder().empty()) out = homefolder() + "/Desktop";
      break;
    }
    case 5: out = personaldocuments(); break;
    case 46: out = publicdocuments(); break;
    case 26: {
      out = envvalue("XDG_CONFIG_HOME");
      if (out.empty() && !homefolder().empty()) out = homefolder() + "/.config";
      break;
    }
    case 28: {
      out = envvalue("XDG_DATA_HOME");
      if (out.empty() && !homefolder().empty()) out = homefolder() + "/.local/share";
      break;
    }
    default: break;
  }
  // The length test keeps the root "/" from being cut down to an empty text, which would mean
  // unknown.
  return out.size() > 1 ? removetrailingdelimiter(out) : out;
}

tlocalfolderchoice chooselocalfolder() {
  tlocalfolderchoice choice;
  // Fills in the fallback but leaves given and named as they are, so the caller can still report
  // which folder was wanted.
  auto standin = [&choice](std::string reason) {
    choice.folder = getfilesfolder();
    choice.standin = true;
    choice.reason = std::move(reason);
    return choice;
  };
  // Declared outside the try so that the handlers can name the folder; it is still empty when the
  // failure came before the path was put together.
  std::string folder;
  try {
    std::string base;
    choice.givenparam = findcmdlineparam("LOCALFOLDER", choice.given);
    if (choice.givenparam) {
      base = NativePath(choice.given);
    } else {
      const std::string personal = withslash(getspecialfolderpath(5));
      const std::string common = withslash(getspecialfolderpath(46));
      if (personal == "/" || personal.empty()) return standin("there is no personal documents folder");
      base = personal;
      // The public folder wins only when it holds the family folder and the personal one does not;
      // with both or neither, the personal folder is used.
      if (!common.empty() && common != "/" && isfolder(common + kFamilyFolder) &&
          !isfolder(personal + kFamilyFolder))
        base = common;
    }
    // Joined without a separator: "/data/" gives "/data/Tarvemond", but "/data" gives
    // "/dataTarvemond".
    folder = base + kFamilyFolder;
    choice.named = addtrailingdelimiter(folder, '/');
    std::error_code ec;
    if (!isfolder(folder)) {
      fs::create_directories(folder, ec);
      // The folder itself is tested again instead of ec, so one that another program created
      // meanwhile counts as success; ec only supplies the words.
      if (!isfolder(folder))
        return standin("cannot create " + folder + ": " + (ec ? ec.message() : std::string("not a folder")));
    }
    choice.folder = addtrailingdelimiter(folder, '/');
    return choice;
  } catch (const std::exception& e) {
    return standin("cannot use " + (folder.empty() ? std::string("the local data folder") : folder) + ": " + e.what());
  } catch (...) {
    return standin("cannot use " + (folder.empty() ? std::string("the local data folder") : folder));
  }
}

std::string getlocalfolder() { return chooselocalfolder().folder; }

std::string gettempfolder() {
  std::string tmp = envvalue("TMPDIR");
  if (tmp.empty()) tmp = "/tmp";
  return withslash(tmp);
}

std::string gettempfamilyfolder() { return gettempfolder() + kFamilyFolder + "/"; }

void maketempfamilyfolder() {
  std::error_code ec;
  fs::create_directories(gettempfamilyfolder(), ec);
}

// An extension is replaced, not added to: "app.bin" and "app" both give "app.ini". Asking for the
// name can create the local data folder, because getlocalfolder does.
std::string getdefaultininame() {
  fs::path exe(getexefilename());
  exe.replace_extension(".ini");
  return getlocalfolder() + exe.string();
}

bool isfilerecent(std::string_view name) {
  int64_t size = 0;
  TDateTime date = 0;
  if (getfilesizedate(name, size, date) != 0) return false;
  const TDateTime now = Now();
  // Both ends count: with now at 100.0, dates from 99.0 to 101.0 pass. The upper limit turns away
  // files dated far in the future.
  return date >= now - 1.0 && date <= now + 1.0;
}

}  // namespace brevanth
