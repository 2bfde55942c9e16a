// Proxy settings that libcurl cannot read whole and repeats in its error
// text ("Unsupported proxy syntax in '...'"), each with a password that
// holds kProxyPasswordMark. Every path that shows a transfer's error must
// show them with the password masked ("lab:***@").
#pragma once

#include <string>
#include <vector>

namespace brevanth::test {

inline constexpr const char* kProxyPasswordMark = "Pw5";

inline const std::vector<std::string>& unreadableproxyforms() {
  static const std::vector<std::string> forms = {
      "lab:Pw5ecret@127.0.0.1:abc",
      "lab:Pw5ecret@127.0.0.1:99999",
      "http://lab:Pw5ecret@127.0.0.1:99999",
      "lab:Pw5ecret@127.0.0.1:3128:9",
      "lab:Pw5ecret@[::1",
      "lab:Pw5@ecret@127.0.0.1",
      "lab:Pw5/ecret@127.0.0.1",
      "lab:Pw5 ecret@127.0.0.1",
      "lab:Pw5'ecret@127.0.0.1:abc",
      "lab:Pw5' ecret@127.0.0.1:abc",
      "lab:Pw5\"ecret@127.0.0.1:abc",
      // Quotes and blanks that split the quoted setting where it is repeated.
      "lab:Pw5' 'ecret@127.0.0.1:abc",
      "lab:Pw5', 'ecret@127.0.0.1:abc",
      "lab:Pw5 ' ecret@127.0.0.1:abc",
      "lab:Pw5'. 'ecret@127.0.0.1:abc",
      "lab:Pw5\" \"ecret@127.0.0.1:abc",
      "lab:Pw5%27%20%27ecret@127.0.0.1:abc",
      "ftp://lab:Pw5ecret@127.0.0.1",
      "socks9://lab:Pw5ecret@127.0.0.1",
  };
  return forms;
}

}  // namespace brevanth::test
