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

// The companion's first line for index lines of this digest. Its number
// changes with the digest's reckoning, so that a companion proved by another
// reckoning is stale from its first word.
std::string proofline(const StringList& data, const tkeyindexfile& file, const tcontentdigest& index) {
  return fmt::format("#keyindex 3 size={} data={:016x} column={} separator={} lines={} index={:016x}",
                     file.data.size, file.data.digest, file.column, file.separator, data.size(),
                     index.digest);
}

std::string proofline(const StringList& data, const tkeyindexfile& file, std::string_view indextext) {
  return proofline(data, file, contentdigest(indextext));
}

// The companion's text, and where its index lines start, when its first
// line proves them; false when it is missing, unreadable or proves other
// data. Plain ASCII, every companion of ASCII keys, is checked as read: the
// digest's one pass tells it, and the index lines are not copied.
bool readcompanion(const StringList& data, const tkeyindexfile& file, std::string& text, size_t& from) {
  std::string bytes;
  if (!ReadFileBytes(ResolveNoCase(file.companion), bytes)) return false;
  size_t nl = bytes.find('\n');
  if (nl == std::string::npos) return false;
  tcontentdigester index;
  index.feed(std::string_view(bytes).substr(nl + 1));
  if (index.ascii() && IsAscii(std::string_view(bytes).substr(0, nl))) {
    text = std::move(bytes);
  } else {
    text = DecodeText(bytes);
    nl = text.find('\n');
    if (nl == std::string::npos) return false;
    index = tcontentdigester();
    index.feed(std::string_view(text).substr(nl + 1));
  }
  const size_t linesize = nl > 0 && text[nl - 1] == '\r' ? nl - 1 : nl;
  if (std::string_view(text.data(), linesize) != proofline(data, file, index.finish())) return false;
  from = nl + 1;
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
  std::string text;
  if (size_t from = 0; stored && readcompanion(data, file, text, from)) {
    index.assigntext(std::move(text), from);
    return tkeyindexorigin::companion;
  }
  makehashlistbycolumn(data, index, file.column);
  if (!stored || !file.save) return tkeyindexorigin::built;
  // A companion that cannot be written is built again at the next load.
  return writecompanion(data, index, file) ? tkeyindexorigin::builtandsaved : tkeyindexorigin::built;
}

}  // namespace brevanth
