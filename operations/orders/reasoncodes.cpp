/*
 * Turns reason and department numbers into texts and answers which of those numbers are offered.
 * Two constant tables feed one look-up, which the returns object also reaches through reasontext
 * and departmenttext when it fills its fixed lists. The choice lives in two flag arrays indexed by
 * the number itself; the first permission question fills them from the file, and later questions
 * are answered from memory. reasoncodesstartup has to run before reasonconfig is used and before
 * the returns object loads its lists, because it also sets the sorting switch those loads look at.
 */
#include "operations/orders/reasoncodes.h"

#include <string_view>

#include "foundation/delimited.h"
#include "foundation/fileops.h"
#include "foundation/linebreaks.h"
#include "foundation/processes.h"
#include "orderdb/vocabularies.h"
#include "platform/atomicfile.h"
#include "recordtables/zyfolders.h"

namespace brevanth {

// Null before reasoncodesstartup and again after reasoncodesfinalization, so it may be
// dereferenced only between the two.
std::unique_ptr<treasonconfig> reasonconfig;
// Looked at while the returns object loads its lists, so a change made later shows only at the
// next load.
bool sortreasonlists = false;

namespace {

// A row points at a string literal and owns nothing, which lets both tables be compile-time
// constants.
struct numbertext {
  int number;
  const char* text;
};

// The number is more than a key to the text: it is also the position of the reason's flag in the
// permitted file and, padded with zeros, its code in the returns object's fixed list. Giving an
// existing reason another number would therefore attach stored flags and codes to a different
// text. Gaps such as 13 to 19 are allowed; the look-up handles them.
constexpr numbertext kReasons[] = {
    {1, "Entry-Wrong Rx"},
    {2, "Entry-Wrong Customer"},
    {3, "Entry-Wrong Lens"},
    {4, "Entry-Wrong Frame"},
    {5, "Entry-Wrong Tint"},
    {6, "Entry-Tint Missed"},
    {7, "Entry-Wrong Coat"},
    {8, "Entry-Coat Missed"},
    {9, "Entry-Wrong Height"},
    {10, "Entry-Wrong PD"},
    {11, "Entry-Prism Missed"},
    {12, "Entry-Wrong Input"},
    {20, "Entry-Scratched"},
    {31, "Pick-Wrong Lens Picked"},
    {32, "Pick-Wrong Blank Picked"},
    {33, "Pick-Wrong Frame Picked"},
    {41, "Trace-Poor Scan"},
    {42, "Trace-Wrong DBL"},
    {43, "Trace-Scan Rt for Lt"},
    {44, "Trace-Damaged Frame"},
    {61, "Order-Wrong Product"},
    {62, "Order-Missing Coat"},
    {63, "Order-Missing Tint"},
    {64, "Order-Wrong Rx"},
    {65, "Order-Wrong Prism"},
    {66, "Order-Wrong Height"},
    {67, "Order-Wrong PD"},
    {68, "Order-Faulty Coat"},
    {69, "Order-Faulty Tint"},
    {70, "Order-Off Power"},
    {71, "Order-Scratched"},
    {72, "Order-Will not cut out"},
    {73, "Order-Wrong Edge Subs"},
    {74, "Order-Wrong Centre Subs"},
    {75, "Order-Faulty Photochromatic"},
    {76, "Order-Duplicate"},
    {81, "Surf-Blocking"},
    {82, "Surf-Chucking"},
    {83, "Surf-Off Axis"},
    {84, "Surf-Powers Wrong"},
    {85, "Surf-Prism Wrong"},
    {86, "Surf-Faulty Blank"},
    {87, "Surf-Too Thin"},
    {88, "Surf-Too Thick"},
    {89, "Surf-Too Small"},
    {90, "Surf-Surfacing Left/Right Swop"},
    {91, "Surf-Chipped"},
    {92, "Surf-Scratch"},
    {93, "Surf-Polishing Error"},
    {94, "Surf-Come off Block"},
    {95, "Surf-Centres"},
    {96, "Surf-Flawed"},
    {97, "Surf-Wrong Input to Gen."},
    {98, "Surf-Manual Instruction error"},
    {99, "Surf-Marking"},
    {100, "Surf-Mix up"},
    {101, "Surf-Wrong Blanks"},
    {102, "Surf-Wrong Tools used"},
    {103, "Surf-Wavy"},
    {104, "Surf-Surfacing Marks-Gen."},
    {105, "Surf-Surfacing Marks-S&P"},
    {106, "Surf-S&P Left/Right Swop"},
    {107, "Surf-Rerough/Repolish error"},
    {108, "Surf-Rework Error"},
    {111, "Coat-Cracked"},
    {112, "Coat-Pitted"},
    {113, "Coat-Wrong Coat"},
    {114, "Coat-Missing Coat"},
    {115, "Coat-Damage in Strip"},
    {116, "Coat-Damaged in Process"},
    {117, "Fault AR Coat Warranty"},
    {118, "Coat-Faulty AR Coat"},
    {119, "Coat-Faulty Hard Coat"},
    {120, "Coat-Faulty Mirror"},
    {121, "Coat-Faulty Tint"},
    {122, "Coat-Grad Tint off Axis"},
    {123, "Coat-Mix Up"},
    {124, "Coat-Over-Etched"},
    {125, "Coat-Scratched"},
    {126, "Coat-Split"},
    {127, "Coat-Spring Damage"},
    {128, "Coat-Warped"},
    {129, "Coat-Wrong Tint"},
    {131, "Tint-Off Axis"},
    {132, "Tint-Wrong Tint"},
    {133, "Tint-Missing Tint"},
    {140, "Veza-Wrong Location"},
    {141, "Veza-Courier Error"},
    {151, "Glaze-Wrong Axis"},
    {152, "Glaze-Left/Right Swop"},
    {154, "Glaze-Wrong Height"},
    {155, "Glaze-Not in Rim"},
    {156, "Glaze-Poor Chamfer"},
    {157, "Glaze-Spring Problem"},
    {158, "Glaze-Drill Problem"},
    {159, "Glaze-Bad Bevel"},
    {160, "Glaze-Incorrect Blocking"},
    {161, "Glaze-Chipped"},
    {162, "Glaze-Flat Edge required"},
    {163, "Glaze-Glazed small"},
    {164, "Glaze-Not secure"},
    {165, "Glaze-Rims rolled"},
    {166, "Glaze-Scratched"},
    {167, "Glaze-OCs wide"},
    {168, "Glaze-OCNarrow"},
    {169, "Glaze-Setup"},
    {170, "Glaze-Faulty Frame"},
    {171, "Glaze-Frame Mixup"},
    {172, "Glaze-Lost Lens"},
    {173, "Glaze-Lost Frame"},
    {174, "Glaze-Split"},
    {175, "Glaze-Split Blocking"},
    {176, "Glaze-Stress in Lens"},
    {177, "Glaze-Vertical Imbalance"},
    {178, "Glaze-Wrong DBL"},
    {179, "Glaze-Frame Broken"},
    {180, "Glaze-Scan/Tracing Error"},
    {181, "Glaze-Polish Poor or Missed"},
    {182, "Glaze-Wrong Shape"},
    {183, "Glaze-Bad Trace"},
    {184, "Glaze-Retouch"},
    {185, "Glaze-Markings"},
    {191, "Design - Bad Base"},
    {192, "Design - Too Small"},
    {193, "Design - Too Thick"},
    {194, "Design - Too Thin"},
    {200, "Layoff-90 off"},
    {201, "Marked Rt for Lt"},
    {202, "Seg hts."},
    {203, "Wrong Bevel"},
    {204, "Wrong Shape"},
    {205, "Power"},
    {206, "Axis"},
    {210, "QC-Cleaning"},
    {211, "QC-Scratched"},
    {212, "QC-Frame Broken"},
    {213, "QC-Tint/Coat Omitted"},
    {214, "Comm-Not Wanted"},
    {215, "Comm-Blank too small"},
    {216, "Comm-Wrong Product"},
    {217, "Comm-Wrong Rx"},
    {218, "Comm-Missing Tint"},
    {219, "Comm-Missing Coat"},
    {220, "Comm-Frame Mixup"},
    {221, "Comm-Lens Missing"},
    {222, "Comm-Phone Error"},
    {223, "Comm-Received Damaged"},
    {224, "Comm-Base Selection"},
    {225, "Comm-Faulty Frame"},
    {226, "Comm-Scratched"},
    {227, "Comm-Shape Size/Remote Edge"},
    {228, "Comm-Wrong Price"},
    {229, "Comm-Lens Off Power"},
    {230, "Comm-Faulty Coat"},
    {231, "Comm-Off Power"},
    {232, "Comm-Subs too thick"},
    {233, "Comm-Subs too thin"},
    {234, "Comm-Wrong Prism"},
    {235, "Comm-Off Axis"},
    {236, "Comm-Tint too dark"},
    {237, "Comm-Tint too light"},
    {238, "Comm-Wrong OC"},
    {239, "Comm-Chipped"},
    {240, "Non-Tol"},
    {253, "Machine Error"},
    {254, "Unassigned"},
    {255, "Declined"},
};

// Numbered independently of the reasons: 4 is "Design" here but "Entry-Wrong Frame" among the
// reasons, so a number means nothing without knowing which table it belongs to. The same rule
// against renumbering holds.
constexpr numbertext kDepartments[] = {
    {1, "Order Entry"},
    {4, "Design"},
    {11, "Ordering"},
    {21, "Tracing"},
    {31, "Picking"},
    {41, "Surfacing"},
    {51, "Coating"},
    {61, "Tinting"},
    {71, "Glazing"},
    {76, "Laying Off"},
    {81, "Inspection"},
    {91, "Commercial"},
    {101, "Delivery"},
    {111, "O/S Lenses"},
    {112, "O/S Coat"},
    {113, "O/S Edging"},
    {200, "Unassigned"},
    {201, "Non-Tol"},
    {211, "Declined"},
    {221, "Machine"},
};

// Departments on in a new flags file.
constexpr int kDefaultDepartments[] = {1, 4, 11, 31, 41, 51, 61, 71, 81, 91, 101, 111, 112, 113, 200, 201, 211, 221};

// Taking the array by reference keeps its length N, so rows can be added to either table without
// maintaining a count.
template <size_t N>
std::string lookup(const numbertext (&table)[N], int x) {
  // Compares numbers and does not use them as positions, so the order of the rows is free; if a
  // number stood there twice, the first row would win.
  for (const numbertext& entry : table)
    if (entry.number == x) return passtext(entry.text);
  // The bare number marks a gap: 13 gives "13". The returns object compares against exactly this
  // form to leave such numbers out of its lists, so a changed fallback would fill them with empty
  // entries.
  return std::to_string(x);
}

// Built anew at each call, so it follows the current files folder. The name is appended directly,
// so the folder text must already end in a separator.
std::string permittedfile() { return zyfilesfolder + "Permittedreasons.txt"; }

// Index 0 is left out, so character 0 of the line belongs to number 1. With only 1 and 4 on, the
// line starts "1001" and goes on with zeros to 255 characters.
std::string flagline(const std::array<bool, 256>& flags) {
  std::string line;
  for (int k = 1; k <= 255; ++k) line += flags[k] ? '1' : '0';
  return line;
}

// Reverses flagline: the character at k sets number k + 1, so "01" turns number 1 off and number 2
// on and leaves 3 to 255 as they were. A character other than '1' counts as off, and characters
// past the 255th are ignored, which keeps the index inside the array.
void applyline(std::string_view line, std::array<bool, 256>& flags) {
  for (size_t k = 0; k < line.size() && k < 255; ++k) flags[k + 1] = line[k] == '1';
}

}  // namespace

std::string reasontext(int x) { return lookup(kReasons, x); }
std::string departmenttext(int x) { return lookup(kDepartments, x); }

// These values are what remains in force when the file turns out to be unreadable, empty or short,
// so a damaged file hides nothing.
treasonconfig::treasonconfig() {
  permittedreasons.fill(true);
  permitteddepartments.fill(true);
}

// Fills both arrays from the file, or creates the file with the defaults when it is missing. The
// two permission questions call it on first use.
void treasonconfig::loadpermitted() {
  // Set before anything can fail, so a missing or unreadable file is dealt with once and not again
  // at each question.
  permittedloaded = true;
  const std::string name = permittedfile();
  if (!fileexists(name)) {
    // The braces start every department as off, so only the listed ones are turned on; the reasons
    // array below has no such initial value and needs its fill.
    std::array<bool, 256> departments{};
    for (int k : kDefaultDepartments) departments[k] = true;
    std::array<bool, 256> reasons;
    reasons.fill(true);
    // Reasons go first and departments second; the reading code below and savereasonspermitted
    // depend on the same order.
    const std::string text = flagline(reasons) + "\r\n" + flagline(departments) + "\r\n";
    // The defaults hold for this run even when the file cannot be written.
    WriteFileAtomic(name, text);
    permittedreasons = reasons;
    permitteddepartments = departments;
    return;
  }
  std::string text;
  try {
    text = readfileansi(name);
  } catch (const std::exception&) {
    // Differs from a missing file: here departments 21 and 76 stay on as well, and the file on
    // disk is left as it is.
    return;  // unreadable: everything stays permitted
  }
  StringList lines;
  foreachline(text, [&](std::string_view line) { lines.emplace_back(line); });
  // Each line is applied only if it is there: an empty file changes nothing, and a file with one
  // line leaves all departments permitted.
  if (!lines.empty()) applyline(lines[0], permittedreasons);
  if (lines.size() > 1) applyline(lines[1], permitteddepartments);
}

// The range test comes before the array access, so a number such as 0, -1 or 256 is answered with
// false and does not index outside the flags.
bool treasonconfig::isreasonpermitted(int x) {
  if (!permittedloaded) loadpermitted();
  return x >= 1 && x <= 255 && permittedreasons[x];
}

bool treasonconfig::isdepartmentpermitted(int x) {
  if (!permittedloaded) loadpermitted();
  return x >= 1 && x <= 255 && permitteddepartments[x];
}

// Writes the flags as they stand in memory, in the layout loadpermitted reads back.
bool treasonconfig::savereasonspermitted(std::string* error) {
  const std::string text = flagline(permittedreasons) + "\r\n" + flagline(permitteddepartments) + "\r\n";
  return WriteFileAtomic(permittedfile(), text, error);
}

// Reads no file: the permitted flags wait for the first question.
void reasoncodesstartup() {
  reasonconfig = std::make_unique<treasonconfig>();
  sortreasonlists = isdebugging();
}

void reasoncodesfinalization() { reasonconfig.reset(); }

}  // namespace brevanth
