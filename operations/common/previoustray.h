// The trace files a reused tray's previous job left in the device folders.
//
// The four device folders and the trace file extension are settings of the
// business database, read once each (the first time a tray is cleared) and
// kept for the run; "!*&" marks a value not read yet, also after a read that
// did not come, so that the next clearing reads it again. A tray reaches a file
// name only as a plain file name inside its folder: a tray that would name
// anything else deletes nothing.
#pragma once

#include <string>

namespace brevanth {

inline constexpr const char* kNotReadYet = "!*&";

struct previoustraydefn {
  std::string hotelvcafolder = kNotReadYet;
  std::string externalvcafolder = kNotReadYet;
  std::string surfacefolder = kNotReadYet;
  std::string vcafolder = kNotReadYet;
  std::string fileext = kNotReadYet;

  // Every value back to "not read yet".
  void clear();
  // Deletes tray + extension from each folder that is set, in the order
  // glazer, external, hotel, surfacing. Nothing for a blank tray. False when
  // the tray could not be a file name or a file there could not be deleted,
  // and, nothing deleted, when a setting could not be read (the error record
  // names it).
  bool removeprevioustrayfiles(const std::string& tray);

 private:
  [[nodiscard]] bool readsettings();
};

}  // namespace brevanth
