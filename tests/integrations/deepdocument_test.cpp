// Documents from outside nested far deeper than any stack: every reader of
// the system reads them whole, finds what it looks for below the depths,
// and lives on.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <string>

#include "integrations/erp/erpcalls.h"
#include "integrations/erp/erpmessages.h"
#include "integrations/orderstatus/orderupdate.h"
#include "integrations/supplierxml/rxpo.h"
#include "platform/soap.h"
#include "platform/wsdl.h"
#include "platform/xmltext.h"
#include "tests/platform/localhttpserver.h"

namespace brevanth {
namespace {

// Twice the depth that ended the process through a walk that recursed
// once per level.
constexpr int kDepth = 300000;

// `inner` under kDepth elements named `tag`.
std::string nested(const std::string& tag, const std::string& inner = "") {
  std::string text;
  // One level costs an opening and a closing tag, twice the name plus five characters for the
  // brackets and the slash. For "x" that is 7 bytes, so 300000 levels take 2,100,000 bytes,
  // reserved once instead of regrown in the loops.
  text.reserve((2 * tag.size() + 5) * kDepth + inner.size());
  for (int i = 0; i < kDepth; ++i) text += "<" + tag + ">";
  text += inner;
  for (int i = 0; i < kDepth; ++i) text += "</" + tag + ">";
  return text;
}

// inner goes in as markup without escaping, so callers must pass well-formed XML.
std::string envelope(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
         inner + "</soap:Body></soap:Envelope>";
}

// Folds the three outcomes into one string that a table row can compare. A fault arrives as an
// exception, and both its message and its detail are shown, which is why the fault case expects
// the same words twice.
std::string orderstatusreply(const std::string& xml) {
  Order_status_updResponse reply;
  try {
    ReadOrderUpdateReply(xml, reply);
  } catch (const EOrderUpdateError& e) {
    return std::string("fault: ") + e.what() + " / " + e.detail.errorMessage;
  }
  return (reply.oP_ok ? "ok: " : "not ok: ") + reply.oP_Result;
}

// Unlike the order-status reader, this one reports a fault in its result, so no exception is
// caught here.
std::string soapreply(const std::string& xml) {
  const TSoapResult r = SoapReadReply(xml);
  return r.ok ? "ok: " + r.value : "failed: " + r.error;
}

// An ERP that answers a record holding a deep element among its fields,
// read through the link's own call over loopback.
std::string erpreply(const std::string& inner) {
  test::LocalHttpServer erp;
  erp.on("/ws/Lab/Page/SalesOrderImport",
         {test::LocalHttpServer::ok(
              envelope("<Create_Result xmlns=\"urn:microsoft-dynamics-schemas/page/salesorderimport\">"
                       "<SalesOrderImport><Key>12;abc</Key><Your_Reference>" +
                       inner + "</Your_Reference><No>SO1001</No></SalesOrderImport></Create_Result>"),
              "text/xml"),
          0});
  TErpTransport transport;
  // The address built from the base URL must come out as the path registered above,
  // /ws/Lab/Page/SalesOrderImport, or the server has no reply prepared for the call.
  transport.URL = ErpPortUrl(erp.url("/ws/Lab/"), "", SalesOrderImport_PortDefn);
  SalesOrderImport order;
  std::string error;
  if (!ErpCreate(transport, SalesOrderImport_PortDefn, order, error)) return "failed: " + error;
  // No follows the deep field in the reply, so getting SO1001 proves that the reader came back up
  // from the depths and went on with the next sibling.
  return "stored " + order.No.get();
}

// A supplier order document bound as the export binds its own: its jobs
// counted, read, removed.
std::string supplierdocument(const std::string& xml) {
  // Held by a shared pointer because the binding is given the document along with its root node.
  auto doc = std::make_shared<pugi::xml_document>();
  if (!doc->load_buffer(xml.data(), xml.size())) return "not read";
  const TXMLRxPO rxpo(doc, doc->child("RxPO"));
  const int before = rxpo.Job().Count();
  // Indexes start at 0, so this is the second job and the document must hold at least two. After
  // Delete(0) the same job is read again at index 0, and Clear leaves none: "2 jobs, 2, then 2,
  // then 0".
  const std::string second = rxpo.Job()[1].RxNum();
  rxpo.Job().Delete(0);
  const std::string first = rxpo.Job()[0].RxNum();
  rxpo.Job().Clear();
  return std::to_string(before) + " jobs, " + second + ", then " + first + ", then " +
         std::to_string(rxpo.Job().Count());
}

std::string writtenagain(const std::string& xml) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size())) return "not read";
  TXmlRepairs repairs;
  // Raw formatting adds no indentation or line breaks, so the output can match the input byte for
  // byte once the declaration is put in front. On a mismatch only the size is returned, as the
  // text itself runs to megabytes.
  const std::string text = xmldocumenttext(doc, "", pugi::format_raw, &repairs);
  return text == "<?xml version=\"1.0\"?>" + xml ? "the same text"
                                                 : "another text of " + std::to_string(text.size()) + " bytes";
}

