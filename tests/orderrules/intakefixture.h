// Test base for the order intake's frame, shape, lens and treatment steps: a
// files folder holding a small catalogue (lenses, treatments, ranges, frames,
// frame shapes), a catalogue object over it, the session settings and the
// outputs of one intake call.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "catalogue/dataobj.h"
#include "foundation/delimited.h"
#include "lenscalc/shapes/radiilist.h"
#include "orderrules/input/inputrecord.h"
#include "orderrules/intake/orderintake.h"
#include "orderrules/session/usersession.h"
#include "tests/catalogue/catalogfixture.h"
#include "tests/support/testdb.h"

namespace brevanth::test {

// Lenses: single vision, bifocal, an integrated-coating family, lenses that
// allow no coat, only one brand of AR coat, or require a coat.
inline const char* kIntakeLenses =
    "Code,Material,Colour,Style,Design,Description,AR,Hard,Tint,UV,Index,Form,O/M,Coat Reqd.,"
    "Source,Min.Ht.\n"
    "SV15,CR39,Clear,SV,Std,Single vision 1.5,1:BRANDA,1,1,1,1500,1,O,,LabA,\n"
    "BF28,CR39,Clear,BF,D28,Bifocal D28,1,1,1,1,1500,2,O,HC1,LabB,18\n"
    "abc1,CR39,Clear,PR,Soft,Varifocal ABC,1,1,1,1,1600,4,O,,LabC,16\n"
    "XYZ1,PC,Clear,SV,Std,Poly SV,1,1,1,1,1586,1,O,,LabD,\n"
    "NOCT,GLASS,Clear,SV,Std,Glass no coat,0,0,0,0,1523,1,M,AR1,LabE,\n"
    "ARB,CR39,Clear,SV,Std,Brand B AR only,BRANDB,1,1,1,1500,1,O,TINT,LabF,\n";

// Treatments: code, description, type (0 AR, 1 hard, 2 tint, 3 UV), brand
// (none: what a lens list of "1" allows).
inline const char* kIntakeTreatments =
    "Code,Description,Type,Brand\n"
    "HC1,Hard coat,1,\n"
    "AR1,Anti-reflection,0,BRANDA\n"
    "AR2,Anti-reflection B,0,BRANDB\n"
    "GR1,Grey tint,2,\n"
    "UV4,UV 400,3,\n";

// Ranges: code, diameter, type, four additions, HDec, VDec, inset, prism,
// rules, PfD, supplier, power step (steps per dioptre).
inline const char* kIntakeRanges =
    "Code,Dia,Type,LowAdd1,UppAdd1,LowAdd2,UppAdd2,HDec,VDec,Inset,Prism,Ranges,PfD,Supplier,"
    "Step\n"
    "BF28,65,S,1.00,3.00,,,2,5,2.5,,,,,4\n"
    "BF28,70,S,1.00,3.00,,,3,6,2.0,,,,,\n"
    "SV15,70,F,2.00,2.00,,,1,1,,~,,,,8\n"
    "SV15,75,F,,,,,,,,,,,,\n";

class IntakeTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    write("Lenses.data", kIntakeLenses);
    write("Treat.data", kIntakeTreatments);
    write("Ranges.data", kIntakeRanges);
    options_.filesfolder = files();
    data_ = std::make_unique<tdataobj>(&options_);
    inp_.frametypecode = -1;
  }
  void TearDown() override {
    data_.reset();
    CatalogueTest::TearDown();
  }

  std::string files() const { return dir_.path().string() + "/"; }
  std::filesystem::path write(const std::string& relative, const std::string& text) const {
    return dir_.write(relative, text);
  }

  // The whole intake over these parameter lines.
  bool intake(std::initializer_list<const char*> lines) {
    params_.assign(lines.begin(), lines.end());
    return createfromuserparams(*data_, params_, actions_, inp_, settings_, shape_, error_,
                                false);
  }
  // An intake object over these lines, for running single steps.
  std::unique_ptr<tuserparamsintake> steps(std::initializer_list<const char*> lines) {
    params_.assign(lines.begin(), lines.end());
    return std::make_unique<tuserparamsintake>(*data_, params_, actions_, inp_, settings_, shape_,
                                               error_, false);
  }

  TempDir dir_;
  tcatalogueoptions options_;
  std::unique_ptr<tdataobj> data_;
  usersessiondefn settings_;
  tInputdefn inp_;
  tradiilist shape_;
  StringList params_, actions_;
  std::string error_;
};

}  // namespace brevanth::test
