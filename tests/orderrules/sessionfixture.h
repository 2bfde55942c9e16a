// A laboratory's configuration and accounts files as the tests lay them out
// in a files folder of their own, and a session made over that folder.
#pragma once

#include <memory>
#include <string>

#include "foundation/cipher.h"
#include "lenscalc/engine/calcdefaults.h"
#include "orderrules/session/labconfiglimits.h"
#include "orderrules/session/qvrdatadefn.h"
#include "orderrules/session/sessionsettings.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

inline const char* kLabconfig = R"([DATABASE]
CONFIGURED=1
[DATA]
NAME=Northgate Optical Lab
EMAIL=lab@example.test
TELE=0113 000 000
FROM=orders@example.test
UNICODE=FALSE
INBOXFOLDER={files}Silent
CUTOFFDAYS=5
EDIFORMAT=5
EDIFOLDER=edi_a|edi_b|
LANGUAGE=fr
HIDEPASSWORD=no
RECORDENTERED=false
SUPPLYGLAZED=1
ALLOWPRISM=0
GLAZING=1
SAFETYALLOWANCE=5
TRACKINGFORMAT=2
SUPRALIMITMAX=1
SUPRALIMITMIN=2
DEFINSET=2.5
RXSTEP=0.25
LOGSIZE=30000
[FTP]
SEND=1
SITE=ftp.example.test
USER=labftp
PASSWORD={FTPPASSWORD}
FOLDER=/in
[DEFAULT]
MAXPRISM=6
MAXCYL=6.5
MINPOWER=-25
LABBEVEL3=1
RLSTD=2.2
NSSTD=1.8
MAX_REFERENCE_LENGTH=45
CARECARD=1
CARECARDVIAREFERENCE=1
JPEGSFOLDER={files}jpegs
[POLISH]
RIMLESS=0
[SPECINS]
LENGTH=6
FIXEDCOMMENT=Handle with care please
[THEME]
NAME=dark
EXCEPT=one|two
[CALC]
LABWEBSERVICE=https://calc.example.test/
)";

inline const char* kUsers = R"([acme1]
Name=Acme Opticians
Password={PASSWORD}
Group=north
Lang=fr
GlazeAllow=1.5
Memoryuse=3
DefOrdType=-1
NSSTD=2.5
WS_USER=acmews
WS_PASS={PASSWORD}
[boss]
Name=Big Admin
Password={PASSWORD}
[keyadmin]
Name=Office
Admin=1
Password={PASSWORD}
[ctrl]
Name=Controller
ControlAccount=1
Group=north
Password={PASSWORD}
[acme2]
Name=Acme Two
Group=north
[plain]
StraightPassword=opensesame
)";

inline std::string replaceall(std::string text, const std::string& from, const std::string& to) {
  for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size())) {
    text.replace(p, from.size(), to);
  }
  return text;
}

// A files folder holding the two files and a "logs" folder. Reading its
// configuration sets the process-wide calculation defaults and order limits;
// they go back as they were when the folder goes, so the next test of the
// program starts as the first one does.
struct LabFolder {
  TempDir dir;
  tcalcdefaults savedcalcdefaults = calcdefaults;
  tlabconfiglimits savedlimits = labconfiglimits();
  LabFolder(bool withusers = true) {
    dir.write("Labconfig.data",
              replaceall(kLabconfig, "{FTPPASSWORD}", encrypttohex("ftp-pass")));
    if (withusers) dir.write("Users.data", replaceall(kUsers, "{PASSWORD}", encrypttohex("s3cret")));
    dir.write("logs/.keep", "");
  }
  std::string files() const { return dir.path().string() + "/"; }
  std::unique_ptr<tQVRDatadefn> session() const {
    return std::make_unique<tQVRDatadefn>(files());
  }
  ~LabFolder() {
    calcdefaults = savedcalcdefaults;
    labconfiglimits() = savedlimits;
  }
  LabFolder(const LabFolder&) = delete;
  LabFolder& operator=(const LabFolder&) = delete;
};

// Installation settings for one test, put back afterwards.
struct SettingsScope {
  tsessionsettings saved = sessionsettings();
  explicit SettingsScope(const tsessionsettings& s) { setsessionsettings(s); }
  ~SettingsScope() { setsessionsettings(saved); }
};

}  // namespace brevanth::test
