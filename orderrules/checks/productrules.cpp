// Product rules of the order input record that need no catalogue: a lens
// against its frame's family and material bans, remote edging by lens, and
// whether a supplier rule's excluded features leave the order alone.
#include "foundation/conversions.h"
#include "foundation/delimited.h"
#include "orderrules/input/inputrecord.h"
#include "platform/asciicase.h"

namespace brevanth {

namespace {

// Whether `entry` is one of the ":"-separated entries of `list`.
bool amongentries(std::string_view list, std::string_view entry) {
  // The match is on a whole entry and ignores case: with the list "AB:CD", "cd" is found but "C"
  // is not.
  StringList entries;
  splitdelimited(list, entries, ':');
  for (const std::string& e : entries)
    if (asciiequalnocase(e, entry)) return true;
  return false;
}

// A lens's material letter and refractive index, as the ban texts name it
// ("P1500").
std::string materialkey(char material, int refindex) {
  // A material of 0 adds no letter, so index 1500 then gives the key "1500" alone.
  std::string key = material != 0 ? std::string(1, material) : std::string();
  return key + inttostrsafe(refindex);
}

bool glassormineral(char material) { return material == 'G' || material == 'M'; }

}  // namespace

// Failures are appended to the error list as they are found. Nothing is returned, and lines
// already in the list stay.
void tInputdefn::inpchecklensframefamily(std::string_view rlensfamily, std::string_view llensfamily,
                                         std::string_view framefamily, StringList& errorlist,
                                         const userconstdefn& amess,
                                         std::string_view arimlessbanstr,
                                         std::string_view asuprabanstr) {
  const std::string& M = amess.LensandFramenotcompatiblemess;
  auto familytest = [&](std::string_view lensfamily) {
    if (!amongentries(lensfamily, framefamily)) errorlist.push_back(M);
  };
  // A left lens of the same family as the right is not tested again, so a matching pair gives one
  // message, not two.
  const bool leftown = llensfamily != rlensfamily;
  if (Inpdefaults.Strictfamilycheck) {
    if (framefamily.empty()) {
      // In strict mode a frame without a family fails a lens whose family text is longer than one
      // character. Both eyes share this test, so it adds a single line.
      if ((rightentered() && rlensfamily.size() > 1) || (leftentered() && llensfamily.size() > 1))
        errorlist.push_back(M);
    } else {
      auto stricttest = [&](std::string_view lensfamily) {
        // Strict mode also fails a lens with no family, and adds the frame's family to the
        // message. The looser branch below lets a blank on either side pass.
        if (lensfamily.empty())
          errorlist.push_back(M + " " + std::string(framefamily));
        else
          familytest(lensfamily);
      };
      if (rightentered()) stricttest(rlensfamily);
      if (leftown && leftentered()) stricttest(llensfamily);
    }
  } else if (!framefamily.empty()) {
    if (rightentered() && !rlensfamily.empty()) familytest(rlensfamily);
    if (leftentered() && !llensfamily.empty() && leftown) familytest(llensfamily);
  }

  if (!arimlessbanstr.empty() || !asuprabanstr.empty()) {
    const std::string rkey = materialkey(rlensmat, rrefindex);
    const std::string lkey = materialkey(llensmat, lrefindex);
    auto keytest = [&](std::string_view bans) {
      // The key is searched for anywhere in the ban text, so the text needs no fixed separator.
      // The left key is tried only when it differs from the right one.
      if (asciicontainsnocase(bans, rkey)) errorlist.push_back(M);
      if (lkey != rkey && asciicontainsnocase(bans, lkey)) errorlist.push_back(M);
    };
    if ((frametypecode == 3 || frametypecode == 8) && !arimlessbanstr.empty()) {
      keytest(arimlessbanstr);
    } else if (frametypecode == 2 || frametypecode == 4) {
      // A 'G' or 'M' lens fails here before the ban text is read; the text decides only for other
      // materials.
      if (glassormineral(rlensmat) || (llensmat != rlensmat && glassormineral(llensmat)))
        errorlist.push_back(M);
      else if (!asuprabanstr.empty())
        keytest(asuprabanstr);
    }
  }
  // Mineral lenses never go in a supra frame, whatever the ban texts say.
  if ((frametypecode == 2 || frametypecode == 4) && (rlensmat == 'M' || llensmat == 'M'))
    errorlist.push_back(M);
}

void tInputdefn::inpcheckremoteedge(const StringList& ADisallowedRemoteEdgelenslist,
                                    const StringList& ARemoteEdgeonlylenslist,
                                    const userconstdefn& amess, StringList& errorlist) const {
  const bool remoteedged = ordertypecode == "11";
  // Order type "11" looks for lenses that may not be edged remotely. All other types look for
  // lenses that may only be edged remotely.
  const StringList& lenses = remoteedged ? ADisallowedRemoteEdgelenslist : ARemoteEdgeonlylenslist;
  const std::string& message = remoteedged ? amess.RemoteEdgenotallowedforthisLensmess
                                           : amess.RemoteEdgeOnlyallowedforthisLensmess;
  if (!rlenscode.empty() && indexoftextnocase(lenses, rlenscode) >= 0) errorlist.push_back(message);
  if (!llenscode.empty() && llenscode != rlenscode && indexoftextnocase(lenses, llenscode) >= 0)
    errorlist.push_back(message);
}

// Returns true when the order is left alone, and false at the first excluded feature that applies.
bool tInputdefn::checkexclusions(std::string_view exclusions, std::string_view hasexclusions,
                                 std::string_view nullcode) const {
  if (exclusions.empty()) return true;
  StringList features, excluded;
  splitdelimited(exclusions, features, ':');
  splitdelimited(hasexclusions, excluded, ':');
  // One eye with a code other than `nullcode` is enough.
  auto treated = [&](const std::string& right, const std::string& left) {
    return !asciiequalnocase(right, nullcode) || !asciiequalnocase(left, nullcode);
  };
  for (const std::string& X : excluded) {
    if (asciiequalnocase(X, "HAS TINT") && treated(rtintcode, ltintcode)) return false;
    if (asciiequalnocase(X, "HAS UV") && treated(ruvcode, luvcode)) return false;
    // Here the excluded entry need only be part of a feature: "tint" hits the feature "BLUE TINT".
    // "HAS TINT" and "HAS UV" are tried here too when the codes above did not decide.
    for (const std::string& feature : features)
      if (!X.empty() && asciicontainsnocase(feature, X)) return false;
  }
  return true;
}

}  // namespace brevanth
