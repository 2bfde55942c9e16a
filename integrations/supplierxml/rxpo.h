// The RxPO order document of the outside lab-software supplier: one class
// per element, over the binding of xmlbinding.h (children made when first
// reached, in the order a writer reaches them).
//
// Each class has a getter and a setter for every attribute and text or
// number child, a getter for every single element child (its node) and for
// every repeated child (its list). An element's own text is Text() and
// SetText(). Where an attribute and a child share a name (Id of Broker and
// Lab) the attribute's accessors are IdAttr and SetIdAttr. Values that may
// be any simple value are texts. The document has no namespace.
// Accessors follow the order of the tree: getters first, then setters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "integrations/supplierxml/xmlbinding.h"

namespace brevanth {

// Login.
class TXMLLogin : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Id is free text and NId a signed 64-bit number. They are separate children, so setting one
  // does not fill the other.
  std::string Id() const { return text("Id"); }
  int64_t NId() const { return int64of("NId"); }
  std::string Name() const { return text("Name"); }
  std::string Password() const { return text("Password"); }
  // Setters are const because they change the document behind the handle, not the handle; a const
  // or copied handle can therefore still write.
  void SetId(std::string_view value) const { settext("Id", value); }
  void SetNId(int64_t value) const { setint64("NId", value); }
  void SetName(std::string_view value) const { settext("Name", value); }
  void SetPassword(std::string_view value) const { settext("Password", value); }
};

// Broker (under RxPO and Job).
class TXMLBroker : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Reads the attribute, while Id() reads the child element of the same name; the two can hold
  // different values.
  std::string IdAttr() const { return attr("Id"); }
  std::string Id() const { return text("Id"); }
  int64_t NId() const { return int64of("NId"); }
  // Differs from SetId only in going through setattr. Mixing them up still compiles, but puts the
  // value in the other place.
  void SetIdAttr(std::string_view value) const { setattr("Id", value); }
  void SetId(std::string_view value) const { settext("Id", value); }
  void SetNId(int64_t value) const { setint64("NId", value); }
};

// Origin; own text.
class TXMLOrigin : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Stands beside the element's own text. writejobheader sets that text to "CORV" and leaves
  // Version out.
  std::string Version() const { return attr("Version"); }
  void SetVersion(std::string_view value) const { setattr("Version", value); }
};

// Account.
class TXMLAccount : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Id() const { return text("Id"); }
  int64_t NId() const { return int64of("NId"); }
  // writejobheader passes the table's account code here, or the customer's match code or number
  // when the table has none.
  void SetId(std::string_view value) const { settext("Id", value); }
  void SetNId(int64_t value) const { setint64("NId", value); }
};

// Lab.
class TXMLLab : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Like Broker, Lab has an attribute and a child of one name, so the caller must choose between
  // IdAttr and Id.
  std::string IdAttr() const { return attr("Id"); }
  std::string Id() const { return text("Id"); }
  int64_t NId() const { return int64of("NId"); }
  void SetIdAttr(std::string_view value) const { setattr("Id", value); }
  void SetId(std::string_view value) const { settext("Id", value); }
  void SetNId(int64_t value) const { setint64("NId", value); }
};

// Job/Date; own text.
class TXMLJob_Date : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Format() const { return attr("Format"); }
  // Tells how the date in the element's own text is written, so change the two together;
  // writejobheader pairs "EU" with its date text.
  void SetFormat(std::string_view value) const { setattr("Format", value); }
};

// Job/Ship.
class TXMLJob_Ship : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // A plain text child, unlike Job/Date, which is an element class of its own with a Format
  // attribute.
  std::string Date() const { return text("Date"); }
  void SetDate(std::string_view value) const { settext("Date", value); }
};

// Job/Patient.
class TXMLJob_Patient : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Name() const { return text("Name"); }
  // In order files this carries the job reference, with "+RE" added for a remake or a closing "+"
  // completed to "+RN".
  void SetName(std::string_view value) const { settext("Name", value); }
};

