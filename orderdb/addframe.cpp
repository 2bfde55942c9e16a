/*
 * Sorts a laboratory's own frame codes and descriptions under frame types and translates between
 * them. The first lookup turns the per-type lists into flat name=value lists, which later lookups
 * search. The per-type lists must therefore be filled before that first lookup.
 */
#include "orderdb/addframe.h"

#include "foundation/conversions.h"
#include "orderdb/vocabularies.h"

namespace brevanth {

void tAddframedefn::done() {
  *this = tAddframedefn();
}

int tAddframedefn::findaddframetypecode(std::string_view acode) {
  if (!AddFrameLookuplistcreated) {
    // Set once and cleared only by done, which empties the per-type lists too; entries added to
    // those after this point are not found.
    AddFrameLookuplistcreated = true;
    struct Group {
      const StringList* codes;
      const StringList* descrips;
      int type;
    };
    const Group groups[] = {
        {&AddPlasticFramecodes, &AddPlasticFrameDescrips, FramePlastic},
        {&AddMetalFrameCodes, &AddMetalFrameDescrips, FrameMetal},
        {&AddRimlessFrameCodes, &AddRimlessFrameDescrips, FrameRimless},
        {&AddSupraFrameCodes, &AddSupraFrameDescrips, FrameSupra},
        {&AddThickSupraFramecodes, &AddThickSupraFrameDescrips, FrameThickSupra},
        {&AddThickRimlessFrameCodes, &AddThickRimlessFrameDescrips, FrameThickRimless}};
    for (const Group& g : groups) {
      for (const std::string& entry : *g.codes) {
        AddFrameLookuplist.push_back(entry + "=" + inttostrsafe(g.type));
      }
    }
    for (const Group& g : groups) {
      for (const std::string& entry : *g.descrips) {
        AddFrameLookuplist.push_back(entry + "=" + inttostrsafe(g.type));
      }
    }
    for (const Group& g : groups) {
      // Codes and descriptions pair up by position, so a type whose lists differ in length gets no
      // pairs. Its entries still give their frame type through AddFrameLookuplist.
      if (g.codes->size() != g.descrips->size()) continue;
      for (size_t i = 0; i < g.codes->size(); ++i) {
        Addframecodeslist.push_back((*g.descrips)[i] + "=" + (*g.codes)[i]);
        Addframedescripslist.push_back((*g.codes)[i] + "=" + (*g.descrips)[i]);
      }
    }
  }
  std::string value;
  if (!findnamevalue(AddFrameLookuplist, acode, value)) return -1;
  return strtointsafe(value);
}

void tAddframedefn::loadaddframedata() {
  // The code asked for does not matter and the answer is dropped; the call is made for the lists
  // it builds.
  if (!AddFrameLookuplistcreated) findaddframetypecode("XX");
}

std::string tAddframedefn::findaddframecodefromdescrip(std::string_view adescrip) {
  loadaddframedata();
  std::string value;
  findnamevalue(Addframecodeslist, adescrip, value);
  return value;
}

}  // namespace brevanth
