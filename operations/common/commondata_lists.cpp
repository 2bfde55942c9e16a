// The record's lazily loaded lists and its look-ups.
#include <filesystem>
#include <system_error>

#include "catalogue/dataobj.h"
#include "foundation/conversions.h"
#include "foundation/datetexts.h"
#include "foundation/folders.h"
#include "foundation/listfiles.h"
#include "foundation/namevaluelist.h"
#include "operations/common/commondata.h"
#include "orderrules/session/qvrdatadefn.h"
#include "platform/asciicase.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/paths.h"
#include "platform/unicodeletter.h"
#include "recordtables/tables/customer.h"
#include "recordtables/tables/settings.h"
#include "recordtables/zydataapp.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

namespace {

// Answers look-ups on the record from lists filled out of text files and the settings table. A
// loader guarded by a flag returns at once when it is set and sets it as its last step, so a load
// that gives up early is tried again. Outsourced starts its own loader; testcustomer and the
// message look-ups search the lists as they stand, so these must be filled beforehand. The savers
// report failure by returning false.
constexpr size_t kReportsKept = 250;

// The value of `key` in a name=value list; the key itself when it has none.
std::string readmess(const StringList& list, const std::string& key) {
  // A missing key and a key with an empty value come out alike: both give the key back.
  std::string value;
  findnamevalue(list, key, value);
  return value.empty() ? key : value;
}

bool savemess(const std::string& prefix, StringList& codes, StringList& values) {
  tzysettings* settings = zysettingsobj();
  return settings && settings->setmatchingid(prefix, &codes, &values);
}

}  // namespace

void zycommondatadefn::loadoutsourcelist() {
  // A closed database leaves the flag unset, so a call made too early costs nothing and a later
  // one still loads.
  if (Outsourcelistloaded || !zydataopened()) return;
  Outsourcelist.clear();
  StringList codes, values;
  // A list not read is not kept as the list: the next look-up reads again.
  if (!readcame(findmatchingid(zysettingsobj(), "Outsource", &codes, &values))) return;
  // Codes and values run in parallel. Only the exact value "1" takes a code in, and the code is
  // cut to its first 30 bytes.
  for (size_t i = 0; i < codes.size(); ++i)
    if (values[i] == "1") Outsourcelist.push_back(codes[i].substr(0, 30));
  Outsourcelistloaded = true;
}

bool zycommondatadefn::outsourced(const std::string& amanuf) {
  if (!Outsourcelistloaded) loadoutsourcelist();
  return indexoftextnocase(Outsourcelist, amanuf) >= 0;
}

bool zycommondatadefn::saveroute(const std::string& proutename, const std::string& pbuttonname) {
  Routename = proutename;
  Buttonname = pbuttonname;
  if (!asciiequalnocase(proutename, "Reports")) return true;
  const std::string name = getlocalfolder() + "Reportschosen.txt";
  StringList chosen;
  loadlistfromfile(chosen, name);
  chosen.push_back(pbuttonname);
  // With 253 lines the three oldest go, from the front up to end - 250. The size test keeps that
  // position from falling before the beginning.
  if (chosen.size() > kReportsKept)
    chosen.erase(chosen.begin(), chosen.end() - static_cast<std::ptrdiff_t>(kReportsKept));
  return savelisttofilelossless(chosen, name);
}

std::string zycommondatadefn::thisprocess() {
  if (ThisProcessId.empty()) ThisProcessId = getprocessidstr();
  return ThisProcessId;
}

void zycommondatadefn::LoadReasons() {
  if (Reasonsloaded) return;
  loadlistfromfile(RedoReasons, zyfilesfolder + "Redo_Reasons.txt");
  // A file holding "Scratched" gives an empty choice and "Scratched"; "!" followed by "Scratched"
  // gives "Scratched" alone. The whole marker line goes, with whatever follows the "!". An empty
  // or missing file gets no empty choice either.
  if (!RedoReasons.empty()) {
    // A first line "!" marks a list without the empty choice.
    if (RedoReasons.front().rfind('!', 0) == 0) {
      RedoReasons.erase(RedoReasons.begin());
    } else {
      RedoReasons.insert(RedoReasons.begin(), "");
    }
  }
  loadlistfromfile(DraftReasons, zyfilesfolder + "Draft_Reasons.txt");
  // The "!" marker has no meaning here: a draft list with lines always gets the empty choice.
  if (!DraftReasons.empty()) DraftReasons.insert(DraftReasons.begin(), "");
  Reasonsloaded = true;
}

void zycommondatadefn::LoadManualGlazing() {
  if (Manualglazingloaded) return;
  loadlistfromfile(Manualglazinglist, zyfilesfolder + "ManualGlazing.txt");
  sortlinesnocase(Manualglazinglist);
  Manualglazingloaded = true;
}

void zycommondatadefn::LoadFrameCompletePrices() {
  if (FrameCompletePricesloaded) return;
  loadlistfromfile(FrameCompletePriceslist, zyfilesfolder + "Frame_Complete_Pricing.txt");
  FrameCompletePricesloaded = true;
}

// Without the listsmade_ test, a call before init would write an empty list over the price file.
bool zycommondatadefn::SaveFrameCompletePrices() {
  return listsmade_ &&
         savelisttofilelossless(FrameCompletePriceslist, zyfilesfolder + "Frame_Complete_Pricing.txt");
}

