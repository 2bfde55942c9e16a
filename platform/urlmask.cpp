#include "platform/urlmask.h"

#include <algorithm>

#include "platform/asciicase.h"

namespace brevanth {
namespace {

constexpr std::string_view kMask = "***";
constexpr size_t npos = std::string_view::npos;

// Schemes that may stand without slashes ("http:lab:pw@host"); any other
// name before a ':' not followed by a slash is taken for a user name.
bool slashlessscheme(std::string_view scheme) {
  for (std::string_view known : {"http", "https", "ftp", "ftps", "smtp", "smtps", "ws", "wss"})
    if (asciiequalnocase(scheme, known)) return true;
  return false;
}

// Where the authority begins: behind the scheme and its slashes (forward or
// back, any number), or at the start when there is no scheme.
size_t authoritystart(std::string_view url) {
  size_t i = 0;
  if (url.empty() || !asciiletter(url[0])) return 0;
  while (i < url.size() &&
         (asciiletter(url[i]) || asciidigit(url[i]) || url[i] == '+' || url[i] == '-' || url[i] == '.'))
    ++i;
  if (i == url.size() || url[i] != ':') return 0;
  const size_t slashes = url.find_first_not_of("/\\", i + 1);
  if (slashes == npos) return url.size();
  if (slashes > i + 1 || slashlessscheme(url.substr(0, i))) return slashes;
  return 0;
}

bool portnumber(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!asciidigit(c)) return false;
  return true;
}

struct UserInfo {
  size_t begin = npos;  // npos: none
  size_t at = npos;     // the "@" that ends it
};

UserInfo finduserinfo(std::string_view url) {
  const size_t start = authoritystart(url);
  // Backslashes stay inside: "DOMAIN\user" is an account, not a path.
  const size_t end = url.find_first_of("/?#", start);
  const std::string_view authority = url.substr(start, end == npos ? npos : end - start);
  const size_t at = authority.rfind('@');
  if (at != npos) return {start, start + at};
  // No "@" before the first "/", "?" or "#": one of them may stand in the
  // password, when what comes before it reads "name:text" and the text is
  // no port number.
  const size_t colon = authority.find(':');
  if (end == npos || colon == npos || authority.front() == '[' || portnumber(authority.substr(colon + 1)))
    return {};
  const size_t first = url.find('@', end);
  if (first == npos) return {};
  const size_t hostend = url.find_first_of("/?#", first);
  return {start, url.rfind('@', hostend == npos ? npos : hostend - 1)};
}

// Where the password begins inside the user information: behind the first
// ":", or behind a percent-encoded one; npos when there is none.
size_t passwordstart(std::string_view userinfo) {
  const size_t colon = userinfo.find(':');
  if (colon != npos) return colon + 1;
  const size_t encoded = asciifindnocase(userinfo, "%3A");
  return encoded == npos ? npos : encoded + 3;
}

bool secretname(std::string_view name) {
  const std::string folded = asciilowercase(name);
  for (std::string_view part : {"pass", "pwd", "secret", "token", "credential", "signature"})
    if (folded.find(part) != std::string::npos) return true;
  if (folded.size() >= 3 && folded.compare(folded.size() - 3, 3, "key") == 0) return true;
  for (std::string_view whole : {"pw", "pin", "auth", "authorization", "sig"})
    if (folded == whole) return true;
  return false;
}

// The items of the query and the fragment from `from` on, each secret
// item's value masked.
std::string maskitems(std::string_view url, size_t from) {
  std::string out(url.substr(0, from));
  size_t i = from;
  while (i < url.size()) {
    const size_t end = std::min(url.find_first_of("&;#", i + 1), url.size());
    const std::string_view item = url.substr(i, end - i);  // with its leading separator
    const size_t equals = item.find('=');
    if (equals != npos && equals + 1 < item.size() && secretname(item.substr(1, equals - 1))) {
      out.append(item.substr(0, equals + 1));
      out.append(kMask);
    } else {
      out.append(item);
    }
    i = end;
  }
  return out;
}

bool quotemark(char c) { return c == '\'' || c == '"'; }

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool opensquote(std::string_view text, size_t i) {
  if (i + 1 >= text.size() || blank(text[i + 1])) return false;
  if (i == 0) return true;
  const char before = text[i - 1];
  return blank(before) || before == '(' || before == '[' || before == '=';
}

bool closesquote(std::string_view text, size_t i) {
  if (i + 1 == text.size()) return true;
  const char after = text[i + 1];
  return blank(after) || std::string_view(",;:.)]").find(after) != npos;
}

// Where the quoted text opened at `open` ends: its closing quote, or the
// text's end.
size_t quoteend(std::string_view text, size_t open) {
  const char mark = text[open];
  size_t next = open + 1;
  while (next < text.size() && !(text[next] == mark && opensquote(text, next))) ++next;
  size_t last = npos;
  for (size_t i = open + 1; i < next; ++i)
    if (text[i] == mark && closesquote(text, i)) last = i;
  if (last != npos) return last;
  for (size_t i = next; i < text.size(); ++i)
    if (text[i] == mark && closesquote(text, i)) last = i;
  return last == npos ? text.size() : last;
}

int hexvalue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text with each "%XX" read as its byte; a "%" without two hex digits
// stays.
std::string percentdecoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexvalue(text[i + 1]) >= 0 && hexvalue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexvalue(text[i + 1]) * 16 + hexvalue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The length of the longest piece of `text` from `at` that spells `secret`,
// each of its characters as itself, percent-encoded, or "+" for a blank; 0
// when none does. The pieces that spell it so far are followed together, so
// a "%" of the secret may be read either way.
size_t spelledlength(std::string_view text, size_t at, std::string_view secret) {
  std::vector<size_t> ends{at}, next;
  for (const char c : secret) {
    next.clear();
    const auto byte = static_cast<unsigned char>(c);
    for (const size_t p : ends) {
      if (p < text.size() && (text[p] == c || (c == ' ' && text[p] == '+'))) next.push_back(p + 1);
      if (p + 2 < text.size() && text[p] == '%' && hexvalue(text[p + 1]) == byte / 16 &&
          hexvalue(text[p + 2]) == byte % 16)
        next.push_back(p + 3);
    }
    std::sort(next.begin(), next.end());
    next.erase(std::unique(next.begin(), next.end()), next.end());
    if (next.empty()) return 0;
    ends.swap(next);
  }
  return ends.back() - at;
}

}  // namespace

