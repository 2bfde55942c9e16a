/*
 * Builds supplier order documents through typed node and list handles, then compares the written
 * XML, or what the handles read back, with exact expected values. A handle works on the shared
 * tree, so a value set through a job or a list entry shows up in the text that the root writes.
 * Each test starts from a new document of its own. One test also loads the written text with
 * pugixml, to show which values survive a round trip and which are altered on the way out.
 */
#include "integrations/supplierxml/rxpo.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/xmltext.h"
#include "tests/platform/xml10.h"

namespace brevanth {
namespace {

TEST(RxPO, AFreshDocumentHoldsOnlyTheEmptyRootElement) {
  TXMLRxPO rxpo = NewRxPO();
  EXPECT_EQ(rxpo.NodeName(), "RxPO");
  // The text starts directly with the root, without an XML declaration, and even this single line
  // ends in CR LF.
  EXPECT_EQ(rxpo.XML(), "<RxPO/>\r\n");
  EXPECT_EQ(rxpo.Job().Count(), 0);
}

TEST(RxPO, ElementsStandInTheOrderTheWriterFirstReachesThem) {
  TXMLRxPO rxpo = NewRxPO();
  TXMLJob job = rxpo.Job().Add();
  job.SetRxNum("1234567");
  job.Account().SetId("ACC1");
  // Reading an absent child makes it, empty, and it stays.
  EXPECT_EQ(job.Patient().Name(), "");
  // Status is an attribute, so setting it after child elements exist still puts it in the Job
  // start tag.
  job.SetStatus("NEW");
  job.SetRxNum("7654321");  // replaced in place
  job.Date().SetFormat("EU");
  job.Date().SetText("15/12/26");
  TXMLRxType rx = job.Rx().Add();
  rx.SetEye("R");
  rx.Cylinder().SetText("-0.50");
  // Cylinder() finds the element made one line earlier, so text and axis land on one element;
  // Prism().Add() below makes two.
  rx.Cylinder().SetAxis("90");
  rx.SetSphere("+1.25");
  rx.Prism().Add().SetText("1.25");
  rx.Prism().Add().SetText("1.25");  // a list add always makes a new element
  job.Service().Add().SetText("SF");
  job.SetEqui(1.5f);
  EXPECT_EQ(rxpo.XML(),
            "<RxPO>\r\n"
            "  <Job Status=\"NEW\">\r\n"
            "    <RxNum>7654321</RxNum>\r\n"
            "    <Account>\r\n"
            "      <Id>ACC1</Id>\r\n"
            "    </Account>\r\n"
            "    <Patient>\r\n"
            "      <Name/>\r\n"
            "    </Patient>\r\n"
            "    <Date Format=\"EU\">15/12/26</Date>\r\n"
            "    <Rx Eye=\"R\">\r\n"
            "      <Cylinder Axis=\"90\">-0.50</Cylinder>\r\n"
            "      <Sphere>+1.25</Sphere>\r\n"
            "      <Prism>1.25</Prism>\r\n"
            "      <Prism>1.25</Prism>\r\n"
            "    </Rx>\r\n"
            "    <Service>SF</Service>\r\n"
            "    <Equi>1.5</Equi>\r\n"
            "  </Job>\r\n"
            "</RxPO>\r\n");
  EXPECT_EQ(job.RxNum(), "7654321");
  EXPECT_EQ(job.Rx()[0].Cylinder().Axis(), "90");
  EXPECT_FLOAT_EQ(job.Equi(), 1.5f);
}

TEST(RxPO, NumbersTextsAndSharedNames) {
  TXMLRxPO rxpo = NewRxPO();
  TXMLJob job = rxpo.Job().Add();
  TXMLLensType lens = job.Lens().Add();
  // 65535 and 4294967295 are the largest unsigned 16-bit and 32-bit values, so a narrower or
  // signed conversion on the way would show.
  lens.SetSize(65535);
  job.SetInvNum(4294967295u);
  job.SetOrigInv(0);
  // The lowest 64-bit value has no positive counterpart in its type, so code that negates before
  // printing would overflow here.
  rxpo.Login().SetNId(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(lens.Size(), 65535);
  EXPECT_EQ(job.InvNum(), 4294967295u);
  EXPECT_EQ(rxpo.Login().NId(), std::numeric_limits<int64_t>::min());
  job.SetRxNum("x");
  job.Account().SetNId(0);
  EXPECT_EQ(job.Account().NId(), 0);
  // The attribute and the child element of the same name are apart.
  rxpo.Broker().SetIdAttr("attr");
  rxpo.Broker().SetId("child");
  EXPECT_EQ(rxpo.Broker().IdAttr(), "attr");
  EXPECT_EQ(rxpo.Broker().Id(), "child");
  // Values are text: markup in them is escaped.
  job.Patient().SetName("A & B <C>");
  EXPECT_NE(rxpo.XML().find("<Name>A &amp; B &lt;C&gt;</Name>"), std::string::npos);
  EXPECT_NE(rxpo.XML().find("<Broker Id=\"attr\">"), std::string::npos);
}

TEST(RxPO, ValuesReadBackAsTheyWereAndTheDocumentIsXml10) {
  TXMLRxPO rxpo = NewRxPO();
  TXMLJob job = rxpo.Job().Add();
  // A parser turns a literal line break into a space in an attribute, and CR LF into LF in element
  // text. Written as &#13;&#10; both characters survive; \x01 has no valid form in XML 1.0 and
  // becomes a question mark.
  job.SetStatus("A\x01\r\nB");
  job.Patient().SetName("Smith\r\nJones");
  job.Service().Add().SetText("SF\x02\n");
  const std::string xml = rxpo.XML();
  EXPECT_EQ(xml,
            "<RxPO>\r\n"
            "  <Job Status=\"A?&#13;&#10;B\">\r\n"
            "    <Patient>\r\n"
            "      <Name>Smith&#13;&#10;Jones</Name>\r\n"
            "    </Patient>\r\n"
            "    <Service>SF?&#10;</Service>\r\n"
            "  </Job>\r\n"
            "</RxPO>\r\n");
  EXPECT_EQ(test::xml10problem(xml), "") << xml;
  pugi::xml_document back;
  ASSERT_TRUE(back.load_string(xml.c_str()));
  pugi::xml_node read = back.child("RxPO").child("Job");
  EXPECT_EQ(std::string(read.attribute("Status").value()), "A?\r\nB");
  EXPECT_EQ(std::string(read.child("Patient").child("Name").text().get()), "Smith\r\nJones");
  EXPECT_EQ(std::string(read.child("Service").text().get()), "SF?\n");
  // The document itself keeps what was set.
  EXPECT_EQ(job.Patient().Name(), "Smith\r\nJones");
  EXPECT_EQ(job.Status(), "A\x01\r\nB");
}

// A NUL inside a value is replaced like any other character XML 1.0
// cannot carry, and reported; it never cuts the value short.
TEST(RxPO, ANulInsideAValueIsWrittenAsAQuestionMarkAndReported) {
  TXMLRxPO rxpo = NewRxPO();
  TXMLJob job = rxpo.Job().Add();
  // The explicit length keeps the NUL and what follows it; built from the bare literal, the string
  // would end after "A".
  job.SetStatus(std::string("A\0B", 3));
  job.Patient().SetName(std::string("Smith\0Jones", 11));
  job.Coat().Add(std::string("H\0C", 3));
  TXmlRepairs repairs;
  EXPECT_EQ(rxpo.XML(repairs),
            "<RxPO>\r\n"
            "  <Job Status=\"A?B\">\r\n"
            "    <Patient>\r\n"
            "      <Name>Smith?Jones</Name>\r\n"
            "    </Patient>\r\n"
            "    <Coat>H?C</Coat>\r\n"
            "  </Job>\r\n"
            "</RxPO>\r\n");
  // One character is replaced in each of three values; the note names an attribute with its
  // element and an element by its name alone.
  EXPECT_EQ(repairs.note(), "3 characters that XML 1.0 cannot carry replaced in Job/@Status, Name, Coat");
}

TEST(RxPO, ListsAddInsertDeleteAndRemove) {
  // The root handle is a temporary that ends with this statement, so the job handle alone must
  // keep the tree usable for the rest of the test.
  TXMLJob job = NewRxPO().Job().Add();
  TXMLLensType lens = job.Lens().Add();
  lens.Coat().Add("AR");
  lens.Coat().Add("UV");
  lens.Coat().Insert(0, "HC");
  // An index past the end appends: AR, UV becomes HC, AR, UV and then HC, AR, UV, ZZ.
  lens.Coat().Insert(9, "ZZ");
  ASSERT_EQ(lens.Coat().Count(), 4);
  EXPECT_EQ(lens.Coat()[0], "HC");
  EXPECT_EQ(lens.Coat()[3], "ZZ");
  lens.Coat().Delete(1);
  EXPECT_EQ(lens.Coat()[1], "UV");
  // Three entries are left, and reading past them gives an empty string, not an error.
  EXPECT_EQ(lens.Coat()[7], "");

  TXMLNodeList<TXMLService> services = job.Service();
  TXMLService sf = services.Add();
  sf.SetText("SF");
  services.Insert(0).SetText("FIN");
  EXPECT_EQ(services.Count(), 2);
  EXPECT_EQ(services[0].Text(), "FIN");
  // Remove answers with the position the element had, 1 because FIN was inserted before it, and -1
  // once it is no longer in the list.
  EXPECT_EQ(services.Remove(sf), 1);
  EXPECT_EQ(services.Remove(sf), -1);
  EXPECT_FALSE(services[1].Assigned());
  job.Frame().Pattern().Radii().Add().SetEye("R");
  job.Frame().Tracing().Radii().Add().SetEye("L");
  EXPECT_EQ(job.Frame().Pattern().Radii().Count(), 1);
  services.Clear();
  EXPECT_EQ(services.Count(), 0);
  // The job's own Coat list is not the lens's.
  EXPECT_EQ(job.Coat().Count(), 0);
}

}  // namespace
}  // namespace brevanth
