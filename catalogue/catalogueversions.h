// Numbered versions of a catalogue file in one folder.
//
// A new issue of a catalogue file is delivered beside the old ones under the
// next number (Lenses.12 after Lenses.11). In one folder the current file of
// a kind is its highest numbered version (versions order as numbers, so
// Lenses.10 follows Lenses.9; equal numbers such as Lenses.3 and Lenses.03
// order by name and the last wins); failing that its alternative file (the
// ".CSV" one), failing that its default file. A folder keeps the ten highest
// numbered versions: the search deletes the others. A missing default file
// may be created holding only the kind's title line.
//
// Beside a data file lies its hash companion, the stored key index:
// Lenses.12 has Lenseshash.12. Once the current file is known, companions of
// the kind in that folder that belong to another extension are deleted.
//
// Failures are not reported: a folder that cannot be listed is empty and a
// deletion that fails is ignored.
#pragma once

#include <string>
#include <string_view>

namespace brevanth {

struct tcataloguekind {
  std::string stem;          // versions are stem, "." and a number ("Lenses")
  std::string altextension;  // "CSV": stem + ".CSV" in any case; empty for none
  std::string defaultname;   // "Lenses.data"; empty when the kind has none
  std::string title;         // written into a missing default; empty: never created
  std::string companionstem; // "Lenseshash"; empty when the kind has no companions
};

// The current file of `kind` in `folder` (a full name), or empty. A missing
// default with a title is created when `allowcreate` is set and yields an
// empty result otherwise; a missing default without a title yields empty.
std::string findcurrentversion(std::string_view folder, const tcataloguekind& kind,
                               bool allowcreate);

// The companion of a data file: the name up to the last "." of its file name,
// "hash" and the extension ("Lenses.12" gives "Lenseshash.12"); a file name
// without "." is returned unchanged.
std::string hashfilename(std::string_view datafilename);

// The name of the next numbered version of `stem` in `folder`, counting on
// from `current` (a numbered version) or from 1 (`current` is the folder's
// default file or not numbered), skipping numbers already taken (by a file
// or a folder); at most 1000 names are tried. Nothing is created.
std::string nextversionname(std::string_view folder, std::string_view stem,
                            std::string_view defaultname, std::string_view current);

// True when a regular file of that name exists (the system's spelling found
// without regard to case).
bool cataloguefileexists(std::string_view name);

}  // namespace brevanth
