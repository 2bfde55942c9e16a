/*
 * Keeps an INI file in memory as a list of text lines and answers queries by parsing those lines
 * afresh, so comments, blank lines and order survive an edit. Reads and edits first go through
 * Refresh, which loads the file again when its path or stamp has changed, then find their place
 * with Sections and FindKey. Edits alter the line list and end in Save, which writes the whole
 * file and takes its new stamp. Between BeginUpdate and UpdateFile, Save only marks the content as
 * changed, and from then on Refresh stops looking at the disk. Names are compared without regard
 * to ASCII case.
 */
#include "platform/inifile.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fmt/core.h>

#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace brevanth {
namespace {

// Strips spaces and tabs only, so a carriage return or line feed stays in the text and
// HasLineBreak can still find it. A text of blanks alone gives an empty view.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

enum class Kind { Other, Section, Key };

// The views point into the line that was parsed, so they must not be used after that line is
// changed or erased.
struct Parsed {
  Kind kind = Kind::Other;
  std::string_view name;   // trimmed section or key name
  std::string_view value;  // trimmed raw value (quotes still on)
};

// Kind stays Other for blank lines, comments, a "[" without "]", a line without "=" and one with
// nothing before it; such lines are kept in the file but never matched.
Parsed ParseLine(std::string_view line) {
  Parsed p;
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return p;
  if (t.front() == '[') {
    size_t close = t.find(']');
    if (close == std::string_view::npos) return p;
    p.kind = Kind::Section;
    // The first "]" ends the name and whatever follows it is ignored: in "[ab] x" close is 3, so
    // two characters from index 1 give "ab".
    p.name = Trim(t.substr(1, close - 1));
    return p;
  }
  // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c". A ";" further along
  // the line belongs to the value.
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return p;
  p.name = Trim(t.substr(0, eq));
  if (p.name.empty()) return p;
  p.kind = Kind::Key;
  p.value = Trim(t.substr(eq + 1));
  return p;
}

// Takes off one pair of matching quotes. The size check keeps a lone quote character from being
// counted as both ends.
std::string Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  return std::string(v);
}

// Identifies one state of the file on disk. Device and inode catch a file replaced by another of
// the same name, size and time catch one rewritten in place.
struct Stamp {
  bool present = false;
  // Why a name that is there cannot be reached (a link that loops or runs
  // through a file, a folder that may not be searched); empty when missing.
  std::string unreachable;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  timespec mtime{};
  bool operator==(const Stamp& o) const {
    return present == o.present && unreachable == o.unreachable && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

Stamp StampOf(const std::string& path) {
  Stamp s;
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    // Missing is a name that is not there (nor can be) or a link to nothing.
    const int error = errno;
    // The error of stat is saved first because lstat overwrites errno. When lstat succeeds
    // although stat failed with something other than ENOENT, the link itself is there but cannot
    // be followed, which counts as unreachable and not as missing.
    struct stat own{};
    const bool missing = error == ENOENT || (::lstat(path.c_str(), &own) != 0 && (errno == ENOENT || errno == ENOTDIR));
    if (!missing) s.unreachable = std::strerror(error);
    return s;
  }
  s.present = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  return s;
}

// Accepts a sign, then decimal digits or hexadecimal ones after "0x" or "$", and gives nullopt
// unless the whole text is used. "$FF" is 255 and "-0x10" is -16, while "12a", "$" and "0x" are no
// numbers.
std::optional<int64_t> ParseInteger(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  } else if (s.size() > 1 && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  // Hexadecimal texts name the 32 bits directly ("$FFFFFFFF" is -1).
  if (base == 16) {
    if (v > 0xFFFFFFFFull) return std::nullopt;
    int64_t r = static_cast<int32_t>(static_cast<uint32_t>(v));
    return negative ? -r : r;
  }
  // The magnitude 2147483648 is let through here because it is valid with a minus sign; without
  // one, the check against INT32_MAX below turns it away.
  if (v > 0x80000000ull) return std::nullopt;
  int64_t r = negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  if (r > INT32_MAX) return std::nullopt;
  return r;
}

}  // namespace

