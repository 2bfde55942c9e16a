// Code-to-text vocabularies of an order.
//
// Orders, exchange files and screens keep several properties as small numbers
// or two-letter codes: the reference point of a fitting height, the order
// type, the frame type, the lens type, the source of the frame shape, the
// bevel position and the processing wish. These are the one set of
// conversions between the numbers, the codes and the English display texts,
// and the height conversions between reference points. The code values are
// fixed at compile time; nothing changes them.
//
// Display texts pass through `passtext` so that a later translation layer has
// one place to hook in. Nothing here raises.
#pragma once

#include <string>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

// Height references: where a fitting height is measured from.
inline constexpr int HtOnHCL = 0;     // on the horizontal centre line
inline constexpr int HtAboveHCL = 1;  // above the horizontal centre line
inline constexpr int HtBelowHCL = 2;  // below the horizontal centre line
inline constexpr int HtAboveRim = 3;  // above the lower rim
inline constexpr int HtBelowTop = 4;  // below the top of the frame
inline constexpr int HtAboveSeg = 9;  // above the segment (text to code only)

// Lens types as numbers and as the characters the catalogue stores.
inline constexpr int LensSingleVision = 1;
inline constexpr int LensBifocal = 2;
inline constexpr int LensExec = 3;
inline constexpr int LensVarifocal = 4;
inline constexpr int LensDegressive = 5;
inline constexpr char LensSingleVisionChar = '1';
inline constexpr char LensBifocalChar = '2';
inline constexpr char LensExecChar = '3';
inline constexpr char LensVarifocalChar = '4';
inline constexpr char LensDegressiveChar = '5';

// The lens types that need no addition: single vision and degressive.
bool lenstypeneedsnoadd(int lenstype);
// The same for a lens type character ('1' to '5'); false for any other.
bool lenstypecharneedsnoadd(char lenstype);

// Order types.
inline constexpr int OrdUncut = 0;
inline constexpr int OrdSendInFrame = 1;
inline constexpr int OrdRemoteEdged = 11;
inline constexpr int OrdSupplyFrame = 21;
inline constexpr int OrdWholesale = 31;
inline constexpr int OrdHQV = 41;
inline constexpr int OrdContactLens = 51;

// Frame types; 100 + i is entry i of the extra frame lists.
inline constexpr int FramePlastic = 0;
inline constexpr int FrameMetal = 1;
inline constexpr int FrameSupra = 2;
inline constexpr int FrameRimless = 3;
inline constexpr int FrameThickSupra = 4;
inline constexpr int FramePlasticCold = 5;
inline constexpr int FramePlasticSafety = 6;
inline constexpr int FrameMetalSafety = 7;
inline constexpr int FrameThickRimless = 8;
inline constexpr int FrameExtraBase = 100;

// Returns its argument: the hook for translating built-in texts.
std::string passtext(std::string_view text);
// Where a caller uses a preset replacement for a built-in text; does nothing.
void ignoretextreplacement(std::string_view text, std::string_view replacement);

std::string heightreftostr(int code);  // empty for other codes, 9 included
int strtoheightref(std::string_view text);  // exact match; -1 when none
// The height measured from the lower rim, or from the horizontal centre
// line; integer arithmetic, depth div 2 truncating toward zero.
int calcheightaboverim(int reference, int height, int depth);
int calcheightabovehcl(int reference, int height, int depth);

std::string ordertypetostr(int ordertype);  // empty for other numbers
std::string lenstypetostr(int lenstype);    // "N/K" for other numbers
std::string shapesourcetostr(int code);     // empty for other codes
std::string beveltypetostr(int code);
std::string processtypetostr(int code);

// The process-wide extra frame lists (codes and descriptions, entry i of one
// belonging to entry i of the other). They only observe lists owned
// elsewhere; both are null until the owner sets them, and every conversion
// checks that they are set.
void setextraframelists(const StringList* codes, const StringList* descrips);
const StringList* extraframecodes();
const StringList* extraframedescrips();

std::string frametypetostr(int frametype);
// ASCII letter case ignored; 100 + position in the extra descriptions; -1.
int strtoframetype(std::string_view name);
// The two-letter code; for other numbers below 100 the number in decimal.
std::string frametypetocode(int frametype);
// Exact (upper-case) match of the nine built-in codes; -1 otherwise.
int codetoframetype(std::string_view code);
// "OWN" + a frame word or code (any case, trimmed): true with its frame type;
// false with -1 otherwise.
bool decodeownframecode(std::string_view code, int& frametype);
// The order's bevel code for a bevel position given as text; "" stays "".
std::string convertqvrbevelcode(std::string_view bevel);

}  // namespace brevanth
