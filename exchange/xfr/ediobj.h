// The EDI writer of an order session: the order file that goes to the
// laboratory's supplier, and the wholesale and stock order files of
// particular suppliers and ordering systems.
//
// The session owns one, in its exchange objects (`ediobj`), and every
// operation works on that session's current order. `GetEDIFilename` chooses
// folder, name and extension by the file format; customer numbers, order
// numbers and references are made safe before they become part of a path.
// `makeedifile` prepares the order, writes it in the XFR layout and sends it
// on to the alternative destinations; every failure (the writer's, a copy's
// or a mail's) is logged in the session log and left in `errormessage`.
// The wholesale writers write whole files (temporary name, then rename).
// Nothing raises to the caller.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"
#include "platform/datetime.h"

namespace brevanth {

class tQVRDatadefn;
class usersessiondefn;

class TEDIobj {
 public:
  // init
  explicit TEDIobj(tQVRDatadefn& session);
  TEDIobj(const TEDIobj&) = delete;
  TEDIobj& operator=(const TEDIobj&) = delete;

  std::string edifilename;   // the last order file's name
  std::string errormessage;  // of the last makeedifile; empty means success
  std::string aversionstr;   // the XFR header's version text, set by the owner
  int Usefileformat = -1;    // the format the last GetEDIFilename chose

  // Clears the names and the error; the format goes back to -1.
  void init();

  // The full file name of the current order; a format below 0 means the
  // settings' format. Local orders take the local folder and format 26.
  std::string GetEDIFilename(int aEDIFileFormat);

  // Writes the order file and sends it to the alternative destinations.
  // True when nothing failed. `enteredyymmdd` is not used.
  bool makeedifile(const std::string& ordno, const std::string& enteredyymmdd,
                   const usersessiondefn& usersessiondata);

  // --- wholesale and stock order files; `filename` in: the name wanted
  // (empty: GetEDIFilename), out: the name written ---

  // True when the file was written. Without a customer number the user is
  // asked for one; a cancelled prompt writes nothing. A wholesale order's
  // file, named by the second (the next free one when it is taken), gives
  // back an empty `filename` when it could not be written: never the name
  // of another order's file. `pricelist` is not used.
  bool makecsefile(const std::string& ordno, const std::string& enteredyymmdd,
                   const usersessiondefn& usersessiondata, bool fullmode, std::string& filename,
                   const StringList& pricelist);
  // Written only when an OPC code is numeric. Always false.
  bool makemaxfile(const std::string& ordno, const std::string& enteredyymmdd,
                   const usersessiondefn& usersessiondata, bool fullmode, std::string& filename);
  // ".checktxt" when a line lacks its OPC code. Always false.
  bool makelucasfile(const std::string& ordno, const std::string& enteredyymmdd,
                     const usersessiondefn& usersessiondata, bool fullmode, std::string& filename);
  // A CSV and a body file for finished and for semi-finished lenses, each
  // kind only when it has a quantity; `filename` gives back the finished
  // CSV name, else the semi-finished one. Always false.
  bool makeczvwholesalefile(const std::string& ordno, const std::string& enteredyymmdd,
                            const usersessiondefn& usersessiondata, bool fullmode,
                            std::string& filename);
  // Always false.
  bool makeopcfile(const std::string& ordno, const std::string& enteredyymmdd,
                   const std::string& cusno, const usersessiondefn& usersessiondata, bool fullmode,
                   std::string& filename);
  // An online ordering service's file, which this system does not write: false.
  bool makevisionwebfile(const std::string& ordno, const std::string& enteredyymmdd,
                         const usersessiondefn& usersessiondata, bool fullmode,
                         std::string& filename);

 private:
  // Copies or mails the written file to each alternative destination.
  void sendtoaltdestinations(const usersessiondefn& usersessiondata);
  void seterror(const std::string& message);
  // The next counter of the MAX, Lucas and CZV order numbers ("recno.txt").
  int nextrecordid();

  tQVRDatadefn& session_;
};

// The extension of an EDI file format; `labname` and `username` choose
// between the variants of formats 4 to 7.
std::string edifileextension(int format, const std::string& labname, const std::string& username);

// The names made of the clock take date and time from one reading of it,
// `when`: an order made at midnight is never named with the day before and
// the new day's time.
// A wholesale order's file: "<edifolder><cusno><yymmdd><hhmmss>.cse".
std::string wholesalefilename(std::string_view edifolder, std::string_view cusno, TDateTime when);
// The OLO file's number of an order without a job number: the day of the
// month, then hhmmss.
std::string timedolonumber(TDateTime when);

// The format makeedifile starts from: the settings' format unless the user
// name asks for another ("B2B" 13, "T12" 22, "edi:<n>" n).
int edifileformatforuser(int settingsformat, const std::string& username);

}  // namespace brevanth
