// The job print file: the values of one job as name=value lines, split into
// pages by "<NEWPAGE>" lines, that the order layouts print.
//
// Every page starts with the job's data list (its values as its readers
// give them, jobdatalineasread, and its totals left out; page 1 adds the
// job extras: transposed powers, route, insets, trays, the short job
// number, the EDI comment and compensated results) and closes with the
// price columns ("|"-joined, one item per price line, list, discount and
// nett included as Pricelist, Pricedisc and Pricenett), the wholesale
// columns, the customer's and laboratory's blocks and the caller's extra
// lines; the last page adds the reference block, "Filename=" and
// "Totalqty=". A page holds at most linesperpage - 1 price lines (a value
// below 1 counts as 1).
//
// With a file name the file is written (savelisttofile); with an empty one
// the text (lines joined by CR LF) comes back in printtext. The answer is
// false, nothing written (printtext emptied when no file is named), when
// the page cannot be made whole: the laboratory's record was not read
// (its `notread` set: no default name or VAT rate is printed for it), the
// customer's shipping group could not
// be described (the "_SHIP" settings not read), or the jobs record is
// another order's and this order's could not be read from the data
// module's jobs table (none there: the page carries no job data). A file that could not be
// written is told in the messages only (its reader finds it missing). The
// messages of the last call are in jobprintmessages(). Nothing throws;
// numbers that do not read count as 0.
#pragma once

#include <string>

#include "foundation/delimited.h"
#include "orderdb/dbjobs.h"
#include "orderdb/labconfigrec.h"
#include "orderdb/tdborderrec.h"
#include "recordtables/tables/customerdefn.h"

namespace brevanth {

StringList& jobprintmessages();

[[nodiscard]] bool makejobprintdata(const std::string& filename, tdborderrec orderrec, tdbjobsrec jobsrec,
                                    tlabconfigrec labconfigrec, customerdefn customerrec, int linesperpage,
                                    const StringList* extralist, std::string& printtext);

// The job data list of a print file: the jobs record's list with the
// print's adjustments (shape diameter and radii, empty treatments, the
// requested tint text, the traffic message). Messages go to `messages`.
void adjustjobprintlist(StringList& jobdata, const tdborderrec& orderrec, const tlabconfigrec& lab,
                        StringList& messages);

// The job extras of page 1, appended to `out`.
void addjobprintextras(const StringList& jobdata, const tdborderrec& orderrec, const tdbjobsrec& jobsrec,
                       const tlabconfigrec& lab, StringList& out);

}  // namespace brevanth
