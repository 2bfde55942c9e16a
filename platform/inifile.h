// INI files read and written by section and key.
//
// A file of "[section]" header lines, each followed by "key=value" lines.
// Section and key names compare without regard to (ASCII) case; names and
// values are read trimmed, and a value wrapped in a matching pair of single or
// double quotes is read without them. Names given by callers are trimmed the
// same way, for reads as for writes. A missing file, section or key reads as
// the caller's default, and a file that does not exist yet is simply empty.
//
// Files are read as platform/codepage.h decides (a byte-order mark or text
// that is valid UTF-8 is UTF-8, anything else Windows-1252) and written back
// in the form they were read in; a file of 8-bit text becomes UTF-8 with a
// byte-order mark only when a value holds a character Windows-1252 cannot.
// Every write reaches the disk at once, as a whole new
// file renamed over the old one, keeping comments, blank lines and the order
// of everything it does not change. A write that cannot be made throws
// EIniFileException naming the file; reads never throw. When the file changes
// on disk, the next call sees the new content.
//
// Many writes in a row can be held instead (BeginUpdate): they change the
// content in memory only, reads see them, and UpdateFile writes the file
// once, with the very content the single writes would have left. While
// writes are held the file is not read again, and writes not yet made by
// UpdateFile are dropped with the object.
//
// The file name is matched without regard to case when no file of the exact
// spelling exists, since the system spells its configuration names freely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

class EIniFileException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TIniFile {
 public:
  // A file this object creates gets `newfilemode` (kOwnerOnlyMode of
  // platform/atomicfile.h for files that hold passwords); one it replaces
  // keeps its own mode.
  explicit TIniFile(std::string_view filename, unsigned newfilemode = 0644);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  // The name as given to the constructor.
  const std::string& FileName() const { return filename_; }
  // Why a file that is there cannot be read ("cannot open NAME: reason");
  // empty when it was read or does not exist. Reads then give their
  // defaults, which a caller must not take for the file's own values.
  std::string LoadError() const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defvalue) const;
  // Decimal, or hexadecimal after "0x" or "$"; anything else (or out of the
  // 32-bit range) gives the default.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t defvalue) const;
  // An integer value other than 0 is true; a value that is not an integer
  // gives the default.
  bool ReadBool(std::string_view section, std::string_view key, bool defvalue) const;
  // A decimal number with "."; anything else gives the default.
  double ReadFloat(std::string_view section, std::string_view key, double defvalue) const;

  // Creates the section and key when missing. A section name holding "]", a
  // key holding "=", or any line break would change other entries when read
  // back, so such writes are refused (EIniFileException).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int32_t value);
  // Written as "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Removes the key (every copy of it in the section); nothing when absent.
  void DeleteKey(std::string_view section, std::string_view key);
  // Removes every section of that name with all its lines; nothing when absent.
  void EraseSection(std::string_view section);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // Section names in file order, each once.
  std::vector<std::string> ReadSections() const;
  // Key names of the section in file order, each once.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Every line of the key, in whatever section, in file order: the name of
  // its section as written (empty before the first section line) and its
  // line number counted from 1, so that a reader can say where a key stands
  // that it looked for under another section.
  struct KeyPlace {
    std::string section;
    size_t line = 0;
  };
  std::vector<KeyPlace> KeyPlaces(std::string_view key) const;

  // Holds the writes that follow until UpdateFile.
  void BeginUpdate();
  // Writes what BeginUpdate held, once, when anything changed (throwing as a
  // write does, the changes still held), and ends the holding. Without
  // BeginUpdate every write has already reached the disk: nothing to do.
  void UpdateFile();

 private:
  struct Content;
  void Refresh() const;
  void Save();

  std::string filename_;
  unsigned newfilemode_;
  std::unique_ptr<Content> content_;
};

}  // namespace brevanth
