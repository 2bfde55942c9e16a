// Where the system's files live.
//
// Files folder: "files" beside the executable, or the folder named on the
// first line of "files/filesdir.txt" when that folder exists (a line passed
// over is said, filesfoldernote); decided by the first getfilesfolder() call
// and kept for the run. $BREVANTH_FILES_FOLDER, when set, names it instead
// (test programs point it at a scratch folder).
// Local data folder: LOCALFOLDER= exactly as given (so given with its
// trailing "/"), else the personal documents folder (XDG: $XDG_DOCUMENTS_DIR,
// the DOCUMENTS entry of user-dirs.dirs, ~/Documents), or the public
// documents folder when only that one already holds "Tarvemond"; followed by
// "Tarvemond". Created when missing; the files folder on any failure.
// The public documents folder is set in one place: $BREVANTH_PUBLIC_DOCUMENTS,
// default "/srv".
//
// Folder texts end with "/" (the system's "\" becomes "/").
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

inline constexpr const char* kFamilyFolder = "Tarvemond";

// Empty stays empty; a path ending in "/" or "\" stays; otherwise "/" when the
// path holds a "/", else the delimiter.
std::string addtrailingdelimiter(std::string_view path, char delimiter);
std::string removetrailingdelimiter(std::string_view path);
// The file name without folder and extension ("c:\a\b.txt" gives "b").
std::string getfilenamenoext(std::string_view path);
// The file name without folder, extension kept ("c:\a\b.txt" gives "b.txt").
std::string getfilenamepart(std::string_view path);

std::string getexefullname();
std::string getexefolder();    // with a trailing "/"
std::string getexefilename();  // without folder

// The files folder with a trailing "/" (cached after the first call).
std::string getfilesfolder();
// Why getfilesfolder passed over a "filesdir.txt" that is there: it cannot
// be read, or its first line is empty or names no folder (a blank at its end
// is part of the name). One line naming the file, the line and the folder
// used instead; empty when the file was followed or is not there.
std::string filesfoldernote();
// The rule of getfilesfolder for an executable folder, without the cache:
// the folder, and the line filesfoldernote gives.
struct tfilesfolderchoice {
  std::string folder;
  std::string note;
};
tfilesfolderchoice choosefilesfolder(std::string_view exefolder);
// The folder alone.
std::string filesfolderfor(std::string_view exefolder);

// Special folders by their system numbers: 0 and 16 desktop, 5 personal
// documents, 26 configuration, 28 local data, 46 public documents. No trailing
// separator; empty for other numbers or when unknown.
std::string getspecialfolderpath(int csidl);
std::string getlocalfolder();
// How getlocalfolder decided, for a run that must say where it looked: the
// folder it answers, the LOCALFOLDER= value when one was given, and whether
// (and why) the files folder stood in for the local data folder.
struct tlocalfolderchoice {
  std::string folder;
  bool givenparam = false;
  std::string given;
  bool standin = false;
  std::string reason;
  // The local data folder that LOCALFOLDER= or the documents folder named
  // (with its trailing "/"), also when the files folder stood in for it;
  // empty when none was named.
  std::string named;
};
tlocalfolderchoice chooselocalfolder();
std::string gettempfolder();  // $TMPDIR or /tmp, with a trailing "/"
std::string gettempfamilyfolder();
// Creates the temporary family folder when missing; failures are ignored.
void maketempfamilyfolder();
// The local folder and the executable's name with ".ini".
std::string getdefaultininame();
// The file exists and was changed within one day either side of now.
bool isfilerecent(std::string_view name);

}  // namespace brevanth
