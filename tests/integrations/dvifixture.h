// Fixture orders and code table of the supplier order export, and the
// files they must give. "{date}" stands for today's date as the file shows it.
#pragma once

#include <string>

#include "integrations/supplierxml/qvrdvi.h"

namespace brevanth::test {

// Pairs sample orders with the exact XML text expected for them, indentation and CRLF line ends
// included. Each order function returns a new tDVIorderdefn by value, so a test can change its
// copy, and fields left unset keep the struct's defaults. Customer, lens, treatment and frame
// codes are looked up in kDviCodeTable by CODE and KIND together, and the expected files carry the
// values of the matching rows. Besides {date}, {circ} has to be filled in before comparing.
// kNoTableFile stops after the first lens, so it can only be matched against the start of an
// export.
inline const char* const kDviCodeTable =
    "CODE,KIND,MAT,STYLE,COLOR,TREAT,DESCRIP\r\n"
    "C100,C,,,,ACC-77,customer\r\n"
    "PROG1,L,PLAS,ORBIVEX,CLEAR,,progressive\r\n"
    "SV1,L,POLY,SVSTYLE,GREY,,single vision\r\n"
    "T10,T,,,,TINT-BRN,tint\r\n"
    "AR1,T,,,,AR-SUPER,coating\r\n"
    "UV1,T,,,,UV-400,uv\r\n"
    "FR100,F,,SKU-9001,,,library frame\r\n"
    "CRIB70,F,,SKU-CRIB70,,,crib\r\n"
    "MT,Z,,,,METAL-EDGE,metal frames\r\n"
    "PROG1,X,,,,,another kind\r\n"
    "SV1,L,POLY,SVSTYLE2,\"GREY, DARK\",,the last line of a kind wins\r\n";

// A progressive pair in a frame from the library, with a traced shape.
inline tDVIorderdefn progressiveorder() {
  tDVIorderdefn o;
  o.jobnum = "1234567";
  // A customer row of the table: the file shows ACC-77, from its TREAT column, as the account,
  // while kNoTableFile keeps C100.
  o.cusno = "C100";
  o.jobreference = "SMITH J";
  o.ordertypecode = "1";
  o.shapesource = "1";
  // The values are positional and all but two are strings, so a swapped pair would still compile;
  // keep them in the member order of the struct. This eye gives only the first of the two
  // thicknesses, which the file writes as Form "C" 2.0.
  o.right = {"-1.00", "-0.50", "90", "2.00", "PROG1", 4, "4.00", "2.0", "", "32.0", "30.0", "18", 2,
             "1.13", "IN", "0", "", "T10", "Brown 50%", "", "AR1", "None", "70"};
  // Differs from the right eye on purpose. The empty cylinder leaves out the Cylinder element, the
  // second thickness 4.5 replaces 2.0 and becomes Form "E", and "Brown gradient" takes the place
  // of "Brown 50%" as the tint instruction. The 3 after the height 18 gives Form "B" with 18,
  // where the right eye's 2 gives Form "M" with -18.00.
  o.left = {"-0.75", "", "", "2.00", "PROG1", 4, "", "2.0", "4.5", "31.5", "29.5", "18", 3,
            "", "", "0.60", "UP", "T10", "Brown 50%", "Brown gradient", "AR1", "UV1", "65"};
  o.frametype = "Metal";
  // Found in the table as SKU-9001, and the frame is then described by that SKU alone: framename,
  // framea and framedbl do not show up in the file. Its box of 50.00 belongs to the shape, not to
  // the 52.0 of framea.
  o.libframecode = "FR100";
  o.framename = "TELMAR Star";
  o.framea = "52.0";
  o.framedbl = "18.0";
  o.frametypecode = 1;
  // The text that stands for no treatment. The right eye's second coating is "None", so that lens
  // has one Coat element, while the left eye's UV1 gives it a second.
  o.notwantedcode = "None";
  return o;
}

inline const char* const kProgressiveFile =
    "<RxPO>\r\n"
    "  <Job Status=\"NEW\" Edge=\"E\">\r\n"
    "    <Account>\r\n"
    "      <Id>ACC-77</Id>\r\n"
    "    </Account>\r\n"
    "    <RxNum>1234567</RxNum>\r\n"
    "    <Patient>\r\n"
    "      <Name>SMITH J</Name>\r\n"
    "    </Patient>\r\n"
    "    <Origin>CORV</Origin>\r\n"
    "    <Date Format=\"EU\">{date}</Date>\r\n"
    "    <Lens Eye=\"R\" Status=\"S\">\r\n"
    "      <Style>ORBIVEX</Style>\r\n"
    "      <Mat>PLAS</Mat>\r\n"
    "      <Color>CLEAR</Color>\r\n"
    "      <BaseCurve>4.00</BaseCurve>\r\n"
    "      <Thick Form=\"C\">2.0</Thick>\r\n"
    "      <Tint>\r\n"
    "        <Code>TINT-BRN</Code>\r\n"
    "        <Instruction>Brown 50%</Instruction>\r\n"
    "      </Tint>\r\n"
    "      <Coat>AR-SUPER</Coat>\r\n"
    "    </Lens>\r\n"
    "    <Rx Eye=\"R\">\r\n"
    "      <Sphere>+1.00</Sphere>\r\n"
    "      <Cylinder Axis=\"90\">-0.50</Cylinder>\r\n"
    "      <Add>\r\n"
    "        <Power>2.00</Power>\r\n"
    "        <NearPD>30.0</NearPD>\r\n"
    "        <SegHeight Form=\"M\">-18.00</SegHeight>\r\n"
    "      </Add>\r\n"
    "      <PD>32.0</PD>\r\n"
    "      <Prism Direction=\"I\">1.25</Prism>\r\n"
    "    </Rx>\r\n"
    "    <Lens Eye=\"L\" Status=\"S\">\r\n"
    "      <Style>ORBIVEX</Style>\r\n"
    "      <Mat>PLAS</Mat>\r\n"
    "      <Color>CLEAR</Color>\r\n"
    "      <Thick Form=\"E\">4.5</Thick>\r\n"
    "      <Tint>\r\n"
    "        <Code>TINT-BRN</Code>\r\n"
    "        <Instruction>Brown gradient</Instruction>\r\n"
    "      </Tint>\r\n"
    "      <Coat>AR-SUPER</Coat>\r\n"
    "      <Coat>UV-400</Coat>\r\n"
    "    </Lens>\r\n"
    "    <Rx Eye=\"L\">\r\n"
    "      <Sphere>+1.25</Sphere>\r\n"
    "      <Add>\r\n"
    "        <Power>2.00</Power>\r\n"
    "        <NearPD>29.5</NearPD>\r\n"
    "        <SegHeight Form=\"B\">18</SegHeight>\r\n"
    "      </Add>\r\n"
    "      <PD>31.5</PD>\r\n"
    "      <Prism Direction=\"U\">0.50</Prism>\r\n"
    "    </Rx>\r\n"
    "    <Frame Status=\"L\">\r\n"
    "      <Edge>U</Edge>\r\n"
    "      <SKU>SKU-9001</SKU>\r\n"
    "      <Box A=\"50.00\" B=\"50.00\" ED=\"50.00\"/>\r\n"
    "      <Circ>{circ}</Circ>\r\n"
    "    </Frame>\r\n"
    "  </Job>\r\n"
    "</RxPO>\r\n";

// The same order without a code table: the order's own fields throughout.
inline const char* const kNoTableFile =
    "<RxPO>\r\n"
    "  <Job Status=\"NEW\" Edge=\"E\">\r\n"
    "    <Account>\r\n"
    "      <Id>C100</Id>\r\n"
    "    </Account>\r\n"
    "    <RxNum>1234567</RxNum>\r\n"
    "    <Patient>\r\n"
    "      <Name>SMITH J</Name>\r\n"
    "    </Patient>\r\n"
    "    <Origin>CORV</Origin>\r\n"
    "    <Date Format=\"EU\">{date}</Date>\r\n"
    "    <Lens Eye=\"R\" Status=\"S\">\r\n"
    "      <Style/>\r\n"
    "      <Mat/>\r\n"
    "      <Color/>\r\n"
    "      <BaseCurve>4.00</BaseCurve>\r\n"
    "      <Thick Form=\"C\">2.0</Thick>\r\n"
    "      <Tint>\r\n"
    "        <Code/>\r\n"
    "        <Instruction>Brown 50%</Instruction>\r\n"
    "      </Tint>\r\n"
    "      <Coat/>\r\n"
    "    </Lens>\r\n";

// A single-vision right eye in a metal frame outside the library, with the
// shape of the order input only.
inline tDVIorderdefn singlevisionorder() {
  tDVIorderdefn o;
  o.jobnum = "1234568";
  o.cusno = "C200";
  o.jobreference = "LEE";
  o.ordertypecode = "2";
  o.shapesource = "3";
  // SV1 has two lens rows in the table and the later one wins, so the file shows SVSTYLE2 and
  // "GREY, DARK", a quoted field whose comma must not split it. The zero prism, the zero height
  // and the "None" tint leave no elements behind, but the empty near distance still gives an empty
  // NearPD.
  o.right = {"+2.00", "-1.25", "180", "", "SV1", 1, "", "", "", "31", "", "0", 0,
             "0", "", "", "", "None", "", "", "", "", "65"};
  // The left eye has nothing but a sphere, and the expected file has no Lens or Rx for it.
  o.left.sph = "+1.00";
  o.frametype = "Metal";
  // With no library code the frame is spelled out from the order. The first word of this name
  // becomes an asterisk in Style, framea is the EyeSize, and framedbl is written twice, as DBL and
  // as Bridge.
  o.framename = "Telmar Aviator";
  o.framea = "54.5";
  o.framedbl = "17";
  o.frametypecode = 1;
  o.notwantedcode = "None";
  return o;
}

// C200 is not in the table, so the account is the customer number itself. EyeSize 54.5 comes from
// the order while the box of 48.00 belongs to the shape, so the two must not be expected to agree.
inline const char* const kSingleVisionFile =
    "<RxPO>\r\n"
    "  <Job Status=\"NEW\" Edge=\"E\">\r\n"
    "    <Account>\r\n"
    "      <Id>C200</Id>\r\n"
    "    </Account>\r\n"
    "    <RxNum>1234568</RxNum>\r\n"
    "    <Patient>\r\n"
    "      <Name>LEE</Name>\r\n"
    "    </Patient>\r\n"
    "    <Origin>CORV</Origin>\r\n"
    "    <Date Format=\"EU\">{date}</Date>\r\n"
    "    <Lens Eye=\"R\" Status=\"S\">\r\n"
    "      <Style>SVSTYLE2</Style>\r\n"
    "      <Mat>POLY</Mat>\r\n"
    "      <Color>GREY, DARK</Color>\r\n"
    "    </Lens>\r\n"
    "    <Rx Eye=\"R\">\r\n"
    "      <Sphere>+2.00</Sphere>\r\n"
    "      <Cylinder Axis=\"180\">-1.25</Cylinder>\r\n"
    "      <PD>31</PD>\r\n"
    "      <NearPD/>\r\n"
    "    </Rx>\r\n"
    "    <Frame Status=\"L\">\r\n"
    "      <Edge>METAL-EDGE</Edge>\r\n"
    "      <Style>*Aviator</Style>\r\n"
    "      <Color>NK</Color>\r\n"
    "      <EyeSize>54.5</EyeSize>\r\n"
    "      <DBL>17</DBL>\r\n"
    "      <Mat>METL</Mat>\r\n"
    "      <Bridge>17</Bridge>\r\n"
    "      <Box A=\"48.00\" B=\"48.00\" ED=\"48.00\"/>\r\n"
    "      <Circ>{circ}</Circ>\r\n"
    "    </Frame>\r\n"
    "  </Job>\r\n"
    "</RxPO>\r\n";

// Uncut single-vision blanks without lens codes or shape, on a reference
// ending in "+".
inline tDVIorderdefn uncutorder() {
  tDVIorderdefn o;
  o.jobnum = "1234569";
  o.cusno = "C100";
  o.jobreference = "JONES+";
  // Order type 0 gives the job Edge "U", where the other orders here give "E".
  o.ordertypecode = "0";
  o.shapesource = "0";
  o.right.sph = "-2.00";
  o.right.lensform = 1;
  // The diameters differ between the eyes, 65 and 70, so a mix-up would show: the file has the
  // service CR65 and the frame SKU-CRIB70, the table's entry for CRIB70.
  o.right.physicaldia = "65";
  o.left.sph = "-2.00";
  o.left.lensform = 1;
  o.left.physicaldia = "70";
  o.notwantedcode = "None";
  return o;
}

// The reference ending in "+" gains RN. The order sets no distances and no frame sizes, so the
// zeros for PD and OC and the 50 and 20 of the frame are values the export supplies itself, and
// there is no Circ because there is no shape.
inline const char* const kUncutFile =
    "<RxPO>\r\n"
    "  <Job Status=\"NEW\" Edge=\"U\">\r\n"
    "    <Account>\r\n"
    "      <Id>ACC-77</Id>\r\n"
    "    </Account>\r\n"
    "    <RxNum>1234569</RxNum>\r\n"
    "    <Patient>\r\n"
    "      <Name>JONES+RN</Name>\r\n"
    "    </Patient>\r\n"
    "    <Origin>CORV</Origin>\r\n"
    "    <Date Format=\"EU\">{date}</Date>\r\n"
    "    <Lens Eye=\"R\" Status=\"S\">\r\n"
    "      <Style/>\r\n"
    "      <Mat/>\r\n"
    "      <Color/>\r\n"
    "    </Lens>\r\n"
    "    <Rx Eye=\"R\">\r\n"
    "      <Sphere>-2.00</Sphere>\r\n"
    "      <PD>0</PD>\r\n"
    "      <OC>0</OC>\r\n"
    "    </Rx>\r\n"
    "    <Lens Eye=\"L\" Status=\"S\">\r\n"
    "      <Style/>\r\n"
    "      <Mat/>\r\n"
    "      <Color/>\r\n"
    "    </Lens>\r\n"
    "    <Rx Eye=\"L\">\r\n"
    "      <Sphere>-2.00</Sphere>\r\n"
    "      <PD>0</PD>\r\n"
    "      <OC>0</OC>\r\n"
    "    </Rx>\r\n"
    "    <Frame>\r\n"
    "      <SKU>SKU-CRIB70</SKU>\r\n"
    "      <Style>SKU-CRIB70</Style>\r\n"
    "      <Color>NK</Color>\r\n"
    "      <EyeSize>50</EyeSize>\r\n"
    "      <DBL>20</DBL>\r\n"
    "      <Bridge>20</Bridge>\r\n"
    "      <Box A=\"50\" B=\"50\" ED=\"50\"/>\r\n"
    "    </Frame>\r\n"
    "    <Service>SF</Service>\r\n"
    "    <Service>CR65</Service>\r\n"
    "  </Job>\r\n"
    "</RxPO>\r\n";

// A remake of finished executive lenses for edging (order type 41).
inline tDVIorderdefn remakeorder() {
  tDVIorderdefn o;
  o.jobnum = "1234570";
  o.cusno = "C300";
  o.jobreference = "DOE+";
  o.ordertypecode = "41";
  o.shapesource = "";
  o.right = {"+0.50", "", "", "1.50", "FIN1", 3, "", "", "", "", "", "", 0,
             "", "", "", "", "", "", "", "", "", ""};
  // Copies the whole right eye, so it must come after right is filled and before the left lens
  // code is changed.
  o.left = o.right;
  o.left.lenscode = "FIN2";
  o.notwantedcode = "None";
  return o;
}

inline const char* const kRemakeFile =
    "<RxPO>\r\n"
    "  <Job Status=\"NEW\" Edge=\"E\">\r\n"
    "    <Account>\r\n"
    "      <Id>C300</Id>\r\n"
    "    </Account>\r\n"
    "    <RxNum>1234570</RxNum>\r\n"
    "    <Patient>\r\n"
    "      <Name>DOE++RE</Name>\r\n"
    "    </Patient>\r\n"
    "    <Origin>CORV</Origin>\r\n"
    "    <Date Format=\"EU\">{date}</Date>\r\n"
    "    <Lens Eye=\"R\" Status=\"E\">\r\n"
    "      <Style/>\r\n"
    "      <Mat/>\r\n"
    "      <Color/>\r\n"
    "    </Lens>\r\n"
    "    <Rx Eye=\"R\">\r\n"
    "      <Sphere>+0.50</Sphere>\r\n"
    "      <Add>\r\n"
    "        <Power>1.50</Power>\r\n"
    "        <SegHeight>5</SegHeight>\r\n"
    "      </Add>\r\n"
    "      <PD>2.5</PD>\r\n"
    "    </Rx>\r\n"
    "    <Lens Eye=\"L\" Status=\"E\">\r\n"
    "      <Style/>\r\n"
    "      <Mat/>\r\n"
    "      <Color/>\r\n"
    "    </Lens>\r\n"
    "    <Rx Eye=\"L\">\r\n"
    "      <Sphere>+0.50</Sphere>\r\n"
    "      <Add>\r\n"
    "        <Power>1.50</Power>\r\n"
    "        <SegHeight>5</SegHeight>\r\n"
    "      </Add>\r\n"
    "      <PD>2.5</PD>\r\n"
    "    </Rx>\r\n"
    "    <Frame>\r\n"
    "      <SKU>15132400</SKU>\r\n"
    "      <Style>15132400</Style>\r\n"
    "      <Color>NK</Color>\r\n"
    "      <EyeSize>50</EyeSize>\r\n"
    "      <DBL>20</DBL>\r\n"
    "      <Bridge>20</Bridge>\r\n"
    "      <Box A=\"50\" B=\"50\" ED=\"50\"/>\r\n"
    "    </Frame>\r\n"
    "    <Service>FIN</Service>\r\n"
    "  </Job>\r\n"
    "</RxPO>\r\n";

}  // namespace brevanth::test
