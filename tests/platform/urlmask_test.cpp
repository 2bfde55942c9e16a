#include "platform/urlmask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevanth {
namespace {

// Each way a laboratory may write an account into an address, and the
// addresses that hold none and must show as written.
TEST(UrlMask, EveryFormOfAnAccountIsMaskedAndNothingElse) {
  struct Case {
    std::string url;
    std::string shown;
    bool password;  // in the user information
  } cases[] = {
      {"https://lab:s3cret@erp.example/ws/", "https://lab:***@erp.example/ws/", true},
      {"lab:s3cret@erp.example/ws/", "lab:***@erp.example/ws/", true},
      {"https:/lab:s3cret@erp.example/ws/", "https:/lab:***@erp.example/ws/", true},
      {"https:///lab:s3cret@erp.example/ws/", "https:///lab:***@erp.example/ws/", true},
      {"http:lab:s3cret@erp.example/ws/", "http:lab:***@erp.example/ws/", true},
      {"https:\\\\lab:s3cret@erp.example\\ws\\", "https:\\\\lab:***@erp.example\\ws\\", true},
      {"https://DOM\\lab:s3cret@erp.example/ws/", "https://DOM\\lab:***@erp.example/ws/", true},
      {"https://lab:s3/cret@erp.example/ws/", "https://lab:***@erp.example/ws/", true},
      {"https://lab:s3?cret@erp.example/ws/", "https://lab:***@erp.example/ws/", true},
      {"https://lab:s3#cret@erp.example/ws/", "https://lab:***@erp.example/ws/", true},
      {"https://lab:s3/c@ret@erp.example/ws/a@b", "https://lab:***@erp.example/ws/a@b", true},
      {"https://lab:s3:cret@erp.example/", "https://lab:***@erp.example/", true},
      {"https://lab%3As3cret@erp.example/ws/", "https://lab%3A***@erp.example/ws/", true},
      {"https://%6C%61%62%3a%73%33@erp.example/", "https://%6C%61%62%3a***@erp.example/", true},
      {"https://lab@example.com:s3cret@erp.example/", "https://lab@example.com:***@erp.example/", true},
      {"https://lab:@erp.example/", "https://lab:***@erp.example/", true},
      {"https://lab:s3cret@[::1]:8443/ws/", "https://lab:***@[::1]:8443/ws/", true},
      {"smtps://mailer:s3cret@mail.example:465", "smtps://mailer:***@mail.example:465", true},
      {"mailer:s3cret@mail.example", "mailer:***@mail.example", true},
      // Secrets in the query or the fragment.
      {"https://erp.example/ws/?user=lab&password=s3cret", "https://erp.example/ws/?user=lab&password=***", false},
      {"https://erp.example/ws?User=lab&PWD=s3cret&x=1", "https://erp.example/ws?User=lab&PWD=***&x=1", false},
      {"https://erp.example/ws?user=lab;Passwd=s3cret", "https://erp.example/ws?user=lab;Passwd=***", false},
      {"https://erp.example/ws?pass=a&wsPass=b&api_key=c&KEY=d&secret=e&pin=f",
       "https://erp.example/ws?pass=***&wsPass=***&api_key=***&KEY=***&secret=***&pin=***", false},
      {"https://erp.example/ws#access_token=s3cret&sig=x", "https://erp.example/ws#access_token=***&sig=***", false},
      {"lab:s3cret@erp.example/ws?password=s3cret#token=s3cret", "lab:***@erp.example/ws?password=***#token=***",
       true},
      {"https://lab:s3?cret@erp.example/ws?token=s3cret", "https://lab:***@erp.example/ws?token=***", true},
      // Nothing to hide.
      {"", "", false},
      {"https://erp.example/ws/Page/SalesOrderImport", "https://erp.example/ws/Page/SalesOrderImport", false},
      {"http://host/a@b", "http://host/a@b", false},
      {"https://erp.example:8443/files/a@b.txt", "https://erp.example:8443/files/a@b.txt", false},
      {"https://erp.example/users/lab:x@y", "https://erp.example/users/lab:x@y", false},
      {"https://erp.example/ws?email=lab@example.com", "https://erp.example/ws?email=lab@example.com", false},
      {"http://user@host/", "http://user@host/", false},
      {"https://[::1]:8443/ws/", "https://[::1]:8443/ws/", false},
      {"https://[fe80::1%25eth0]/a@b", "https://[fe80::1%25eth0]/a@b", false},
      {"erp.example:8443", "erp.example:8443", false},
      {"mail.example.com", "mail.example.com", false},
      {"/var/lib/files/a@b.txt", "/var/lib/files/a@b.txt", false},
      {"https://erp.example/ws?keyword=frames&password=", "https://erp.example/ws?keyword=frames&password=", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskUrlCredentials(c.url), c.shown) << c.url;
    EXPECT_EQ(UrlHoldsPassword(c.url), c.password) << c.url;
  }
}

// A user name alone is an account too: a transfer sends it as basic
// authentication. An "@" past the authority is none.
TEST(UrlMask, AUserNameAloneIsAnAccount) {
  struct Case {
    std::string url;
    bool account;
  } cases[] = {
      {"http://TOKEN@host/", true},
      {"TOKEN@host/ws/", true},
      {"http:/TOKEN@host/", true},
      {"https://DOM\\lab@host/", true},
      {"https://lab:s3cret@host/", true},
      {"http://host/a@b", false},
      {"https://erp.example/ws?email=lab@example.com", false},
      {"https://host:8443/files/a@b.txt", false},
      {"mail.example.com", false},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlHoldsAccount(c.url), c.account) << c.url;
}

// A library's message shows each address it quotes masked, however the
// password holds quotes or blanks, and the rest of the text as written.
TEST(UrlMask, AddressesQuotedInAFreeTextAreMasked) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Unsupported proxy syntax in 'lab:s3cret@127.0.0.1:abc'", "Unsupported proxy syntax in 'lab:***@127.0.0.1:abc'"},
      {"Couldn't resolve proxy name (Unsupported proxy syntax in 'lab:s3'cret@[::1')",
       "Couldn't resolve proxy name (Unsupported proxy syntax in 'lab:***@[::1')"},
      {"Unsupported proxy syntax in 'lab:s3' cret@h'.", "Unsupported proxy syntax in 'lab:***@h'."},
      {"Unsupported proxy syntax in 'lab:s3 'cret@h'", "Unsupported proxy syntax in 'lab:***@h'"},
      {"Unsupported proxy scheme for \"ftp://lab:s3\"cret@h\"", "Unsupported proxy scheme for \"ftp://lab:***@h\""},
      {"from 'a' to 'lab:s3cret@h/x?token=t'", "from 'a' to 'lab:***@h/x?token=***'"},
      {"to 'lab:s3cret@h', then (\"u:p@k\")", "to 'lab:***@h', then (\"u:***@k\")"},
      // Cut short before the closing quote.
      {"Unsupported proxy syntax in 'lab:s3cret@some.long.host.na", "Unsupported proxy syntax in 'lab:***@some.long.host.na"},
      // Nothing to hide.
      {"Couldn't connect to server", "Couldn't connect to server"},
      {"Could not resolve proxy: lab.example", "Could not resolve proxy: lab.example"},
      {"Protocol \"gopher\" not supported", "Protocol \"gopher\" not supported"},
      {"it's 'x'", "it's 'x'"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskTextCredentials(c.text), c.shown) << c.text;
}

