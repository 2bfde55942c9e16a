// Keyed configuration files and line-by-line data files.
//
// One tdbjar is opened on one file with a source type: 'A' reads and writes
// an INI file by section and key (the laboratory's ".data" configuration
// files), 'B' reads a text file one line per readdata. A closed jar has the
// source type '-'. The section and key are chosen through the key list:
// indexset names the section, indexadd the key.
//
// readdata never raises: every failure, a missing file, section or key, or a
// jar that is not open, gives the default. On a text jar, movefirst and
// endoffile raise EInOutError when the file cannot be read, so a loop over a
// missing file stops at once instead of reading defaults for ever. Stored
// passwords come back as the cipher text the file holds; decrypting them is
// the caller's.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

class TIniFile;
class TTextFile;

// An I/O failure passed to the caller, with the system's file error code.
class EInOutError : public std::runtime_error {
 public:
  EInOutError(int code, const std::string& message) : std::runtime_error(message), ErrorCode(code) {}
  int ErrorCode;
};

class tdbjar {
 public:
  tdbjar();  // create
  ~tdbjar();  // destroy
  tdbjar(const tdbjar&) = delete;
  tdbjar& operator=(const tdbjar&) = delete;

  char jarsourcetype() const { return fjarsourcetype; }
  void setjarsourcetype(char type) { fjarsourcetype = type; }
  const std::string& jarfilename() const { return fJarfilename; }
  void setjarfilename(std::string_view name) { fJarfilename = name; }
  int jariostatus() const { return fjariostatus; }

  // A missing INI file reads as empty; a missing text file shows at the
  // first read. Any other type opens nothing.
  void open(char Ajartype, std::string_view fname);
  void close();

  // The key list exists from create to close and after each open; between
  // close and open these do nothing.
  void indexclear();
  void indexadd(std::string_view text);
  void indexset(std::string_view text);
  // Section item 0, key item 1.
  const std::vector<std::string>* keylist() const { return fkeylist.get(); }

  std::string readdata(std::string_view defvalue);
  // 'A' with a section and a key: writes the value at once. False when
  // nothing was written; the reason is then in writeerror().
  bool writedata(std::string_view avalue);
  bool deletesection(std::string_view keyval);
  const std::string& writeerror() const { return fwriteerror; }

  bool movefirst();
  bool endoffile();
  // True on a text jar; it does not move: each readdata takes one line.
  bool movenext();

 private:
  char fjarsourcetype = '-';
  std::string fJarfilename;
  std::unique_ptr<std::vector<std::string>> fkeylist;
  std::unique_ptr<TIniFile> jarini;
  std::unique_ptr<TTextFile> jartext;
  int fjariostatus = 0;
  std::string fwriteerror;
};

}  // namespace brevanth
