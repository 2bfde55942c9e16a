// Test support: the home folder of a test program.
//
// Code under test finds its documents, settings and local data folders
// below the user's home (HOME, the XDG folders) and the public documents
// folder (BREVANTH_PUBLIC_DOCUMENTS), and its logs and lock files in the
// files folder (BREVANTH_FILES_FOLDER), and its printers on the print server
// CUPS_SERVER names. A ScratchHome points all of them into a fresh folder
// beside the tests' other temporary folders for as long as it lives (the
// print server at a socket that is never made, so no printer is known until
// a test starts its own), and removes that folder when it goes, so a test
// that reaches one of those folders without meaning to leaves nothing in the
// real home. Every test program holds one around its run
// (tests/support/testmain.cpp).
#pragma once

#include <filesystem>

#include "tests/support/testdb.h"

namespace brevanth::test {

class ScratchHome {
 public:
  ScratchHome();
  ~ScratchHome();
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

  // The folder HOME names.
  std::filesystem::path home() const { return dir_.path() / "home"; }

 private:
  TempDir dir_;
};

}  // namespace brevanth::test
