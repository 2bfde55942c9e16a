// tzyEmailData: HTML e-mail bodies built from templates or put together
// from lines, delimited tables and list views, and sent by the family web
// service, the desktop mail program or SMTP as the settings choose.
//
// A template is an HTML file in the "layout_files" folder of the files
// folder. Its placeholders in braces are filled from the laboratory's
// identity (settings "LabName" ... "Labccemail", read once), the current
// customer, the subject reference, the user, the report date and a list of
// name=value data lines, ignoring case, in one pass over the template, so
// a value is never read as a placeholder. A "Start repeat" ... "End repeat"
// section is output once per data row: in each pass only the first
// placeholder of a line is filled, with the pass's "|"-separated item of its
// value, and the passes end with the first that finds no item. A template
// name (and its language variant name_<lang>.ext) must be a plain file name
// of that folder; any other name is refused and logged. A missing template
// leaves the body as it was.
//
// The e-mail settings go into the settings record given at construction
// (the common options record's) and the web-service details into the sender
// given; both are the caller's and must outlive this object. A send that is
// not configured, or lacks the laboratory's address, sends nothing and
// writes nothing; otherwise the outcome is kept in laststatus, the log and
// "lastemail.txt" of the local data folder. Nothing raises.
#pragma once

#include <string>

#include "foundation/delimited.h"
#include "integrations/web/emailsettings.h"
#include "integrations/web/listview.h"
#include "integrations/web/qvremail.h"

namespace brevanth {

class tzyEmailData {
 public:
  // Points the sender's notes (QVREmaildatadefn::lognote) at this log for
  // as long as it lives.
  tzyEmailData(emailsettingsdefn& settings, QVREmaildatadefn& sender);
  ~tzyEmailData();
  tzyEmailData(const tzyEmailData&) = delete;
  tzyEmailData& operator=(const tzyEmailData&) = delete;

  bool labdataloaded = false;
  StringList basehtmllist;
  std::string basehtmlname;
  std::string loadedtemplatename;
  int startrepeatlineno = -1;
  int endrepeatlineno = -1;
  std::string Labname;
  std::string LabAddress1;
  std::string LabAddress2;
  std::string LabTown;
  std::string LabPostcode;
  std::string Labtelephone;
  std::string Labemail;
  std::string Labccemail;
  std::string SubjectReference;
  std::string fsubject;
  std::string fSendto;
  StringList outlist;
  StringList sourcedatalist;
  bool EmailSettingsfound = false;
  std::string laststatus;
  StringList loglist;
  bool EmailSent = false;
  // The body was last made from a template while the laboratory's details
  // could not be read: it is not sent.
  bool bodylabnotread = false;
  // Where templates are looked up: the files folder's "layout_files".
  std::string layoutfolder;

  void processtemplate(const std::string& templatename, const StringList& pdatalist, const std::string& langcode);
  void clearbody() {
    outlist.clear();
    bodylabnotread = false;
  }
  void addbody(const StringList& pBodylist, bool withbreaks);
  void appendbody(const StringList& pBodylist, bool withbreaks);
  void addbodytable(const StringList& pBodylist);
  void lvtobody(const tlistviewdefn& alv, const std::string& atitle);
  void findrepeatsection();
  void applytranslation(std::string& s) const;
  void applyrepeattranslation(std::string& s, int lineptr, bool& datafound) const;
  void setemail(const std::string& pSubject, const std::string& pSendto);

  // `attachlist`: its first line names the file to attach; null or empty
  // for none.
  void Sendemail(const std::string& frommail, const std::string& ccemail, const StringList* attachlist);
  void Sendattachment(const std::string& pSubject, const StringList& pSendto, const StringList& pCCto,
                      const StringList& pBCCto, const std::string& from, const StringList& pbodylist,
                      const StringList* pattachlist);

  // False too when the settings could not be read (the log says which).
  bool Emailconfigured();
  bool OKtoemail() { return Emailconfigured(); }
  // Read the mail settings, and the laboratory's details: false, the log
  // naming the first setting not read, when they could not all be read;
  // they are then read again at the next use, and no e-mail is sent.
  [[nodiscard]] bool FindEmailSettings();
  [[nodiscard]] bool LoadEmailConfig();

  void addlog(const std::string& s);
  // Write the log (replacing or appending) and empty it; false, keeping it,
  // when the file cannot be written.
  bool savelog(const std::string& logname);
  bool appendlog(const std::string& logname);

  std::string applylangtotemplatename(const std::string& aname, const std::string& alang) const;
  std::string findsubject(const std::string& acode, const std::string& alang, const std::string& defval) const;

 private:
  // The template's path in the layout folder; empty (and logged) for a name
  // that is not a plain file name.
  std::string templatepath(const std::string& name);
  void outputrepeatsection();
  // The SMTP channel; its lines go to `status`.
  void sendsmtp(StringList& status, const std::string& attachment);

  emailsettingsdefn& settings_;
  QVREmaildatadefn& sender_;
};

}  // namespace brevanth
