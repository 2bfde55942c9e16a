// TQVRPost: the family's HTTP client. It downloads a URL into a file,
// uploads a file as a multipart form, posts raw files and plain forms,
// opens a URL to read its reply and headers, hashes files with MD5, and
// keeps a dated log per day of the month.
//
// One client serves one caller and holds no global state. Each request
// first applies "ProxySettings.ini" of the local data folder when that file
// exists; the proxy then stays for later requests of the client. Transfers
// are platform/httprequest.h's and platform/httpdownload.h's (TLS 1.2 or
// later with certificate checks and the installation's trusted authorities,
// time-outs on every request). The account of setusername goes only to an
// https address. Form fields and files added stay for later posts of the
// same client.
//
// GetFile, PostFile, PostNoFile, OpenURL and NetCheck never raise: they
// report through their result, pErrstr, ResponseText and the log. PostRaw
// and PostXML throw EQVRPostError. A reply of status 400 or above counts as
// a failed request; for GetFile so does every reply but a whole 200. Log
// lines carry the local date and time; no password is logged. The log is
// written to "QVRPost/<dd>.qvrpost.log" under the local data folder at
// Savelog and when the client is freed; a day's file more than a day old is
// started afresh, so each restarts after a month.
//
// NetCheck without an address opens BREVANTH_NETCHECK_URL; without that
// setting it fails, naming it.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/httpoptions.h"
#include "platform/httprequest.h"

namespace brevanth {

// What a progress bar driven by the transfers shows (there is no window to
// draw it in).
struct TQVRProgressBar {
  int64_t Max = 0;
  int64_t Position = 0;
  bool Smooth = false;
};

class EQVRPostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TQVRPost {
 public:
  // With a progress bar of its own, freed with the client.
  TQVRPost();
  // Drives `AProgressBar` (not owned; null for none).
  explicit TQVRPost(TQVRProgressBar* AProgressBar);
  // Writes the pending log.
  ~TQVRPost();
  TQVRPost(const TQVRPost&) = delete;
  TQVRPost& operator=(const TQVRPost&) = delete;

  static std::unique_ptr<TQVRPost> Create();
  static std::unique_ptr<TQVRPost> Create(TQVRProgressBar* AProgressBar);
  static void Free(std::unique_ptr<TQVRPost>& client) { client.reset(); }

  void WorkBegin(int64_t AWorkCountMax);
  void Working(int64_t AWorkCount);
  void WorkEnd();

  void setusername(const std::string& aUsername, const std::string& aPassword);
  void SetSite(const std::string& aWebsite) { pWebsite = aWebsite; }
  void SetName(const std::string& aName) { pName = aName; }
  void AddExtraField(const std::string& aName, const std::string& aValue);

  // True when the site answered 200.
  bool PostFile(const std::string& aFilename, const std::string& aCustomer);
  bool PostFile(const std::string& aFilename);
  bool PostNoFile();
  // The reply body of the file's bytes posted with the content type.
  std::string PostRaw(const std::string& aTargetURL, const std::string& aFileName,
                      const std::string& aContentType);
  std::string PostXML(const std::string& aTargetURL, const std::string& aFileName);
  // True after a whole 200 reply; false after any failure, for a 200 reply
  // without (or with another) content length, and for any other status (a
  // 204 or 304 without a body, a 206 with a part, a redirect without an
  // address to follow), whose status line pErrstr names (its body is never
  // read). A body sent in a content encoding is written decoded; one that
  // cannot be decoded fails, naming its encoding, and one that passes the
  // download bound once decoded (foundation/urldownload.h,
  // applydownloadlimit) fails as it passes, naming the bound. Every failure keeps the old file but one: a 200
  // reply whose transfer completed without a content length to confirm it
  // (or with another) replaces the old file, and answers false.
  bool GetFile(std::string_view aSourceURL, const std::string& aFileName);
  // True when the address answered 200 with a whole reply; ReplyStr,
  // ResponseCode, ResponseText and Headers (each ":" as "=") hold the
  // reply. A reply cut short, not whole within the read time-out or past
  // the reply limit is false, pErrstr saying why.
  bool OpenURL(const std::string& aURL);
  bool NetCheck(const std::string& aURL);

  // Upper-case hexadecimal MD5 of the file's bytes; "No File" when missing.
  static std::string HashFile(const std::string& aFileName);
  // Writes HashFile of the file into the same name with ".md5".
  void md5File(const std::string& aFilename);
  static bool CompareFiles(const std::string& aSource, const std::string& aTarget);

  void Savelog() { WriteLogFile(); }
  std::string ReportError() const { return pErrstr; }
  std::string ProxyINI() const { return pProxyIni; }
  void setProxyINI(const std::string& aFileName);

  std::string pUsername;
  std::string pPassword;  // memory only; never logged
  std::string pWebsite;
  std::string pLogname;
  std::string pName = "file";
  StringList pLogList;
  bool pHasNoProgressBar = false;
  TQVRProgressBar* pProgressBar = nullptr;
  std::string pErrstr;
  std::string pProxyIni;
  bool pHttpIOSSLSet = false;
  std::vector<HttpFormPart> pParams;
  int ResponseCode = 0;
  std::string ResponseText;
  StringList Headers;
  std::string ReplyStr;
  std::string ErrorStr;
  // The read time-out of every request but GetFile, which waits 5000 ms.
  long ReadTimeoutMs = 60000;

 private:
  void AddLogLine(const std::string& text);
  void WriteLogFile();
  // Applies a proxy settings file; the lines "Proxy Info:", host, port and
  // user are logged when `logit`.
  void applyproxyfile(const std::string& aFileName, bool logit);
  void applylocalproxy(bool logit);
  void logtls(const std::string& url);
  HttpOptions options() const;
  // Sends with the progress bar driven.
  HttpReply send(HttpRequest& request);
  // Posts the form to the site; false, logged, when the post failed (the
  // file, when given, named in the log). The reply's status and text kept.
  bool postform(const std::string* filename);

  std::unique_ptr<TQVRProgressBar> ownbar_;
  HttpProxy proxy_;
};

}  // namespace brevanth