bool zycommondatadefn::goodtraynumber(const std::string& atray) const {
  // Counted in characters, not bytes: "É12" has length 3 though it takes four bytes.
  const size_t length = Utf8Length(atray);
  // The signed casts keep a negative limit from turning into a huge unsigned number.
  if (static_cast<int64_t>(length) < Mintraylength || static_cast<int64_t>(length) > Maxtraylength)
    return false;
  for (size_t i = 0; i < atray.size();) {
    char32_t cp = 0;
    const size_t n = DecodeUtf8(atray, i, cp);
    // Text that does not decode is refused; going on with n at 0 would also loop forever.
    if (n == 0) return false;
    if (!(cp >= U'0' && cp <= U'9') && !IsUnicodeLetter(cp)) return false;
    i += n;
  }
  return true;
}

bool zycommondatadefn::SaveFrameProdMess() {
  return savemess("_FPC", FrameProdcodelist, FrameProdmesslist);
}
bool zycommondatadefn::SaveLensProdMess() {
  return savemess("_LPC", LensProdcodelist, LensProdmesslist);
}
bool zycommondatadefn::SaveLensOEMess() { return savemess("_LOC", lensOEcodelist, lensOEMesslist); }

std::string zycommondatadefn::readframeprodmess(const std::string& acode) const {
  return readmess(FrameProdcodelist, acode);
}
// Searches the reverse list, not the one readframeprodmess uses, so a changed pair must be changed
// in both lists or the two directions disagree.
std::string zycommondatadefn::readframeprodcode(const std::string& amess) const {
  return readmess(FrameProdmesslist, amess);
}
std::string zycommondatadefn::readlensprodmess(const std::string& acode) const {
  return readmess(LensProdcodelist, acode);
}
std::string zycommondatadefn::readlensprodcode(const std::string& amess) const {
  return readmess(LensProdmesslist, amess);
}
std::string zycommondatadefn::readlensOEmess(const std::string& acode) const {
  return readmess(lensOEcodelist, acode);
}
std::string zycommondatadefn::readlensOEcode(const std::string& amess) const {
  return readmess(lensOEMesslist, amess);
}

void zycommondatadefn::loadtestcustomers() {
  if (Testcustomerchecked) return;
  // An earlier try may have left the file's accounts here; clearing keeps them from piling up.
  Testcustomerlist.clear();
  loadlistfromfile(Testcustomerlist, getfilesfolder() + "testcustomer.txt");
  // The file alone is no answer while the customer table is not read: it is
  // not marked made, and the next use reads both again.
  tzycustomer* customers = zycustomerobj();
  if (!customers || !customers->TableOpen) return;
  // An empty table counts as read, so the file's accounts alone then make the finished list.
  if (customers->numberofrecords() > 0) {
    if (!customers->gotofirst()) return;
    // The walk moves the customer object off the record it stood on; readdata must come before d
    // is used.
    do {
      customers->readdata();
      if (customers->d.testcustomer) Testcustomerlist.push_back(customers->d.account);
    } while (customers->gotonext());
  }
  Testcustomerchecked = true;
}

bool zycommondatadefn::testcustomer(const std::string& account) const {
  return indexoftextnocase(Testcustomerlist, account) >= 0;
}

bool zycommondatadefn::MakeTestWorkfolder() {
  TestWorkfolder = zyfilesfolder + "Testing/" + getyymmdd(Now()) + nowhhmmss(false) + "/";
  std::error_code ec;
  std::filesystem::create_directories(NativePath(TestWorkfolder), ec);
  // The folder's existence decides, not the error code, so one that was already there counts as
  // success.
  return std::filesystem::is_directory(NativePath(TestWorkfolder), ec);
}

// The first name is kept for later calls. It is returned even when the folder could not be made;
// only MakeTestWorkfolder reports that.
std::string zycommondatadefn::GetTestWorkfolder() {
  if (TestWorkfolder.empty()) MakeTestWorkfolder();
  return TestWorkfolder;
}

bool zycommondatadefn::LoadAdditionalGlazing(tQVRDatadefn& qvr) {
  if (!qvr.dataobj || qvr.dataobj->AdditionalGlazecodescreated || !qvr.Addframedata) return true;
  tAddframedefn& added = *qvr.Addframedata;
  added.loadaddframedata();
  const StringList* kinds[][2] = {
      {&added.AddPlasticFramecodes, &added.AddPlasticFrameDescrips},
      {&added.AddMetalFrameCodes, &added.AddMetalFrameDescrips},
      {&added.AddRimlessFrameCodes, &added.AddRimlessFrameDescrips},
      {&added.AddSupraFrameCodes, &added.AddSupraFrameDescrips},
      {&added.AddThickSupraFramecodes, &added.AddThickSupraFrameDescrips},
      {&added.AddThickRimlessFrameCodes, &added.AddThickRimlessFrameDescrips}};
  // Gathered here and handed over after the last kind, so a failed read leaves the catalogue
  // untouched.
  StringList codes, descrips;
  tzysettings* settings = zysettingsobj();
  for (const auto& kind : kinds) {
    for (size_t i = 0; i < kind[0]->size(); ++i) {
      const std::string& code = (*kind[0])[i];
      std::string mark;
      if (!readcame(readid(settings, "EXT2" + code, mark))) {
        zyseterror(10, "The added frame types were not made: the setting EXT2" + code + " could not be read: " +
                           zylayererror());
        return false;
      }
      // Only a mark beginning with a capital "G" counts; an empty mark or "g" passes the frame
      // type over.
      if (mark.rfind('G', 0) != 0) continue;
      codes.push_back(code);
      descrips.push_back(getlistitem(*kind[1], static_cast<int>(i)));
    }
  }
  qvr.dataobj->setAdditionalGlazecodes(codes, descrips);
  return true;
}

}  // namespace brevanth