// Rx/Cylinder; own text.
class TXMLRxType_Cylinder : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Axis() const { return attr("Axis"); }
  // The power is the element's own text and the axis its attribute. writeeyerx sets both or
  // neither, so an axis does not appear without a cylinder.
  void SetAxis(std::string_view value) const { setattr("Axis", value); }
};

// Rx/PD; own text.
class TXMLRxType_PD : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Form() const { return attr("Form"); }
  // writeeyerx gives PD a text and no form, unlike OC and SegHeight.
  void SetForm(std::string_view value) const { setattr("Form", value); }
};

// Rx/OC; own text.
class TXMLRxType_OC : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Form() const { return attr("Form"); }
  // Takes the letter from heightform: M, B or S. For a job without a shape the text is a fixed "0"
  // and no form is set.
  void SetForm(std::string_view value) const { setattr("Form", value); }
};

// NearPD (under Rx and Add); own text.
class TXMLNearPDType : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // One class serves two parents, and the writer chooses by the addition: under Rx without one,
  // under Add with one, where a height must be given too.
  std::string Form() const { return attr("Form"); }
  void SetForm(std::string_view value) const { setattr("Form", value); }
};

// Add/SegHeight; own text.
class TXMLAdd_SegHeight : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Form() const { return attr("Form"); }
  // Uses the same letters as OC. The fixed heights "5" and "-5" of a job without shape go out
  // without a form.
  void SetForm(std::string_view value) const { setattr("Form", value); }
};

// Rx/Add.
class TXMLAdd : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Holds the order's addition as typed; Sphere and the cylinder's text, by contrast, are rebuilt
  // in signed form.
  std::string Power() const { return text("Power"); }
  // Returns a handle by value, onto the node in the document. Reaching a child can make it, so
  // test for a value first, as writeeyerx does, to avoid an empty element.
  TXMLNearPDType NearPD() const { return childnode<TXMLNearPDType>("NearPD"); }
  // Reaching it again gives the same element: writeeyerx sets the text through one call and the
  // form through the next.
  TXMLAdd_SegHeight SegHeight() const { return childnode<TXMLAdd_SegHeight>("SegHeight"); }
  std::string SecondAdd() const { return text("SecondAdd"); }
  void SetPower(std::string_view value) const { settext("Power", value); }
  void SetSecondAdd(std::string_view value) const { settext("SecondAdd", value); }
};

// Rx/Prism; own text.
class TXMLRxType_Prism : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Direction() const { return attr("Direction"); }
  std::string Axis() const { return attr("Axis"); }
  // writeeyerx passes at most the first letter of the order's direction, and nothing longer.
  void SetDirection(std::string_view value) const { setattr("Direction", value); }
  void SetAxis(std::string_view value) const { setattr("Axis", value); }
};

// Job/Rx.
class TXMLRxType : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Carries the same letter, R or L, as the eye's Lens, which lets a reader match the two lists
  // without relying on position.
  std::string Eye() const { return attr("Eye"); }
  std::string Sphere() const { return text("Sphere"); }
  // Cylinder needs a class of its own because it has an attribute besides its text; Sphere is text
  // alone and gets a plain getter and setter.
  TXMLRxType_Cylinder Cylinder() const { return childnode<TXMLRxType_Cylinder>("Cylinder"); }
  TXMLRxType_PD PD() const { return childnode<TXMLRxType_PD>("PD"); }
  TXMLRxType_OC OC() const { return childnode<TXMLRxType_OC>("OC"); }
  TXMLNearPDType NearPD() const { return childnode<TXMLNearPDType>("NearPD"); }
  // This is the element named Add and takes no part in appending. On a list such as Prism(), Add()
  // appends a new element, so rx.Add() and rx.Prism().Add() do different things.
  TXMLAdd Add() const { return childnode<TXMLAdd>("Add"); }
  // The list is built from the document, this node and the child name. writeeyerx appends up to
  // two entries, one for each prism that is not zero.
  TXMLNodeList<TXMLRxType_Prism> Prism() const { return {doc_, node_, "Prism"}; }
  void SetEye(std::string_view value) const { setattr("Eye", value); }
  // For lens form 4 the writer passes sphere plus addition here; for other forms it passes the
  // sphere alone.
  void SetSphere(std::string_view value) const { settext("Sphere", value); }
};