// Shared state of all the methods. It sits behind a pointer, so const readers can still reload it
// through Refresh.
struct TIniFile::Content {
  std::string path;            // the file actually used
  Stamp stamp;                 // of the content held
  bool loaded = false;
  std::string load_error;      // set when the file exists but cannot be read
  TextForm form = TextForm::Ansi;  // as read; kept on writes unless a character does not fit
  std::string eol = "\r\n";
  std::vector<std::string> lines;  // UTF-8, without line ends
  bool holding = false;  // writes wait for UpdateFile
  bool changed = false;  // held writes not yet on disk

  // Index of the first line of each section named `name`, with the line after its last.
  std::vector<std::pair<size_t, size_t>> Sections(std::string_view name) const {
    // Names are read trimmed, as they are written.
    name = Trim(name);
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < lines.size(); ++i) {
      Parsed p = ParseLine(lines[i]);
      if (p.kind != Kind::Section) continue;
      // An end of 0 marks a section still open. It cannot be a real end, since the line after a
      // header has index 1 at the least. For headers [A] at 0, [B] at 3 and [a] at 5 in 8 lines,
      // asking for "A" gives (0,3) and (5,8).
      if (!out.empty() && out.back().second == 0) out.back().second = i;
      if (asciiequalnocase(p.name, name)) out.emplace_back(i, 0);
    }
    if (!out.empty() && out.back().second == 0) out.back().second = lines.size();
    return out;
  }

  // First key line of the section; npos when missing.
  size_t FindKey(std::string_view section, std::string_view key) const {
    key = Trim(key);
    // Sections of the same name are searched in file order as if they were one, so the first
    // matching key wins over later duplicates.
    for (auto [b, e] : Sections(section)) {
      for (size_t i = b + 1; i < e; ++i) {
        Parsed p = ParseLine(lines[i]);
        if (p.kind == Kind::Key && asciiequalnocase(p.name, key)) return i;
      }
    }
    return std::string::npos;
  }
};

TIniFile::TIniFile(std::string_view filename, unsigned newfilemode)
    : filename_(filename), newfilemode_(newfilemode), content_(std::make_unique<Content>()) {}

// Defined here because destroying the unique_ptr needs the complete type Content.
TIniFile::~TIniFile() = default;

// Brings the content up to date with the disk. A missing file counts as empty content without an
// error, while one that cannot be reached or read leaves no lines and a load_error, which makes
// WriteString refuse.
void TIniFile::Refresh() const {
  Content& c = *content_;
  std::string path = ResolveNoCase(filename_);
  // The stamp is taken before the bytes are read, so a file altered in between shows a different
  // stamp at the next call and is loaded again.
  Stamp now = StampOf(path);
  // Held writes are the content until UpdateFile writes them.
  if (c.loaded && (c.changed || (path == c.path && now == c.stamp))) return;
  c.path = path;
  c.stamp = now;
  c.loaded = true;
  c.load_error.clear();
  c.lines.clear();
  c.form = TextForm::Ansi;
  c.eol = "\r\n";
  if (!now.present) {
    if (!now.unreachable.empty()) c.load_error = fmt::format("cannot open {}: {}", path, now.unreachable);
    return;
  }
  std::string bytes, error;
  if (!ReadFileBytes(path, bytes, &error)) {
    c.load_error = error.empty() ? fmt::format("cannot read {}", path) : error;
    return;
  }
  c.form = DetectTextForm(bytes);
  const std::string text = DecodeText(bytes, c.form);
  size_t nl = text.find('\n');
  // The first line end decides for the whole file, and Save then writes that one everywhere. A
  // text without a line feed keeps the default "\r\n".
  if (nl != std::string::npos && (nl == 0 || text[nl - 1] != '\r')) c.eol = "\n";
  size_t start = 0;
  // A line feed at the very end adds no empty last line, so loading and saving does not make the
  // file grow.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    c.lines.emplace_back(line);
    start = end + 1;
  }
}

std::string TIniFile::LoadError() const {
  Refresh();
  return content_->load_error;
}

