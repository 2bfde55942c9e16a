#include "platform/db/logintrace.h"

#include <sys/socket.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include <fmt/core.h>

#include "platform/visibleline.h"

// The client library's read and write trace, the hook of its trace plugin:
// exported, though no header of the library declares it. Mode 0 is a read.
extern "C" {
typedef void (*PvioHook)(int mode, MYSQL* mysql, const unsigned char* buffer, size_t length);
int ma_pvio_register_callback(my_bool add, PvioHook callback);

// The hook runs inside the library's C frames, so nothing may leave it.
static void brevanth_login_trace_read(int mode, MYSQL* mysql, const unsigned char* buffer, size_t length) noexcept {
  if (mode != 0) return;  // a write
  if (brevanth::dbdetail::LoginTrace* trace = brevanth::dbdetail::LoginTrace::Current())
    trace->Read(mysql, buffer, length);
}
}

namespace brevanth::dbdetail {

namespace {

// A login's replies are a few hundred bytes.
constexpr size_t kMost = 64 * 1024;

// The server's first packet as the client library reads it: the length its
// header gives, of what came.
struct Greeting {
  std::string_view payload;
  size_t announced = 0;  // the header's length
  bool seen = false;
};

Greeting FirstPacket(const std::string& read) {
  Greeting g;
  if (read.size() < 4) return g;
  const auto byte = [&read](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(read[i])); };
  g.seen = true;
  g.announced = byte(0) | byte(1) << 8 | byte(2) << 16;
  g.payload = std::string_view(read).substr(4, g.announced);
  return g;
}

// More than any greeting holds: a first packet that announces this much is
// no database server's. A text banner's first letters, read as a header,
// announce megabytes.
constexpr size_t kMostGreeting = 64 * 1024;

// What of a program's first bytes a message shows.
constexpr size_t kShown = 64;

thread_local LoginTrace* current = nullptr;

// The library keeps its hooks in a list it reads on every link's reads and
// changes without a lock, so the hook goes in once, before the program's
// first link connects, and stays for the process's life: taking it out
// would change the list under the reads of the links still open.
bool HookInstalled() {
  static std::once_flag once;
  static bool installed = false;
  std::call_once(once, [] { installed = ma_pvio_register_callback(1, &brevanth_login_trace_read) == 0; });
  return installed;
}

}  // namespace

LoginTrace::LoginTrace(MYSQL* link) : link_(link), outer_(current) {
  if (HookInstalled()) current = this;
}

LoginTrace::~LoginTrace() {
  if (current == this) current = outer_;
}

LoginTrace* LoginTrace::Current() noexcept { return current; }

void LoginTrace::Read(MYSQL* mysql, const unsigned char* buffer, size_t length) noexcept {
  // A failed read comes as -1.
  if (mysql != link_ || !whole_ || length == 0 || length > kMost - std::min(kMost, read_.size())) return;
  try {
    read_.append(reinterpret_cast<const char*>(buffer), length);
  } catch (...) {
    // Out of memory: what was kept no longer ends where the server's last
    // packet does, so it names no method.
    whole_ = false;
    read_.clear();
    return;
  }
  // The client library would wait for the megabytes the header announces
  // until the time-out, and the server side (a mail or SSH server waiting
  // for the client to speak first) may never send or close: the link is cut
  // under it, so that its next read ends at once. Nothing of the login has
  // been sent yet. Should the cut fail, the login ends at the time-out, and
  // its failure is still said as this one.
  if (const Greeting g = FirstPacket(read_); !cut_ && g.seen && g.announced >= kMostGreeting) {
    cut_ = true;
    if (const my_socket fd = mysql_get_socket(mysql); fd != MARIADB_INVALID_SOCKET) ::shutdown(fd, SHUT_RDWR);
  }
}

