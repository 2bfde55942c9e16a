/*
 * Keeps one process-wide parameter list and searches it by name, ignoring case. The list sits in a
 * static slot, filled by a setter or, when read while still unset, from the kernel's record of the
 * command line. A lookup walks the whole list, so a later value replaces an earlier one.
 */
#include "foundation/cmdline.h"

#include <optional>

#include "foundation/conversions.h"
#include "platform/atomicfile.h"

namespace brevanth {
namespace {

std::optional<std::vector<std::string>>& paramslot() {
  static std::optional<std::vector<std::string>> slot;
  return slot;
}

std::vector<std::string> readownparams() {
  std::vector<std::string> out;
  std::string bytes;
  // The kernel ends each argument with a NUL byte, so "prog\0A=1\0" gives just "A=1". An
  // unreadable file gives an empty list.
  if (!ReadFileBytes("/proc/self/cmdline", bytes)) return out;
  size_t start = 0;
  bool first = true;
  while (start < bytes.size()) {
    size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    if (!first) out.emplace_back(bytes.substr(start, end - start));
    first = false;
    start = end + 1;
  }
  return out;
}

}  // namespace

void setcmdlineparams(std::vector<std::string> params) { paramslot() = std::move(params); }

void setcmdlineparams(int argc, const char* const* argv) {
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
  setcmdlineparams(std::move(params));
}

const std::vector<std::string>& cmdlineparams() {
  auto& slot = paramslot();
  // The optional tells "not set yet" from "set to no parameters", so an empty list that was set is
  // kept.
  if (!slot) slot = readownparams();
  return *slot;
}

bool findcmdlineparam(std::string_view name, std::string& value) {
  const std::string upname = uppercasestr(name);
  value.clear();
  bool found = false;
  for (const std::string& param : cmdlineparams()) {
    const std::string up = uppercasestr(param);
    // A bare NAME counts as found but leaves the value alone: "A=1 A" still gives "1".
    if (up == upname) {
      found = true;
      continue;
    }
    const size_t eq = param.find('=');
    if (eq == std::string::npos) continue;
    // Upper-casing may change byte lengths outside ASCII, so compare the name
    // part of the parameter on its own.
    const std::string upto = uppercasestr(std::string_view(param).substr(0, eq + 1));
    const std::string before = uppercasestr(std::string_view(param).substr(0, eq));
    if (upto == upname || before == upname) {
      value = trimstr(std::string_view(param).substr(eq + 1));
      found = true;
    }
  }
  return found;
}

bool cmdlineparampresent(std::string_view name) {
  std::string value;
  return findcmdlineparam(name, value);
}

}  // namespace brevanth