// Lens/BaseCurve; own text.
class TXMLLensType_BaseCurve : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
};

// Lens/Thick; own text.
class TXMLLensType_Thick : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Form() const { return attr("Form"); }
  // Says which thickness the text holds: C for centre, E for edge. It must be set with the text,
  // since one Thick element serves both.
  void SetForm(std::string_view value) const { setattr("Form", value); }
};

// Lens/Tint.
class TXMLLensType_Tint : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Code() const { return text("Code"); }
  std::string Instruction() const { return text("Instruction"); }
  // Receives the treatment column of the tint's table line, not the laboratory's own tint code.
  void SetCode(std::string_view value) const { settext("Code", value); }
  // Free text for people, taken from the user's tint description or else the standard one.
  void SetInstruction(std::string_view value) const { settext("Instruction", value); }
};

// Job/Lens.
class TXMLLensType : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Eye, Status and Type are attributes and the rest are children, so a value set by the wrong
  // kind of call would not be found by its getter.
  std::string Eye() const { return attr("Eye"); }
  std::string Status() const { return attr("Status"); }
  std::string Type() const { return attr("Type"); }
  std::string Mfr() const { return text("Mfr"); }
  // An unsigned 16-bit number: whole values from 0 to 65535, with no room for a fraction or a
  // sign.
  uint16_t Size() const { return uint16of("Size"); }
  std::string Mat() const { return text("Mat"); }
  std::string Style() const { return text("Style"); }
  TXMLLensType_BaseCurve BaseCurve() const { return childnode<TXMLLensType_BaseCurve>("BaseCurve"); }
  // A single child, so centre and edge thickness cannot both be kept.
  TXMLLensType_Thick Thick() const { return childnode<TXMLLensType_Thick>("Thick"); }
  std::string Color() const { return text("Color"); }
  // A repeated text child without a setter: the list's Add takes the text at once, and writeeye
  // calls it once for the coat and once for the UV code.
  TXMLTextList Coat() const { return {doc_, node_, "Coat"}; }
  TXMLLensType_Tint Tint() const { return childnode<TXMLLensType_Tint>("Tint"); }
  void SetEye(std::string_view value) const { setattr("Eye", value); }
  void SetStatus(std::string_view value) const { setattr("Status", value); }
  void SetType(std::string_view value) const { setattr("Type", value); }
  void SetMfr(std::string_view value) const { settext("Mfr", value); }
  void SetSize(uint16_t value) const { setuint16("Size", value); }
  // Mat, Style and Color come from one table line in writeeye, so they belong together; changing
  // one alone would break the match with the supplier's code.
  void SetMat(std::string_view value) const { settext("Mat", value); }
  void SetStyle(std::string_view value) const { settext("Style", value); }
  void SetColor(std::string_view value) const { settext("Color", value); }
};

// Frame/Box.
class TXMLFrameType_Box : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string A() const { return attr("A"); }
  std::string B() const { return attr("B"); }
  std::string ED() const { return attr("ED"); }
  // The sizes are attributes held as text, so the caller decides the decimals: a blank gets "50",
  // a real shape the text of its hundredths.
  void SetA(std::string_view value) const { setattr("A", value); }
  void SetB(std::string_view value) const { setattr("B", value); }
  void SetED(std::string_view value) const { setattr("ED", value); }
};

