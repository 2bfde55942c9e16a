// Lists of lines loaded from and saved to text files (or loaded from a web
// address), and the freeing of lists held by pointer.
//
// Saves replace the whole file through a temporary name (see textfile.h);
// failures are recorded as I/O result codes (foundation/ioresult.h).
#pragma once

#include <memory>
#include <string_view>

#include "foundation/delimited.h"

namespace brevanth {

class HashList;
struct tcontentdigest;

// Who tells that a list could not be read: a download that failed, or a
// file that is there but cannot be read (a missing file, or a folder of that
// name, is no failure: many lists are optional). Most callers go on with the
// empty list, so the loader tells it, once, to the program's notice
// listener (foundation/notices.h): "The list NAME could not be read
// (REASON): it is used empty", the address's password masked. A caller that
// answers the failure itself (says it in its own words, or leaves its work
// undone) passes `bycaller`, so that it is told once.
enum class tlistfailure { byloader, bycaller };

// From a file (decoded as platform/codepage.h decides: a byte-order mark or
// valid UTF-8 text is UTF-8, otherwise Windows-1252; lines end at CR LF, LF
// or CR) or, for a name starting with
// "http", a download (bounded as foundation/urldownload.h's urlgetfile is)
// into a file of its own in the local data folder's "downloads", erased
// once read. Only a whole 200 reply is the list; a 204 (the server has
// nothing) is an empty one; any other reply is a failed download.
// A missing file gives an empty list and lasterrorcode 0;
// any failure (a download that failed too) an empty list, lasterrorcode -4
// and the message in lasterrortext. False on failure.
bool loadlistfromfile(StringList& list, std::string_view name, tlistfailure told = tlistfailure::byloader);
// The same, with the digest of the bytes read (taken as they are split);
// `digest.known` is false unless a local file was read.
bool loadlistfromfile(StringList& list, std::string_view name, tcontentdigest& digest,
                      tlistfailure told = tlistfailure::byloader);
bool loadlistfromurl(StringList& list, std::string_view url, tlistfailure told = tlistfailure::byloader);
// Line by line through openreadtextfile (four tries with random waits),
// decoded as loadlistfromfile decodes. Answers as loadlistfromfile does: a
// missing file (or a folder) is an empty list and true; a failed download,
// or a file that could not be read, false with lasterrorcode and
// lasterrortext set.
bool loadlinesfromfile(StringList& list, std::string_view name, tlistfailure told = tlistfailure::byloader);
bool loadlinesfromurl(StringList& list, std::string_view url, tlistfailure told = tlistfailure::byloader);
void loadhashlist(HashList& list, std::string_view name);
bool savehashlist(const HashList& list, std::string_view name);
// True when written; otherwise false with lasterrorcode set. A list with an
// "R=" line saved to a .oma or .iso file is written all the same, then the
// warning box "Saving OMA file as a text file" is shown.
bool savelisttofile(const StringList& list, std::string_view name);
// For lists the system reads back itself (dumps, CSV, name=value lists,
// queues, key indexes): Windows-1252 while every character fits and the
// bytes read back as Windows-1252, else UTF-8 behind a byte-order mark
// (EncodeTextLossless), so no character is lost. Otherwise as
// savelisttofile.
bool savelisttofilelossless(const StringList& list, std::string_view name);
// An empty list is true and touches nothing.
bool appendlisttofile(const StringList& list, std::string_view name);
bool appendstringstofile(const StringList& list, std::string_view name);
// Keeps the last n + 1 lines of a file that holds more than n.
void keeplastlines(std::string_view name, int n);

// True; a list held by pointer is freed and the pointer cleared.
template <typename List>
bool freeandnillist(std::unique_ptr<List>& list) {
  list.reset();
  return true;
}
template <typename Hashed>
bool freeandnilhashlist(std::unique_ptr<Hashed>& list) {
  return freeandnillist(list);
}

}  // namespace brevanth
