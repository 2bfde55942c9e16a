/*
 * Reads and writes one keyed value of an INI file, or the next line of a text file, behind calls
 * that branch on the source type. Opening sets the type; the key list then supplies section and
 * key for INI access, while a text jar ignores it and takes its position from the open file.
 * Closing puts the type back to '-', after which reads give the default and writes report false.
 */
#include "recordtables/dbjar.h"

#include <exception>

#include <fmt/core.h>

#include "foundation/delimited.h"
#include "foundation/qvrlib.h"
#include "foundation/textfiles.h"
#include "platform/inifile.h"

namespace brevanth {
namespace {

// The system's code for an I/O call on a file that is not open.
constexpr int kFileNotOpen = 103;

}  // namespace

tdbjar::tdbjar()
    : fkeylist(std::make_unique<std::vector<std::string>>()),
      jartext(std::make_unique<TTextFile>()) {}

tdbjar::~tdbjar() {
  if (fjarsourcetype != '-') {
    // An exception leaving a destructor would end the program, so a failing close stops here.
    try {
      close();
    } catch (const std::exception&) {
      // Closing never loses data here: INI writes are already on disk.
    }
  }
}

void tdbjar::open(char Ajartype, std::string_view fname) {
  fjarsourcetype = Ajartype;
  fJarfilename = fname;
  if (Ajartype == 'A') {
    jarini = std::make_unique<TIniFile>(fname);
  } else if (Ajartype == 'B') {
    openreadtextfile(*jartext, fname);
  }
  // close drops the key list, so a reopened jar needs a new one; a list filled before the first
  // open is kept.
  if (!fkeylist) fkeylist = std::make_unique<std::vector<std::string>>();
}

void tdbjar::close() {
  if (fjarsourcetype == 'A') {
    if (jarini) jarini->UpdateFile();
    jarini.reset();
  } else if (fjarsourcetype == 'B') {
    closetextfile(*jartext);
  }
  fjarsourcetype = '-';
  fkeylist.reset();
}

void tdbjar::indexclear() {
  if (fkeylist) fkeylist->clear();
}

void tdbjar::indexadd(std::string_view text) {
  if (fkeylist) fkeylist->emplace_back(text);
}

void tdbjar::indexset(std::string_view text) {
  indexclear();
  indexadd(text);
}

std::string tdbjar::readdata(std::string_view defvalue) {
  std::string result(defvalue);
  try {
    if (fjarsourcetype == 'A') {
      if (jarini && fkeylist && fkeylist->size() > 1)
        result = jarini->ReadString(getlistitem(*fkeylist, 0), getlistitem(*fkeylist, 1), defvalue);
    } else if (fjarsourcetype == 'B') {
      if (!jartext->isopen()) return result;
      std::string line;
      // Past the last line the result is an empty string, not the default, so endoffile is what
      // tells the end from an empty line.
      if (!jartext->readln(line)) line.clear();
      result = line;
      fjariostatus = 0;
    }
  } catch (const std::exception&) {
    return std::string(defvalue);
  }
  return result;
}

bool tdbjar::writedata(std::string_view avalue) {
  // Cleared first, so false with an empty reason means the jar was not ready: wrong type, no file
  // or no key.
  fwriteerror.clear();
  if (fjarsourcetype != 'A' || !jarini || !fkeylist || fkeylist->size() < 2) return false;
  try {
    jarini->WriteString((*fkeylist)[0], (*fkeylist)[1], avalue);
    return true;
  } catch (const std::exception& e) {
    fwriteerror = e.what();
    return false;
  }
}

bool tdbjar::deletesection(std::string_view keyval) {
  fwriteerror.clear();
  if (fjarsourcetype != 'A' || !jarini) return false;
  try {
    jarini->EraseSection(keyval);
    return true;
  } catch (const std::exception& e) {
    fwriteerror = e.what();
    return false;
  }
}

bool tdbjar::movefirst() {
  if (fjarsourcetype != 'B') return false;
  // Opening the file again is what returns to its first line; the outcome comes through the shared
  // lastioresult, so it is read straight away.
  openreadtextfile(*jartext, fJarfilename);
  fjariostatus = qvrlib().lastioresult;
  if (fjariostatus != 0)
    throw EInOutError(fjariostatus,
                      fmt::format("I/O error {} reading {}", fjariostatus, fJarfilename));
  return true;
}

bool tdbjar::endoffile() {
  if (fjarsourcetype != 'B') return false;
  if (!jartext->isopen())
    throw EInOutError(kFileNotOpen, fmt::format("I/O error {}: {} is not open", kFileNotOpen,
                                                fJarfilename));
  return jartext->eof();
}

bool tdbjar::movenext() { return fjarsourcetype == 'B'; }

}  // namespace brevanth