// The password an address holds, as written there.
TEST(UrlMask, ThePasswordOfAnAddressAsWritten) {
  struct Case {
    std::string url;
    std::string password;
  } cases[] = {
      {"https://lab:s3cret@erp.example/ws/", "s3cret"},
      {"lab:Pw5' 'x@127.0.0.1:abc", "Pw5' 'x"},
      {"lab:Pw5', 'x@127.0.0.1:abc", "Pw5', 'x"},
      {"https://lab:s3/c@ret@erp.example/ws/a@b", "s3/c@ret"},
      {"https://lab%3As3%27cret@erp.example/", "s3%27cret"},
      {"https://lab:@erp.example/", ""},
      {"http://user@host/", ""},
      {"https://erp.example/ws?password=s3cret", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UrlPassword(c.url), c.password) << c.url;
}

// A password the program gave out is taken out of a library's words in
// every form it may stand there, whatever the text around it, and the
// addresses quoted in them are masked as well.
TEST(UrlMask, GivenPasswordsAreMaskedInEveryForm) {
  struct Case {
    std::string text;
    std::vector<std::string> secrets;
    std::string shown;
  } cases[] = {
      // Quotes and blanks in the password split what reads as quoted.
      {"Unsupported proxy syntax in 'lab:Pw5' 'x@127.0.0.1:abc'", {"Pw5' 'x"},
       "Unsupported proxy syntax in 'lab:***@127.0.0.1:abc'"},
      {"Unsupported proxy syntax in 'lab:Pw5', 'x@127.0.0.1:abc'", {"Pw5', 'x"},
       "Unsupported proxy syntax in 'lab:***@127.0.0.1:abc'"},
      {"Unsupported proxy syntax in \"lab:Pw5\" \"x@h\"", {"Pw5\" \"x"}, "Unsupported proxy syntax in \"lab:***@h\""},
      {"proxy lab:Pw5 x@h refused", {"Pw5 x"}, "proxy lab:***@h refused"},
      // Percent-encoded, wholly or in part, in either case, "+" for a blank.
      {"in 'lab:Pw5%27%20%27x@h:abc'", {"Pw5' 'x"}, "in 'lab:***@h:abc'"},
      {"in 'lab:%50%77%35%27+%27%78@h:abc'", {"Pw5' 'x"}, "in 'lab:***@h:abc'"},
      {"in 'lab:Pw5%2c%20x@h:abc'", {"Pw5, x"}, "in 'lab:***@h:abc'"},
      // Written percent-encoded in an address: as written and decoded.
      {"in 'lab:Pw5%27x@h:abc'", {"Pw5%27x"}, "in 'lab:***@h:abc'"},
      {"password Pw5'x refused", {"Pw5%27x"}, "password *** refused"},
      {"in 'lab:Pw5%2527x@h:abc'", {"Pw5%27x"}, "in 'lab:***@h:abc'"},
      // Alone, twice, and beside another secret.
      {"Pw5ecret", {"Pw5ecret"}, "***"},
      {"a Pw5ecret b Pw5ecret c", {"Pw5ecret"}, "a *** b *** c"},
      {"user tok3n pass Pw5ecret", {"Pw5ecret", "", "tok3n"}, "user *** pass ***"},
      // The address masked without help where no password matches.
      {"Unsupported proxy syntax in 'lab:other@h:abc'", {"Pw5ecret"}, "Unsupported proxy syntax in 'lab:***@h:abc'"},
      // Nothing to hide.
      {"Couldn't connect to server", {"Pw5ecret"}, "Couldn't connect to server"},
      {"Couldn't connect to server", {""}, "Couldn't connect to server"},
      {"Pw5ecre", {"Pw5ecret"}, "Pw5ecre"},
      {"", {"Pw5ecret"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskGivenSecrets(c.text, c.secrets), c.shown) << c.text;
}

}  // namespace
}  // namespace brevanth
