#include "foundation/ownname.h"

#include <limits.h>
#include <unistd.h>

#include <fmt/core.h>

#include "platform/randomsource.h"

namespace brevanth {

std::string dotnamebeside(const std::string& path, std::string_view tail) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t room = NAME_MAX - 1 - tail.size();
  if (base.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  return folder + "." + base + std::string(tail);
}

std::string ownname(const std::string& path, std::string_view purpose) {
  return dotnamebeside(path, fmt::format(".{}-{}-{:08x}{:08x}", purpose, ::getpid(), randomword(), randomword()));
}

}  // namespace brevanth
