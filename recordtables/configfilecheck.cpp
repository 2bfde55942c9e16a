/*
 * Puts into words why a configuration file gives no login. configfilefault and placeholderrefusal
 * answer an empty text when nothing stands in the way, but nodatabaseline has a line in every
 * case, so it is for a caller that already found DATABASENAME empty. The file is read from disk
 * again here, not taken from the jar that gave the values.
 */
#include "recordtables/configfilecheck.h"

#include <sys/stat.h>

#include <cerrno>

#include "foundation/cipher.h"
#include "platform/asciicase.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/visibleline.h"

namespace brevanth {

std::string configfilefault(const std::string& path) {
  std::string bytes, error;
  if (ReadFileBytes(path, bytes, &error)) return std::string();
  struct stat st {};
  // lstat looks at the name itself, so a link whose target is gone counts as there and gets the
  // second message, not "Missing".
  if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return "Missing " + path;
  // The reader's text names the file as well; only its reason is kept.
  const size_t colon = error.rfind(": ");
  return "Cannot read the configuration file " + path + ": " + (colon == std::string::npos ? error : error.substr(colon + 2));
}

std::string nodatabaseline(const std::string& path) {
  constexpr std::string_view kSection = "DATABASE", kKey = "DATABASENAME";
  const std::string line = "There is no Database: " + path + " has ";
  const TIniFile ini(path);
  const std::vector<TIniFile::KeyPlace> places = ini.KeyPlaces(kKey);
  // From here on there is at least one place, which the front() calls below need.
  if (places.empty()) return line + "no DATABASENAME=";
  auto under = [](const TIniFile::KeyPlace& p) {
    return p.section.empty() ? std::string("no section") : "[" + VisibleLine(p.section) + "]";
  };
  if (!ini.SectionExists(kSection))
    return line + "no [DATABASE] section: DATABASENAME= on line " + std::to_string(places.front().line) +
           " is under " + under(places.front());
  for (const TIniFile::KeyPlace& p : places)
    if (asciiequalnocase(p.section, kSection))
      return line + "DATABASENAME= empty on line " + std::to_string(p.line);
  return line + "no DATABASENAME= in [DATABASE]: the one on line " + std::to_string(places.front().line) +
         " is under " + under(places.front());
}

std::string placeholderrefusal(const std::string& path, std::string_view storedpassword) {
  const std::string fault = unresolvedtokenfault(storedpassword);
  return fault.empty() ? std::string() : path + ": USERPASSWORD is a placeholder, and " + fault + ": no server is tried";
}

}  // namespace brevanth