std::string MaskGivenSecrets(std::string_view text, const std::vector<std::string>& secrets) {
  std::vector<std::string> forms;
  for (const std::string& secret : secrets) {
    if (secret.empty()) continue;
    forms.push_back(secret);
    if (std::string decoded = percentdecoded(secret); decoded != secret && !decoded.empty())
      forms.push_back(std::move(decoded));
  }
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t longest = 0;
    for (const std::string& form : forms) longest = std::max(longest, spelledlength(text, i, form));
    if (longest == 0) {
      out += text[i++];
      continue;
    }
    out.append(kMask);
    i += longest;
  }
  return MaskTextCredentials(out);
}

std::string MaskTextCredentials(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (!quotemark(text[i]) || !opensquote(text, i)) {
      out += text[i++];
      continue;
    }
    const size_t end = quoteend(text, i);
    out += text[i];
    out += MaskUrlCredentials(text.substr(i + 1, end - i - 1));
    if (end < text.size()) out += text[end];
    i = end + 1;
  }
  return out;
}

std::string MaskUrlCredentials(std::string_view url) {
  std::string out;
  size_t hoststart = 0;
  const UserInfo info = finduserinfo(url);
  const size_t password =
      info.begin == npos ? npos : passwordstart(url.substr(info.begin, info.at - info.begin));
  if (password == npos) {
    out = url;
    hoststart = info.begin == npos ? authoritystart(url) : info.at + 1;
  } else {
    out.append(url.substr(0, info.begin + password));
    out.append(kMask);
    hoststart = out.size() + 1;
    out.append(url.substr(info.at));
  }
  const size_t items = out.find_first_of("?#", hoststart);
  return items == npos ? out : maskitems(out, items);
}

std::string UrlPassword(std::string_view url) {
  const UserInfo info = finduserinfo(url);
  if (info.begin == npos) return {};
  const std::string_view userinfo = url.substr(info.begin, info.at - info.begin);
  const size_t password = passwordstart(userinfo);
  return password == npos ? std::string() : std::string(userinfo.substr(password));
}

bool UrlHoldsPassword(std::string_view url) {
  const UserInfo info = finduserinfo(url);
  return info.begin != npos && passwordstart(url.substr(info.begin, info.at - info.begin)) != npos;
}

bool UrlHoldsAccount(std::string_view url) { return finduserinfo(url).begin != npos; }

}  // namespace brevanth
