// Columns the laboratory CSV lines (labcsv.h) share: the frame material
// words of each laboratory, heights above the rim and the thickness notes.
#pragma once

#include <string>

namespace brevanth {

struct tInputdefn;

enum class tmaterialwords { Conant, Conant2, Universe, Wanxin };

// The laboratory's word for the order's frame type; empty for an order
// without a shape source.
std::string framematerial(const tInputdefn& i, tmaterialwords words);

// The eye's height above the lower rim as a two-decimal text.
std::string heightaboverim(const tInputdefn& i, bool right);

// Appends the edge notes (only when no centre thickness is given) and the
// centre notes to `notes`; equal centres replace the notes with "CENT:".
void addthicknessnotes(const tInputdefn& i, std::string& notes);

}  // namespace brevanth