namespace {

// The fixed fields after the server's version: the connection's number (4),
// the scramble's first part (8), a filler byte and the capabilities' lower
// half (2).
constexpr size_t kFixed = 4 + 8 + 1 + 2;
// After those, in a greeting of MySQL 4.1's protocol: the character set,
// the status (2), the capabilities' upper half (2), the scramble's length
// and ten reserved bytes, then the scramble's second part (12) and its end.
constexpr size_t kFixed41 = 1 + 2 + 2 + 1 + 10 + 12 + 1;

// Whether the capabilities of a greeting whose version ends at `versionend`
// and which holds its fixed fields name MySQL 4.1's protocol.
bool Speaks41(std::string_view greeting, size_t versionend) {
  return static_cast<unsigned char>(greeting[versionend + 15]) & 0x80;  // 0x8000, secure connection
}

}  // namespace

std::string LoginTrace::GreetingFault() const {
  const Greeting g = FirstPacket(read_);
  if (!g.seen) return "";
  const std::string_view p = g.payload;
  if (p.size() < g.announced) return fmt::format("its header gives {} bytes, and {} came", g.announced, p.size());
  if (p.empty()) return "it is empty";
  if (static_cast<unsigned char>(p[0]) == 0xFF) return "";  // the server's refusal, in its own words
  const size_t versionend = p.find('\0', 1);
  if (versionend == std::string_view::npos) return "it ends inside the server's version";
  const size_t after = p.size() - versionend - 1;
  if (after < kFixed)
    return fmt::format(
        "it ends {} bytes after the server's version, where the connection's number, the scramble "
        "and the capabilities take {}",
        after, kFixed);
  if (Speaks41(p, versionend) && after < kFixed + kFixed41)
    return fmt::format(
        "it ends {} bytes after the server's version, where MySQL 4.1's protocol, which its "
        "capabilities name, takes {}",
        after, kFixed + kFixed41);
  return "";
}

std::string LoginTrace::NoServer() const {
  const Greeting g = FirstPacket(read_);
  if (!g.seen || g.announced < kMostGreeting) return "";
  const bool all = read_.size() <= kShown;
  return fmt::format("its first {}bytes, \"{}\"{}, read as a greeting's header, announce {} bytes, where a greeting "
                     "takes a few hundred",
                     all ? "" : fmt::format("{} ", kShown), VisibleLine(std::string_view(read_).substr(0, kShown)),
                     all ? "" : " and more", g.announced);
}

std::string LoginTrace::ServerVersion() const {
  const Greeting g = FirstPacket(read_);
  if (!g.seen || !GreetingFault().empty() || static_cast<unsigned char>(g.payload[0]) == 0xFF) return "";
  return std::string(g.payload.substr(1, g.payload.find('\0', 1) - 1));
}

bool LoginTrace::GreetingIsOld() const {
  const Greeting g = FirstPacket(read_);
  if (!g.seen || !GreetingFault().empty() || static_cast<unsigned char>(g.payload[0]) == 0xFF) return false;
  return !Speaks41(g.payload, g.payload.find('\0', 1));
}

std::string LoginTrace::SwitchedTo() const {
  std::string method;
  const auto byte = [this](size_t i) { return static_cast<unsigned char>(read_[i]); };
  for (size_t at = 0; at + 4 < read_.size();) {
    const size_t length = byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16;
    const size_t end = std::min(read_.size(), at + 4 + length);
    // A switch: 0xFE, then the method's name and its data; the bare 0xFE
    // of a server older than the methods by name asks for MySQL 3.23's.
    if (byte(at + 3) != 0 && length >= 1 && byte(at + 4) == 0xFE) {
      const std::string_view rest(read_.data() + at + 5, end - at - 5);
      const std::string_view name = rest.substr(0, rest.find('\0'));
      const bool plain = !name.empty() && name.size() <= 64 &&
                         name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-.") ==
                             std::string_view::npos;
      method = length == 1 ? "mysql_old_password" : plain ? std::string(name) : std::string();
    }
    at += 4 + length;
  }
  return method;
}

}  // namespace brevanth::dbdetail