// Writes the lines to disk, or only notes that they changed while an update is held. The form and
// stamp are set after the write has succeeded, so a failed one leaves both as they were.
void TIniFile::Save() {
  Content& c = *content_;
  if (c.holding) {
    c.changed = true;
    return;
  }
  std::string text;
  for (const auto& line : c.lines) {
    text += line;
    text += c.eol;
  }
  // A file of 8-bit text becomes UTF-8 only when a character would be lost.
  const TextForm form = c.form == TextForm::Ansi ? LosslessForm(text) : c.form;
  std::string error;
  if (!WriteFileAtomic(c.path, EncodeText(text, form), &error, newfilemode_))
    throw EIniFileException(fmt::format("Unable to write to {}: {}", filename_, error));
  c.form = form;
  // Without the new stamp the next Refresh would take this write for a change from outside and
  // load the file again.
  c.stamp = StampOf(c.path);
}

void TIniFile::BeginUpdate() { content_->holding = true; }

// Ends the hold and writes the edits gathered since BeginUpdate in one go; without edits the disk
// is not touched.
void TIniFile::UpdateFile() {
  Content& c = *content_;
  // Save would only mark the content again while holding is set, so it is cleared first. If the
  // write fails it is set back and changed stays true, so the edits remain in memory and
  // UpdateFile can be called again.
  c.holding = false;
  if (!c.changed) return;
  try {
    Save();
  } catch (const EIniFileException&) {
    c.holding = true;
    throw;
  }
  c.changed = false;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defvalue) const {
  Refresh();
  size_t i = content_->FindKey(section, key);
  if (i == std::string::npos) return std::string(defvalue);
  return Unquote(ParseLine(content_->lines[i]).value);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key,
                              int32_t defvalue) const {
  std::string s = ReadString(section, key, "");
  // A missing key and an empty value both arrive as an empty text, which ParseInteger rejects, so
  // both give the default.
  auto v = ParseInteger(Trim(s));
  return v ? static_cast<int32_t>(*v) : defvalue;
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool defvalue) const {
  // Only numbers count: "0" is false, "2" is true, and a word such as "yes" gives the default.
  return ReadInteger(section, key, defvalue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(std::string_view section, std::string_view key, double defvalue) const {
  std::string s = ReadString(section, key, "");
  std::string_view t = Trim(s);
  // from_chars accepts no leading plus sign, so it is taken off first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return defvalue;
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // Trailing text as in "1.5x" and values out of range give the default. from_chars also reads
  // "inf" and "nan", which the isfinite check turns away.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return defvalue;
  return v;
}

void TIniFile::WriteString(std::string_view section, std::string_view key,
                           std::string_view value) {
  std::string_view sec = Trim(section);
  std::string_view k = Trim(key);
  // The name checks refuse what ParseLine would read back differently: a "]" would end the section
  // name early, a "=" would cut the key short, and a leading "[" or ";" would make the line a
  // header or a comment. They come before Refresh and any edit, so a refused call changes nothing.
  if (HasLineBreak(section) || sec.find(']') != std::string_view::npos)
    throw EIniFileException(fmt::format("Invalid section name \"{}\" for {}", section, filename_));
  if (k.empty() || HasLineBreak(key) || k.find('=') != std::string_view::npos || k.front() == '[' ||
      k.front() == ';')
    throw EIniFileException(fmt::format("Invalid key name \"{}\" in [{}] of {}", key, sec, filename_));
  if (HasLineBreak(value))
    throw EIniFileException(
        fmt::format("Value of {} in [{}] of {} holds a line break", k, sec, filename_));
  Refresh();
  Content& c = *content_;
  // After a failed load the line list is empty, and saving it would replace the existing file with
  // this one key.
  if (!c.load_error.empty())
    throw EIniFileException(fmt::format("Unable to write to {}: {}", filename_, c.load_error));
  std::string line = fmt::format("{}={}", k, value);
  size_t i = c.FindKey(sec, k);
  if (i != std::string::npos) {
    // Keep the key's own spelling so a rewrite shows only the value changed.
    line = fmt::format("{}={}", ParseLine(c.lines[i]).name, value);
    c.lines[i] = line;
  } else {
    auto sections = c.Sections(sec);
    if (sections.empty()) {
      // A blank line sets the new section apart, unless the file is empty or already ends in one.
      if (!c.lines.empty() && !Trim(c.lines.back()).empty()) c.lines.emplace_back();
      c.lines.push_back(fmt::format("[{}]", sec));
      c.lines.push_back(line);
    } else {
      // After the section's last non-blank line, so its trailing blank lines
      // keep separating it from the next section.
      auto [b, e] = sections.front();
      // With [A] at 0, a key at 1, a blank line at 2 and [B] at 3, at goes from 3 to 2 and the new
      // key lands before the blank line. It stops at b + 1, so the key never moves above its
      // header.
      size_t at = e;
      while (at > b + 1 && Trim(c.lines[at - 1]).empty()) --at;
      c.lines.insert(c.lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    }
  }
  Save();
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
  WriteString(section, key, fmt::format("{}", value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

// Removes all duplicates of the key in all sections of that name; if only the first went, FindKey
// would then find the next one.
void TIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Refresh();
  Content& c = *content_;
  bool changed = false;
  auto sections = c.Sections(section);
  // Back to front, so earlier line numbers stay valid while lines go.
  for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
    for (size_t i = it->second; i-- > it->first + 1;) {
      Parsed p = ParseLine(c.lines[i]);
      if (p.kind == Kind::Key && asciiequalnocase(p.name, Trim(key))) {
        c.lines.erase(c.lines.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      }
    }
  }
  if (!changed) return;
  if (!c.load_error.empty())
    throw EIniFileException(fmt::format("Unable to write to {}: {}", filename_, c.load_error));
  Save();
}

// Removes the header and everything up to the next header, comments and blank lines included, for
// all sections of that name.
void TIniFile::EraseSection(std::string_view section) {
  Refresh();
  Content& c = *content_;
  auto sections = c.Sections(section);
  if (sections.empty()) return;
  for (auto it = sections.rbegin(); it != sections.rend(); ++it)
    c.lines.erase(c.lines.begin() + static_cast<std::ptrdiff_t>(it->first),
                  c.lines.begin() + static_cast<std::ptrdiff_t>(it->second));
  Save();
}

bool TIniFile::SectionExists(std::string_view section) const {
  Refresh();
  return !content_->Sections(section).empty();
}

bool TIniFile::ValueExists(std::string_view section, std::string_view key) const {
  Refresh();
  return content_->FindKey(section, key) != std::string::npos;
}

// Names that differ only in case are listed once, in the spelling and at the position of the
// first.
std::vector<std::string> TIniFile::ReadSections() const {
  Refresh();
  std::vector<std::string> out;
  for (const auto& line : content_->lines) {
    Parsed p = ParseLine(line);
    if (p.kind != Kind::Section) continue;
    bool seen = false;
    for (const auto& s : out) seen = seen || asciiequalnocase(s, p.name);
    if (!seen) out.emplace_back(p.name);
  }
  return out;
}

std::vector<std::string> TIniFile::ReadSection(std::string_view section) const {
  Refresh();
  std::vector<std::string> out;
  for (auto [b, e] : content_->Sections(section)) {
    for (size_t i = b + 1; i < e; ++i) {
      Parsed p = ParseLine(content_->lines[i]);
      if (p.kind != Kind::Key) continue;
      bool seen = false;
      for (const auto& s : out) seen = seen || asciiequalnocase(s, p.name);
      if (!seen) out.emplace_back(p.name);
    }
  }
  return out;
}

// Lists duplicates too, in file order, with line numbers counted from 1. A key above the first
// header is reported with an empty section name, though FindKey never finds it.
std::vector<TIniFile::KeyPlace> TIniFile::KeyPlaces(std::string_view key) const {
  Refresh();
  key = Trim(key);
  std::vector<KeyPlace> out;
  std::string_view section;
  for (size_t i = 0; i < content_->lines.size(); ++i) {
    Parsed p = ParseLine(content_->lines[i]);
    if (p.kind == Kind::Section) section = p.name;
    if (p.kind == Kind::Key && asciiequalnocase(p.name, key)) out.push_back(KeyPlace{std::string(section), i + 1});
  }
  return out;
}

}  // namespace brevanth
