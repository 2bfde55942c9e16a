// The IProcessor client's encoding object and rewritexmlencoding, judged by
// the bytes the loopback service receives; and the log line of an envelope
// whose argument held what XML 1.0 cannot carry.
#include "integrations/web/processorencoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/cmdline.h"
#include "foundation/urldownload.h"
#include "integrations/web/processorintf.h"
#include "integrations/web/simpleprocessorintf.h"
#include "tests/integrations/familyclienttest.h"
#include "tests/platform/xml10.h"
#include "tests/support/testdb.h"

namespace brevanth {
namespace {

using test::FamilyService;

class ProcessorEncoding : public test::FamilyClientTest {
 protected:
  // The encoding is set through a free function, not on a client, so it would outlive the test
  // that set it and change the requests of the next one. An empty name unsets it.
  void TearDown() override {
    std::string error;
    setprocessorxmlencoding("", error);
    FamilyClientTest::TearDown();
  }
  // The body of the last request the service received.
  std::string lastbody() {
    // An empty text stands for no request at all, so back() is never called on an empty list and
    // the comparison in the test fails instead.
    const auto received = service_.server().received();
    return received.empty() ? std::string() : received.back().body;
  }
  // Its content type.
  std::string lastcontenttype() {
    const auto received = service_.server().received();
    return received.empty() ? std::string() : received.back().header("Content-Type");
  }
};

// Builds the expected bytes with SoapEnvelope, so what the tests judge is the effect of the
// encoding, not the envelope's layout. The operation must exist in the interface, since the result
// of find is dereferenced, and it must take one argument.
std::string envelope(const TSoapInterface& intf, const char* operation, const std::string& value) {
  return SoapEnvelope(intf, *intf.find(operation), {value});
}

// The envelope as the writer makes it, its declaration replaced and, when
// `from` is given, that text of it replaced by `to`.
std::string declared(const std::string& made, const std::string& declaration, const std::string& from = "",
                     const std::string& to = "") {
  // Everything after the first "?>" is kept byte for byte. `made` must hold a declaration: npos +
  // 2 would wrap round to 1 and cut off only the first character.
  std::string text = declaration + made.substr(made.find("?>") + 2);
  // Only the first occurrence is replaced, and `from` must occur, as replace throws when given
  // npos.
  if (!from.empty()) text.replace(text.find(from), from.size(), to);
  return text;
}

TEST_F(ProcessorEncoding, TheRequestDeclaresTheEncodingSetAndNothingChangesWhileUnset) {
  const TSoapInterface& full = IProcessorInterface();
  const std::string plain = "user%3Dann";
  // C3 A9 is U+00E9, decimal 233, and E2 82 AC is U+20AC, decimal 8364; these are the numbers in
  // the references expected below.
  const std::string accented = "Caf\xC3\xA9 \xE2\x82\xAC";  // beyond ASCII, sent raw
  const std::string made = envelope(full, "doSendEmail", plain);
  const std::string madeaccented = envelope(full, "doSendEmail", accented);
  // declared() relies on this opening declaration, so the test stops here if the writer makes
  // another.
  ASSERT_EQ(made.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << made;
  struct Case {
    std::string encoding;
    std::string value;
    std::string body;  // what the service receives
  };
  // The letter U+00E9 has a byte of its own in iso-8859-1, yet it is expected as a reference like
  // the euro sign, which has none: the rule is "beyond ASCII", not "missing from the charset".
  // Under UTF-8 the text stays raw, and the name is declared in the letter case it was given.
  const std::vector<Case> cases = {
      {"", plain, made},
      {"", accented, madeaccented},
      {"iso-8859-1", plain, declared(made, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>")},
      {"windows-1252", plain, declared(made, "<?xml version=\"1.0\" encoding=\"windows-1252\"?>")},
      // Under a single-byte declaration the characters beyond ASCII go as
      // references, so the service reads the same text.
      {"iso-8859-1", accented,
       declared(madeaccented, "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", accented, "Caf&#233; &#8364;")},
      {"UTF-8", accented, declared(madeaccented, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>")},
  };
  for (const Case& c : cases) {
    std::string error;
    ASSERT_TRUE(setprocessorxmlencoding(c.encoding, error)) << error;
    auto intf = GetIProcessor(false, service_.url("/soap"), nullptr, error);
    ASSERT_NE(intf, nullptr) << error;
    EXPECT_TRUE(intf->doSendEmail(c.value).ok) << c.encoding;
    EXPECT_EQ(lastbody(), c.body) << c.encoding;
    EXPECT_EQ(test::xml10problem(lastbody()), "") << lastbody();
    // The content type names the charset the declaration names.
    EXPECT_EQ(lastcontenttype(), "text/xml; charset=" + (c.encoding.empty() ? std::string("utf-8") : c.encoding));
  }

  // The simple interface is never rewritten.
  std::string error;
  // The loop ended on UTF-8, under which the raw text stays as it is. With iso-8859-1 a rewrite
  // would change both the declaration and the accented characters, so an untouched envelope proves
  // something.
  ASSERT_TRUE(setprocessorxmlencoding("iso-8859-1", error)) << error;
  auto simple = GetISimple_Processor(false, service_.url("/simple"), nullptr, error);
  ASSERT_NE(simple, nullptr) << error;
  EXPECT_TRUE(simple->doUploadtracefile(accented).ok);
  EXPECT_EQ(lastbody(), envelope(ISimple_ProcessorInterface(), "doUploadtracefile", accented));
}

TEST_F(ProcessorEncoding, OnlyAnEncodingThatKeepsTheRequestWellFormedIsTaken) {
  std::string error;
  // An accepted name comes first, so that each refusal can be seen to leave the earlier setting in
  // force.
  ASSERT_TRUE(setprocessorxmlencoding("iso-8859-1", error)) << error;
  // A quote or a blank would spoil the declaration, and an XML encoding name must begin with a
  // letter, which rules out "1252". UTF-16, UTF-32LE and IBM037 do not write ASCII text as ASCII
  // bytes. SJIS and MS_KANJI are other names for Shift_JIS and are refused with it.
  for (const std::string& refused :
       {std::string("utf-8\"?><x"), std::string("iso 8859-1"), std::string(" iso-8859-1"), std::string("UTF-16"),
        std::string("UTF-32LE"), std::string("IBM037"), std::string("no-such-encoding"), std::string("1252"),
        std::string("Shift_JIS"), std::string("SJIS"), std::string("MS_KANJI")}) {
    error.clear();
    EXPECT_FALSE(setprocessorxmlencoding(refused, error)) << refused;
    EXPECT_NE(error.find("\"" + refused + "\""), std::string::npos) << error;
    EXPECT_EQ(processorxmlencoding(), "iso-8859-1") << refused;
  }
  ASSERT_TRUE(setprocessorxmlencoding("", error));
  EXPECT_EQ(processorxmlencoding(), "");
}

TEST_F(ProcessorEncoding, TheRewriteTouchesOnlyAnXml10Declaration) {
  std::string error;
  ASSERT_TRUE(setprocessorxmlencoding("iso-8859-1", error)) << error;
  struct Case {
    std::string request;
    std::string rewritten;
  };
  // Only the encoding part of the declaration changes: it is written in double quotes whatever the
  // quotes around it, and added after the version where there was none. Standalone and the line
  // break stay, and references replace characters in attribute values as well as in text.
  const std::vector<Case> cases = {
      {"<?xml version='1.0' encoding='utf-8' standalone='yes'?>\r\n<a b=\"\xC3\xA9\">\xC3\xA9</a>",
       "<?xml version='1.0' encoding=\"iso-8859-1\" standalone='yes'?>\r\n<a b=\"&#233;\">&#233;</a>"},
      {"<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a/>"},
      // No declaration, another version, or none to read: left as it is.
      {"<a>\xC3\xA9</a>", "<a>\xC3\xA9</a>"},
      {"<?xml version=\"1.1\"?><a>\xC3\xA9</a>", "<?xml version=\"1.1\"?><a>\xC3\xA9</a>"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"", "<?xml version=\"1.0\" encoding=\"utf-8\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string request = c.request;
    rewritexmlencoding("doSendEmail", request);
    EXPECT_EQ(request, c.rewritten);
  }
  // With the encoding unset, even the request that was rewritten above must come back unchanged.
  ASSERT_TRUE(setprocessorxmlencoding("", error));
  std::string request = cases[0].request;
  rewritexmlencoding("doSendEmail", request);
  EXPECT_EQ(request, cases[0].request);
}

// What XML 1.0 cannot carry goes as "?", and the client's log says so.
TEST_F(ProcessorEncoding, TheEnvelopeLogsWhatItReplaced) {
  std::string error;
  auto full = GetIProcessor(false, service_.url("/soap"), nullptr, error);
  ASSERT_NE(full, nullptr) << error;
  auto simple = GetISimple_Processor(false, service_.url("/simple"), nullptr, error);
  ASSERT_NE(simple, nullptr) << error;
  std::vector<std::string> log;
  full->client().lognote = [&log](const std::string& line) { log.push_back(line); };
  // Both clients write to one list, so the order of the lines across the two is checked too.
  simple->client().lognote = full->client().lognote;
  struct Case {
    TSoapResult result;
    std::string argument;  // as the service read it
    std::vector<std::string> log;
  };
  // The requests are sent while this list is built. Braced initialisers are evaluated from left to
  // right, so the service's calls and the log lines come in the order of the cases. The NUL needs
  // the explicit length 3, or the string would end after "a".
  const std::vector<Case> cases = {
      {full->doSendEmail(std::string("a\0b", 3)), "a?b",
       {"IProcessor.doSendEmail: 1 character that XML 1.0 cannot carry replaced in Value"}},
      {simple->doUploadtracefile("x\x01y\x1Fz"), "x?y?z",
       {"ISimple_Processor.doUploadtracefile: 2 characters that XML 1.0 cannot carry replaced in Value"}},
      {full->doUploadtracefile("user%3Dann"), "user%3Dann", {}},
  };
  const auto calls = service_.calls();
  ASSERT_EQ(calls.size(), cases.size());
  std::vector<std::string> expected;
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_TRUE(cases[i].result.ok) << cases[i].result.error;
    EXPECT_EQ(calls[i].argument, cases[i].argument);
    expected.insert(expected.end(), cases[i].log.begin(), cases[i].log.end());
  }
  // The whole list is compared, so a line logged for the third case, which replaces nothing, would
  // fail here.
  EXPECT_EQ(log, expected);
}

}  // namespace
}  // namespace brevanth
