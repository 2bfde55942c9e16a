#include "foundation/urldownload.h"

#include <filesystem>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "platform/inifile.h"
#include "platform/paths.h"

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

HttpDownloadOptions urldownloadoptions() {
  HttpDownloadOptions options;
  static_cast<HttpOptions&>(options) = installationhttpoptions(true);
  options.readtimeoutms = 5000;
  options.filelimitbytes = HttpOptions::kReplyLimitBytes;
  options.totaltimeoutms = HttpOptions().readtimeoutms;
  return options;
}

HttpDownloadResult urlgetfile(std::string_view url, const std::string& target, StringList* log) {
  return HttpGetFile(url, target, urldownloadoptions(), log);
}

}  // namespace brevanth
