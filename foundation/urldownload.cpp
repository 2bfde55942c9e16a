#include "foundation/urldownload.h"

#include <filesystem>

#include "foundation/cipher.h"
#include "foundation/conversions.h"
#include "foundation/folders.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace brevanth {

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

HttpDownloadResult urlgetfile(std::string_view url, const std::string& target, StringList* log) {
  HttpDownloadOptions options;
  if (auto file = FindNoCase(getlocalfolder(), "ProxySettings.ini")) {
    options.proxy = readproxysettings(file->string());
  }
  return HttpGetFile(url, target, options, log);
}

}  // namespace brevanth