// Radii (under Pattern and Tracing).
class TXMLRadii : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // The descriptive values are attributes, and R, A and Z below are children. This A is thus
  // unrelated to the attribute A of Frame/Box.
  std::string Format() const { return attr("Format"); }
  std::string Eye() const { return attr("Eye"); }
  std::string Points() const { return attr("Points"); }
  std::string Circ() const { return attr("Circ"); }
  std::string Uneven() const { return attr("Uneven"); }
  std::string R() const { return text("R"); }
  std::string A() const { return text("A"); }
  std::string Z() const { return text("Z"); }
  void SetFormat(std::string_view value) const { setattr("Format", value); }
  void SetEye(std::string_view value) const { setattr("Eye", value); }
  // Stored as the text given. It is not worked out from R, A or Z, so a caller that changes those
  // must set it again.
  void SetPoints(std::string_view value) const { setattr("Points", value); }
  void SetCirc(std::string_view value) const { setattr("Circ", value); }
  void SetUneven(std::string_view value) const { setattr("Uneven", value); }
  void SetR(std::string_view value) const { settext("R", value); }
  void SetA(std::string_view value) const { settext("A", value); }
  void SetZ(std::string_view value) const { settext("Z", value); }
};

// Frame/Pattern.
class TXMLFrameType_Pattern : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // All children of Pattern are repeatable, even the name, so there are no setters here; values
  // are appended through the lists.
  TXMLTextList Name() const { return {doc_, node_, "Name"}; }
  TXMLTextList DBL() const { return {doc_, node_, "DBL"}; }
  TXMLTextList Circ() const { return {doc_, node_, "Circ"}; }
  TXMLTextList Points() const { return {doc_, node_, "Points"}; }
  // Uses the same Radii class as Tracing, so a change to that class affects both parents.
  TXMLNodeList<TXMLRadii> Radii() const { return {doc_, node_, "Radii"}; }
};

// Frame/Tracing.
class TXMLTracing : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  TXMLTextList Tracer() const { return {doc_, node_, "Tracer"}; }
  TXMLTextList DBL() const { return {doc_, node_, "DBL"}; }
  // A list here, whereas Frame has one Circ text and Radii a Circ attribute; the sizes written by
  // writeshapebox go to the one on Frame.
  TXMLTextList Circ() const { return {doc_, node_, "Circ"}; }
  TXMLTextList Sizing() const { return {doc_, node_, "Sizing"}; }
  TXMLTextList ZTilt() const { return {doc_, node_, "ZTilt"}; }
  TXMLTextList ZDiop() const { return {doc_, node_, "ZDiop"}; }
  TXMLNodeList<TXMLRadii> Radii() const { return {doc_, node_, "Radii"}; }
  // makeDVIPrefRXfile does not fill this: the rebuilt VCA record stays with the session, and the
  // order file carries the box and circumference.
  TXMLTextList OMAData() const { return {doc_, node_, "OMAData"}; }
};

// Frame/Temple.
class TXMLTemple : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Status and Length are attributes, while Type, Mfr, Style and Color are children. Lens differs
  // in this: its Type is an attribute.
  std::string Status() const { return attr("Status"); }
  std::string Length() const { return attr("Length"); }
  std::string Type() const { return text("Type"); }
  std::string Mfr() const { return text("Mfr"); }
  std::string Style() const { return text("Style"); }
  std::string Color() const { return text("Color"); }
  void SetStatus(std::string_view value) const { setattr("Status", value); }
  void SetLength(std::string_view value) const { setattr("Length", value); }
  void SetType(std::string_view value) const { settext("Type", value); }
  void SetMfr(std::string_view value) const { settext("Mfr", value); }
  void SetStyle(std::string_view value) const { settext("Style", value); }
  void SetColor(std::string_view value) const { settext("Color", value); }
};