TEST(DeepDocuments, EveryReaderReadsThemWithoutRecursion) {
  // read is a function so that each huge document is built only when its case runs and is freed
  // before the next one; reader names the case when an expectation fails.
  struct Case {
    const char* reader;
    std::function<std::string()> read;
    std::string expected;
  };
  // Only the opening tag: each case appends its own closing tag. It also declares the ns prefix
  // that the nested ns:x elements use.
  const std::string response = "<ns:Order_status_updResponse xmlns:ns=\"Order_Update/Order_Update\">";
  const std::vector<Case> cases = {
      {"order-status reply, fields below the depths",
       [&] {
         // The wanted fields sit inside the innermost element, so the search has to go down all
         // the levels. The next case puts them after the nest, so there it has to come back out.
         return orderstatusreply(envelope(response + nested("ns:x", "<ns:oP_ok>true</ns:oP_ok><ns:oP_Result>Job 7"
                                                                    "</ns:oP_Result>") +
                                          "</ns:Order_status_updResponse>"));
       },
       "ok: Job 7"},
      {"order-status reply, fields after the depths",
       [&] {
         return orderstatusreply(envelope(response + nested("ns:x") +
                                          "<ns:oP_ok>false</ns:oP_ok><ns:oP_Result>Job 8</ns:oP_Result>"
                                          "</ns:Order_status_updResponse>"));
       },
       "not ok: Job 8"},
      {"order-status fault, its detail below the depths",
       [&] {
         return orderstatusreply(envelope("<soap:Fault><faultcode>soap:Server</faultcode><detail>" +
                                          nested("d", "<errorMessage>Store unknown</errorMessage>") +
                                          "</detail></soap:Fault>"));
       },
       "fault: Store unknown / Store unknown"},
      {"family service reply",
       [&] { return soapreply(envelope("<NS1:doSendEmailResponse xmlns:NS1=\"urn:x\"><return>sent</return>" +
                                       nested("x") + "</NS1:doSendEmailResponse>")); },
       "ok: sent"},
      {"family service fault",
       [&] { return soapreply(envelope("<soap:Fault>" + nested("x") + "<faultstring>No such user</faultstring>"
                                                                     "</soap:Fault>")); },
       "failed: No such user"},
      {"service description",
       [&] {
         // There are two nests, one in the documentation before the service and one in the port
         // before its address, so both the search for the port and the search within it must get
         // past one.
         const std::string wsdl = "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
                                  "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><wsdl:documentation>" +
                                  nested("wsdl:part") +
                                  "</wsdl:documentation><wsdl:service name=\"S\"><wsdl:port name=\"P\">" +
                                  nested("x") +
                                  "<soap:address location=\"https://lab.example/soap\"/></wsdl:port>"
                                  "</wsdl:service></wsdl:definitions>";
         std::string address, error;
         return WsdlPortAddress(wsdl, "S", "P", address, error) ? address : error;
       },
       "https://lab.example/soap"},
      {"ERP reply", [&] { return erpreply(nested("x", "deep")); }, "stored SO1001"},
      {"supplier order document",
       [&] {
         // The nest is in the first job, the one that Delete(0) removes, so taking a deep subtree
         // out of the document is covered as well as walking past it.
         return supplierdocument("<RxPO><Job><RxNum>1</RxNum><Note>" + nested("x") +
                                 "</Note></Job><Job><RxNum>2</RxNum></Job></RxPO>");
       },
       "2 jobs, 2, then 2, then 0"},
      {"a read document written again", [&] { return writtenagain("<a b=\"c\">" + nested("x", "t") + "</a>"); },
       "the same text"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.read(), c.expected) << c.reader;
}

}  // namespace
}  // namespace brevanth
