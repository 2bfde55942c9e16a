// The handler a MariaDB link serves LOAD DATA LOCAL INFILE with.
#include "platform/db/detail/mysqlinfile.h"

#include <cerrno>
#include <cstring>

#include <fmt/core.h>

namespace brevanth::dbdetail {

namespace {

int InfileInit(void** ptr, const char* filename, void* userdata) {
  auto* st = static_cast<InfileState*>(userdata);
  *ptr = st;
  // Cleared before either failure return, so that InfileRead and InfileEnd find no file after a
  // refusal.
  st->file = nullptr;
  // The match is exact, byte for byte: with "/tmp/a.csv" allowed, "/tmp/./a.csv" is refused. An
  // empty `allowed` refuses every name.
  if (st->allowed.empty() || st->allowed != filename) {
    st->error = fmt::format("LOAD DATA LOCAL INFILE of '{}' is not allowed", filename);
    return 1;
  }
  st->file = std::fopen(filename, "rb");
  if (!st->file) {
    st->error = fmt::format("Cannot open '{}': {}", filename, std::strerror(errno));
    return 1;
  }
  return 0;
}

int InfileRead(void* ptr, char* buf, unsigned int len) {
  auto* st = static_cast<InfileState*>(ptr);
  if (!st->file) return -1;
  size_t n = std::fread(buf, 1, len, st->file);
  // A count of 0 means the end of the file or an error, and only ferror tells them apart. Bytes
  // read before an error are handed over first.
  if (n == 0 && std::ferror(st->file)) {
    st->error = "Read error on the local file";
    return -1;
  }
  return static_cast<int>(n);
}

void InfileEnd(void* ptr) {
  auto* st = static_cast<InfileState*>(ptr);
  if (st && st->file) {
    std::fclose(st->file);
    st->file = nullptr;
  }
}

int InfileError(void* ptr, char* buf, unsigned int len) {
  auto* st = static_cast<InfileState*>(ptr);
  std::snprintf(buf, len, "%s", st ? st->error.c_str() : "LOAD DATA LOCAL INFILE is not allowed");
  return 2000;
}

}  // namespace

// `state` comes back as InfileInit's userdata, which passes it on as the other callbacks' ptr.
void SetInfileHandler(MYSQL* link, InfileState* state) {
  mysql_set_local_infile_handler(link, InfileInit, InfileRead, InfileEnd, InfileError, state);
}

}  // namespace brevanth::dbdetail
