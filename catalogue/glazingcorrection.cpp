/*
 * Keeps the edging corrections as text lines in a list, with a hash index from key to line number.
 * load fills both, read finds a line through the index and decodes it into `d`, and update
 * replaces that line or appends a new one to list and index alike. The index holds positions, so
 * lines must not be moved or removed without building it again. Changes stay in memory until save
 * writes the list.
 */
#include "catalogue/glazingcorrection.h"

#include <filesystem>

#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "foundation/processes.h"
#include "foundation/qvrbackup.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

constexpr int kKeptCopies = 10;
constexpr const char* kTitle = "Key:Plastic:Metal:Rimless:Supra";

// An empty type and a single blank give the same key, so ("", "123") and (" ", "123") both find
// "*123".
std::string makekey(std::string_view idtype, std::string_view id) {
  return (idtype.empty() || idtype == " " ? std::string("*") : std::string(idtype)) + std::string(id);
}

}  // namespace

std::string Glazingcorrectionline::key() const { return makekey(idtype, id); }

std::string Glazingcorrectionline::encode() const {
  return joindelimited({key(), hundredthstostr(plastic), hundredthstostr(metal),
                        hundredthstostr(rimless), hundredthstostr(supra)},
                       ':');
}

// The first character of the key is the type: "*123" gives type "*" and id "123", from which key()
// makes "*123" again.
void Glazingcorrectionline::decode(std::string_view line) {
  StringList fields;
  splitdelimited(line, fields, ':');
  const std::string key = getlistitem(fields, 0);
  idtype = key.substr(0, key.empty() ? 0 : 1);
  id = key.empty() ? std::string() : key.substr(1);
  plastic = strtohundredths(getlistitem(fields, 1));
  metal = strtohundredths(getlistitem(fields, 2));
  rimless = strtohundredths(getlistitem(fields, 3));
  supra = strtohundredths(getlistitem(fields, 4));
}

int32_t Glazingcorrectionline::findcorrection(std::string_view framekind,
                                              std::string_view edgekind) const {
  switch (strtointsafe(framekind)) {
    case 1: return plastic;
    case 2: return metal;
    case 3: return strtointsafe(edgekind) == 2 ? rimless : supra;
    default: return 0;
  }
}

std::string tGlazingcorrection::glazingcorrectionfilename() {
  const std::string folder = isdebugging() ? getlocalfolder() : getfilesfolder();
  return IncludeTrailingPathDelimiter(NativePath(folder)) + "Glazing_corrections.txt";
}

void tGlazingcorrection::load(std::string_view filename) {
  loadlistfromfile(gdatalist, filename);
  makehashlistdelim(gdatalist, ghashlist, ':');
}

bool tGlazingcorrection::read(std::string_view idtype, std::string_view id, std::string& res) {
  readnum = -1;
  res = gethashvalue(ghashlist, makekey(idtype, id));
  // A key a hand edit put on several lines answers with its first line.
  StringList numbers;
  splitdelimited(res, numbers, res.find(';') != std::string::npos ? ';' : ':');
  const int line = numbers.empty() ? -1 : strtointsafe(numbers.front());
  // The upper bound guards the list access below against an index value that points past the list.
  if (res.empty() || line < 1 || line >= static_cast<int>(gdatalist.size())) {
    d.clear();
    return false;
  }
  readnum = line;
  d.decode(gdatalist[static_cast<size_t>(line)]);
  return true;
}

void tGlazingcorrection::update(const Glazingcorrectionline& line) {
  std::string res;
  // The copy is needed because a caller may pass `d` itself, which read() overwrites or clears.
  const Glazingcorrectionline wanted = line;
  if (read(wanted.idtype, wanted.id, res)) {
    gdatalist[static_cast<size_t>(readnum)] = wanted.encode();
    return;
  }
  // Line 0 is never indexed, so a first correction goes below a title.
  if (gdatalist.empty()) gdatalist.emplace_back(kTitle);
  // The size before the append is the new line's position: with only a title in the list it is 1.
  // Indexing after the append would be one too high.
  ghashlist.add(wanted.key() + "=" + std::to_string(gdatalist.size()));
  gdatalist.push_back(wanted.encode());
}

bool tGlazingcorrection::save(std::string_view filename) {
  const std::filesystem::path path(NativePath(filename));
  // The copies are made before the write, while the file still has its previous content.
  TQVRBackup(path.parent_path().string(), path.filename().string(), kKeptCopies,
             TQVRBackup::copynames::wholename)
      .Backup();
  return savelisttofilelossless(gdatalist, filename);
}

}  // namespace brevanth