// Job/Frame.
class TXMLFrameType : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Status() const { return attr("Status"); }
  std::string Type() const { return text("Type"); }
  std::string Mfr() const { return text("Mfr"); }
  std::string Style() const { return text("Style"); }
  // writeframe reads this back right after setting it, to give a blank the same Style as its SKU.
  std::string SKU() const { return text("SKU"); }
  std::string Color() const { return text("Color"); }
  std::string Mat() const { return text("Mat"); }
  std::string Edge() const { return text("Edge"); }
  std::string EyeSize() const { return text("EyeSize"); }
  std::string Bridge() const { return text("Bridge"); }
  // writeframe and writeshapebox each reach the box through their own handle and land on the same
  // element.
  TXMLFrameType_Box Box() const { return childnode<TXMLFrameType_Box>("Box"); }
  std::string DBL() const { return text("DBL"); }
  std::string Circ() const { return text("Circ"); }
  TXMLFrameType_Pattern Pattern() const { return childnode<TXMLFrameType_Pattern>("Pattern"); }
  TXMLTracing Tracing() const { return childnode<TXMLTracing>("Tracing"); }
  TXMLTemple Temple() const { return childnode<TXMLTemple>("Temple"); }
  // Set to "L" for a job with a shape; a round blank is written without a status.
  void SetStatus(std::string_view value) const { setattr("Status", value); }
  void SetType(std::string_view value) const { settext("Type", value); }
  void SetMfr(std::string_view value) const { settext("Mfr", value); }
  void SetStyle(std::string_view value) const { settext("Style", value); }
  void SetSKU(std::string_view value) const { settext("SKU", value); }
  void SetColor(std::string_view value) const { settext("Color", value); }
  void SetMat(std::string_view value) const { settext("Mat", value); }
  // A child element, not to be confused with the Edge attribute of Job. A later call replaces the
  // text, which writeframe relies on when it puts the type code in place of "U".
  void SetEdge(std::string_view value) const { settext("Edge", value); }
  void SetEyeSize(std::string_view value) const { settext("EyeSize", value); }
  // Bridge and DBL are separate elements, but writeframe gives both the same distance, so a change
  // to one there normally needs the other too.
  void SetBridge(std::string_view value) const { settext("Bridge", value); }
  void SetDBL(std::string_view value) const { settext("DBL", value); }
  void SetCirc(std::string_view value) const { settext("Circ", value); }
};

// Job/Fitting.
class TXMLJob_Fitting : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // All five values are plain texts, so neither range nor unit is checked here. makeDVIPrefRXfile
  // does not reach this element, and its files therefore hold no Fitting.
  std::string WRP() const { return text("WRP"); }
  std::string PNT() const { return text("PNT"); }
  std::string BVD() const { return text("BVD"); }
  std::string NOD() const { return text("NOD"); }
  std::string INI() const { return text("INI"); }
  void SetWRP(std::string_view value) const { settext("WRP", value); }
  void SetPNT(std::string_view value) const { settext("PNT", value); }
  void SetBVD(std::string_view value) const { settext("BVD", value); }
  void SetNOD(std::string_view value) const { settext("NOD", value); }
  void SetINI(std::string_view value) const { settext("INI", value); }
};

// Job/Service; own text.
class TXMLService : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  std::string Eye() const { return attr("Eye"); }
  std::string Quantity() const { return attr("Quantity"); }
  std::string Instruction() const { return attr("Instruction"); }
  // Optional beside the service's own text: writeservices sets the text alone, so its services
  // name no eye, quantity or instruction.
  void SetEye(std::string_view value) const { setattr("Eye", value); }
  void SetQuantity(std::string_view value) const { setattr("Quantity", value); }
  void SetInstruction(std::string_view value) const { setattr("Instruction", value); }
};

