#include "catalogue/keyindexfile.h"

#include <fmt/core.h>

#include <utility>

#include "foundation/fileops.h"
#include "foundation/keyindex.h"
#include "foundation/qvrlib.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace brevanth {

namespace {

// The key-index separator for the length of one build or check.
class separatorscope {
 public:
  explicit separatorscope(char separator) { qvrlib().hashlistseparator = separator; }
  ~separatorscope() { qvrlib().hashlistseparator = ':'; }
  separatorscope(const separatorscope&) = delete;
  separatorscope& operator=(const separatorscope&) = delete;
};

// The companion's first line for an index text of this data.
std::string proofline(const StringList& data, const tkeyindexfile& file, std::string_view indextext) {
  const tcontentdigest index = contentdigest(indextext);
  return fmt::format("#keyindex 2 size={} data={:016x} column={} separator={} lines={} index={:016x}",
                     file.data.size, file.data.digest, file.column, file.separator, data.size(),
                     index.digest);
}

// The index lines of a companion whose first line proves them; false when
// it is missing, unreadable or proves other data.
bool readcompanion(const StringList& data, const tkeyindexfile& file, std::string& indextext) {
  std::string bytes;
  if (!ReadFileBytes(ResolveNoCase(file.companion), bytes)) return false;
  std::string text = IsAscii(bytes) ? std::move(bytes) : DecodeText(bytes);
  const size_t nl = text.find('\n');
  if (nl == std::string::npos) return false;
  const size_t linesize = nl > 0 && text[nl - 1] == '\r' ? nl - 1 : nl;
  const std::string_view first(text.data(), linesize);
  if (first != proofline(data, file, std::string_view(text).substr(nl + 1))) return false;
  text.erase(0, nl + 1);
  indextext = std::move(text);
  return true;
}

bool writecompanion(const StringList& data, const HashList& index, const tkeyindexfile& file) {
  const std::string indextext = index.text();
  return savebytestofile(EncodeTextLossless(proofline(data, file, indextext) + "\r\n" + indextext),
                         file.companion);
}

}  // namespace

void buildkeyindex(const StringList& data, HashList& index, int column, char separator) {
  separatorscope scope(separator);
  makehashlistbycolumn(data, index, column);
}

tkeyindexorigin loadkeyindex(const StringList& data, HashList& index, const tkeyindexfile& file) {
  separatorscope scope(file.separator);
  const bool stored = !file.companion.empty() && file.data.known;
  if (std::string indextext; stored && readcompanion(data, file, indextext)) {
    index.assigntext(std::move(indextext));
    return tkeyindexorigin::companion;
  }
  makehashlistbycolumn(data, index, file.column);
  if (!stored || !file.save) return tkeyindexorigin::built;
  // A companion that cannot be written is built again at the next load.
  return writecompanion(data, index, file) ? tkeyindexorigin::builtandsaved : tkeyindexorigin::built;
}

}  // namespace brevanth
