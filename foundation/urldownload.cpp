/*
 * Builds the settings for fetching a URL into a file and runs the transfer. urldownloadoptions
 * starts from the installation's CA file and proxy, then adds time-outs and the size bound, and
 * urlgetfile passes the result to HttpGetFile. Options are built anew for each download, so a
 * changed CA setting or proxy file counts from the next one.
 */
#include "foundation/urldownload.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <fmt/core.h>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "foundation/notices.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/visibleline.h"

namespace brevanth {

namespace {

std::string& trustedcafile() {
  static std::string file;
  return file;
}

}  // namespace

HttpProxy readproxysettings(const std::string& filename) {
  HttpProxy proxy;
  TIniFile ini(filename);
  proxy.host = trimstr(ini.ReadString("PROXY", "HOST", ""));
  // Without a host the remaining keys are not read, and the proxy keeps its default port and
  // credentials.
  if (proxy.host.empty()) return proxy;
  proxy.port = ini.ReadInteger("PROXY", "PORT", 3128);
  proxy.user = trimstr(ini.ReadString("PROXY", "USER", ""));
  proxy.password = trimstr(decryptfromhex(ini.ReadString("PROXY", "PASS", "")));
  return proxy;
}

void sethttptrustedcafile(std::string_view pemfile) { trustedcafile() = std::string(pemfile); }

const std::string& httptrustedcafile() { return trustedcafile(); }

HttpOptions installationhttpoptions(bool withproxy) {
  HttpOptions options;
  options.cafile = trustedcafile();
  if (withproxy) {
    if (auto file = FindNoCase(getlocalfolder(), "ProxySettings.ini")) {
      options.proxy = readproxysettings(file->string());
    }
  }
  return options;
}

void applydownloadlimit(HttpDownloadOptions& options) {
  constexpr int64_t kMostMiB = int64_t{1} << 20;
  // The default goes in first, so the early return for an unset or empty variable leaves a
  // complete bound and note.
  options.filelimitbytes = HttpOptions::kReplyLimitBytes;
  options.filelimitnote = std::string(kDownloadLimitSetting) + " sets another";
  const char* value = std::getenv(kDownloadLimitSetting);
  if (!value || !*value) return;
  const std::string_view text(value);
  int64_t mib = 0;
  // Eight digits reach at most 99999999, so mib cannot overflow before the range check. Longer
  // text is refused even when it is only zero-padded, as 000000064 is.
  bool digits = text.size() <= 8;
  for (const char c : text) {
    if (c < '0' || c > '9') digits = false;
    if (digits) mib = mib * 10 + (c - '0');
  }
  if (digits && mib >= 1 && mib <= kMostMiB) {
    // Shifting by 20 turns MiB into bytes: 100 becomes 104857600.
    options.filelimitbytes = mib << 20;
    options.filelimitnote = fmt::format("set by {}", kDownloadLimitSetting);
    return;
  }
  options.filelimitnote = fmt::format("{}={} is no number of MiB from 1 to {}: the default stands", kDownloadLimitSetting,
                                      VisibleLine(text), kMostMiB);
  // Told at the first download that meets it, not only once one passes the
  // default: a lab that set it meant another bound. Once for each value.
  static std::mutex mutex;
  static std::string told;
  {
    // The lock covers only the compare and store; it is released before tellnotice runs.
    std::lock_guard<std::mutex> lock(mutex);
    if (told == text) return;
    told = text;
  }
  tellnotice(fmt::format("{} ({} MiB)", options.filelimitnote, HttpOptions::kReplyLimitBytes >> 20));
}

HttpDownloadOptions urldownloadoptions() {
  HttpDownloadOptions options;
  // This assigns the whole base part, read time-out included, so the 5000 ms must be set after it.
  static_cast<HttpOptions&>(options) = installationhttpoptions(true);
  options.readtimeoutms = 5000;
  applydownloadlimit(options);
  options.totaltimeoutms = HttpOptions().readtimeoutms;
  return options;
}

HttpDownloadResult urlgetfile(std::string_view url, const std::string& target, StringList* log) {
  return HttpGetFile(url, target, urldownloadoptions(), log);
}

}  // namespace brevanth