// Job.
class TXMLJob : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  // Job has two attributes, Status and Edge. writejobheader sets them last, which does not affect
  // the order of the child elements.
  std::string Status() const { return attr("Status"); }
  std::string Edge() const { return attr("Edge"); }
  // The order of these getters does not fix the order in the file. What counts is which child is
  // reached first, so writejobheader puts Account, RxNum and Patient ahead of Origin.
  TXMLOrigin Origin() const { return childnode<TXMLOrigin>("Origin"); }
  TXMLBroker Broker() const { return childnode<TXMLBroker>("Broker"); }
  TXMLAccount Account() const { return childnode<TXMLAccount>("Account"); }
  TXMLLab Lab() const { return childnode<TXMLLab>("Lab"); }
  TXMLJob_Date Date() const { return childnode<TXMLJob_Date>("Date"); }
  // Unsigned 32-bit, up to 4294967295, and never negative; the NId numbers elsewhere are signed
  // and 64 bits wide.
  uint32_t InvNum() const { return uint32of("InvNum"); }
  // Text, although InvNum and OrigInv are numbers, so letters and leading zeros survive.
  std::string RmtInv() const { return text("RmtInv"); }
  uint32_t OrigInv() const { return uint32of("OrigInv"); }
  // Held as text, so a job number such as "00123" keeps its zeros.
  std::string RxNum() const { return text("RxNum"); }
  TXMLJob_Ship Ship() const { return childnode<TXMLJob_Ship>("Ship"); }
  std::string Plist() const { return text("Plist"); }
  TXMLJob_Patient Patient() const { return childnode<TXMLJob_Patient>("Patient"); }
  // A list with one entry for each eye written; a job for one eye has a single Rx and a single
  // Lens.
  TXMLNodeList<TXMLRxType> Rx() const { return {doc_, node_, "Rx"}; }
  TXMLNodeList<TXMLLensType> Lens() const { return {doc_, node_, "Lens"}; }
  // One frame serves the whole job, so sizes and style are shared by both eyes.
  TXMLFrameType Frame() const { return childnode<TXMLFrameType>("Frame"); }
  TXMLJob_Fitting Fitting() const { return childnode<TXMLJob_Fitting>("Fitting"); }
  // May hold two entries from writeservices: "SF" followed by "CR" and a diameter for an order of
  // type 0.
  TXMLNodeList<TXMLService> Service() const { return {doc_, node_, "Service"}; }
  // Coats of the job as a whole, separate from the Coat list of each Lens, which is the one
  // writeeye fills.
  TXMLTextList Coat() const { return {doc_, node_, "Coat"}; }
  std::string Instruction() const { return text("Instruction"); }
  std::string Flags() const { return text("Flags"); }
  // Single precision: a decimal such as 0.1 is held as the nearest binary value, so do not compare
  // it for exact equality.
  float Equi() const { return floatof("Equi"); }
  void SetStatus(std::string_view value) const { setattr("Status", value); }
  void SetEdge(std::string_view value) const { setattr("Edge", value); }
  void SetInvNum(uint32_t value) const { setuint32("InvNum", value); }
  void SetRmtInv(std::string_view value) const { settext("RmtInv", value); }
  void SetOrigInv(uint32_t value) const { setuint32("OrigInv", value); }
  void SetRxNum(std::string_view value) const { settext("RxNum", value); }
  void SetPlist(std::string_view value) const { settext("Plist", value); }
  void SetInstruction(std::string_view value) const { settext("Instruction", value); }
  void SetFlags(std::string_view value) const { settext("Flags", value); }
  void SetEqui(float value) const { setfloat("Equi", value); }
};

// the document element RxPO.
class TXMLRxPO : public TXMLNode {
 public:
  using TXMLNode::TXMLNode;
  TXMLLogin Login() const { return childnode<TXMLLogin>("Login"); }
  // A Broker element of its own, apart from the one under Job; setting either leaves the other
  // unchanged.
  TXMLBroker Broker() const { return childnode<TXMLBroker>("Broker"); }
  // The format allows several jobs, but writejobheader appends exactly one for each document, so
  // an order file covers one job.
  TXMLNodeList<TXMLJob> Job() const { return {doc_, node_, "Job"}; }
};
// A new document holding only the empty RxPO element (XML version 1.0).
TXMLRxPO NewRxPO();

}  // namespace brevanth
