// The XFR files of the golden orders (xfrgolden_test.cpp), one entry per
// line without its CR LF; each line is split into its fields. "DDMMYY" in
// the header stands for the day the file is written.
#pragma once

#include "foundation/delimited.h"

namespace brevanth::test {

// Glazed into a supplied library frame on standard shape 5: the frame with its colour and case,
// the shape, polish as extra 3.
inline const StringList kGlazedXfr = {
    "123456" "S" "DDMMYY" "ACME1 " "C" "QVR" "721" "NL" "G" "SMITH 12            "
        "Handle with care EDGE=2.50/3.00 CENT=2.00 OCHT=22.00|       " "                    "
        "NNN ",
    "123456C" "Acme Opticians                " "1 High St                     "
        "                              " "Leeds LS1                     " "0113 111            ",
    "123456D" "Northgate Optical Lab         "
        "                                                                                          "
        "0113 000 000        " "ACME1 ",
    "123456F" "  1" "FR100       " "Acme Classic 52               " "52" "18" "B"
        "Black               " " 40" "S" "PL" "7000" "    C1" "                          ",
    "123456T" "24002412242524382450246224742487" "25002513252525372550256325762588"
        "25992588257625632550253725252512" "25002488247424622450243824252412",
    "123456U" "24002412242524382450246224742488" "25002512252525382550256225762587"
        "25992587257625622550253825252513" "25002487247424622450243824252413",
    "123456V" "24002413242524382450246224742487" "25002513252525382550256225762587"
        "25992587257625622550253825252513" "25002487247424622450243724252413",
    "123456W" "24002413242524372450246324742487" "25002513252525372550256325762587"
        "25992587257625632550253725252513" "25002487247424632450243724252413",
    "123456Q" "SV 1.5 Hard                   " "P" "S" " 150" "  2000",
    "123456R" "  1" "SV15 " "SV 1.5 Hard         " "70" "HMC   " "Multi coat                   "
        "BR20  " "Brown 20%                    " "  3150" "E" "   125" "   -75" " 90" "     0"
        " " "     0" " " "     0" "     0" "     0" "  2000" "     0" "     0" " " "     " "1"
        "PO    " "      " "      ",
    "123456K" "SV 1.5 Hard                   " "P" "S" " 150" "  2000",
    "123456L" "  1" "SV15 " "SV 1.5 Hard         " "70" "HMC   " "Multi coat                   "
        "BR20  " "Brown 20%                    " "  3200" "E" "   -50" "   -25" "180" "     0"
        " " "     0" " " "     0" "     0" "     0" "  2000" "     0" "     0" " " "     " "1"
        "PO    " "      " "      ",
};

// Glazed into a library frame whose code the mapping list turns into the supplier's, its eye size
// and DBL from the library.
inline const StringList kLibraryFrameXfr = {
    "123456" "S" "DDMMYY" "ACME1 " "C" "QVR" "721" "NL" "G" "SMITH 12            "
        "Handle with care CENT=2.00 OCHT=22.00|                      " "                    "
        "NNN ",
    "123456C" "Acme Opticians                " "1 High St                     "
        "                              " "Leeds LS1                     " "0113 111            ",
    "123456D" "Northgate Optical Lab         "
        "                                                                                          "
        "0113 000 000        " "ACME1 ",
    "123456F" "  1" "SUPFR1      " "Acme Classic 52               " "54" "17" " "
        "                    " " 40" "F" "MT" "7100" "      " "                          ",
    "123456T" "24002412242524382450246224742487" "25002513252525372550256325762588"
        "25992588257625632550253725252512" "25002488247424622450243824252412",
    "123456U" "24002412242524382450246224742488" "25002512252525382550256225762587"
        "25992587257625622550253825252513" "25002487247424622450243824252413",
    "123456V" "24002413242524382450246224742487" "25002513252525382550256225762587"
        "25992587257625622550253825252513" "25002487247424622450243724252413",
    "123456W" "24002413242524372450246324742487" "25002513252525372550256325762587"
        "25992587257625632550253725252513" "25002487247424632450243724252413",
    "123456Q" "SV 1.5 Hard                   " "P" "S" " 150" "  2000",
    "123456R" "  1" "SV15 " "SV 1.5 Hard         " "70" "HMC   " "Multi coat                   "
        "BR20  " "Brown 20%                    " "  3150" "E" "   125" "   -75" " 90" "     0"
        " " "     0" " " "     0" "     0" "     0" "  2000" "     0" "     0" " " "     " "1"
        "PO    " "      " "      ",
    "123456K" "SV 1.5 Hard                   " "P" "S" " 150" "  2000",
    "123456L" "  1" "SV15 " "SV 1.5 Hard         " "70" "HMC   " "Multi coat                   "
        "BR20  " "Brown 20%                    " "  3200" "E" "   -50" "   -25" "180" "     0"
        " " "     0" " " "     0" "     0" "     0" "  2000" "     0" "     0" " " "     " "1"
        "PO    " "      " "      ",
};

// An uncut bifocal pair: prisms with their bases, additions, segment heights and the insets worked
// out against the frame PD.
inline const StringList kBifocalXfr = {
    "123456" "S" "DDMMYY" "ACME1 " "C" "QVR" "721" "NL" "U" "SMITH 12            "
        "Handle with care|                                           " "                    "
        "NNN ",
    "123456C" "Acme Opticians                " "1 High St                     "
        "                              " "Leeds LS1                     " "0113 111            ",
    "123456D" "Northgate Optical Lab         "
        "                                                                                          "
        "0113 000 000        " "ACME1 ",
    "123456F" "  0" "OWNNS       " "TRACED FRAME                  " "52" "18" " "
        "                    " " 36" "U" "NS" "7000" "      " "                          ",
    "123456Q" "Bifocal D28                   " "P" "B" " 150" "   400",
    "123456R" "  1" "BF28 " "Bifocal D28         " "70" "HMC   " "Multi coat                   "
        "      " "                             " "  3150" "E" "   125" "   -75" " 90" "   150"
        "I" "     0" " " "   225" "   400" "   200" "     0" "     0" "     0" " " "     " "2"
        "      " "      " "      ",
    "123456K" "Bifocal D28                   " "P" "B" " 150" "   400",
    "123456L" "  1" "BF28 " "Bifocal D28         " "70" "HMC   " "Multi coat                   "
        "      " "                             " "  3200" "E" "   -50" "   -25" "180" "     0"
        " " "    75" "D" "   225" "   400" "   200" "     0" "     0" "     0" " " "     " "2"
        "      " "      " "      ",
};

// The glazed order for a Vorn laboratory: no Q or K lines, the heights as entered, B in column 180.
inline const StringList kVornXfr = {
    "123456" "S" "DDMMYY" "ACME1 " "C" "QVR" "721" "NL" "G" "SMITH 12            "
        "Handle with care EDGE=2.50/3.00 CENT=2.00 OCHT=22.00|       " "                    "
        "NNN ",
    "123456C" "Acme Opticians                " "1 High St                     "
        "                              " "Leeds LS1                     " "0113 111            ",
    "123456D" "Vorn Optik GmbH               "
        "                                                                                          "
        "0113 000 000        " "ACME1 ",
    "123456F" "  1" "FR100       " "Acme Classic 52               " "52" "18" "B"
        "Black               " " 40" "S" "PL" "7000" "    C1" "                          ",
    "123456T" "24002412242524382450246224742487" "25002513252525372550256325762588"
        "25992588257625632550253725252512" "25002488247424622450243824252412",
    "123456U" "24002412242524382450246224742488" "25002512252525382550256225762587"
        "25992587257625622550253825252513" "25002487247424622450243824252413",
    "123456V" "24002413242524382450246224742487" "25002513252525382550256225762587"
        "25992587257625622550253825252513" "25002487247424622450243724252413",
    "123456W" "24002413242524372450246324742487" "25002513252525372550256325762587"
        "25992587257625632550253725252513" "25002487247424632450243724252413",
    "123456R" "  1" "SV15 " "SV 1.5 Hard         " "70" "HMC   " "Multi coat                   "
        "BR20  " "Brown 20%                    " "  3150" "E" "   125" "   -75" " 90" "     0"
        " " "     0" " " "     0" "     0" "     0" "  2200" "     0" "     0" "B" "     " "3"
        "PO    " "      " "      ",
    "123456L" "  1" "SV15 " "SV 1.5 Hard         " "70" "HMC   " "Multi coat                   "
        "BR20  " "Brown 20%                    " "  3200" "E" "   -50" "   -25" "180" "     0"
        " " "     0" " " "     0" "     0" "     0" "  2200" "     0" "     0" "B" "     " "3"
        "PO    " "      " "      ",
};

// The uncut pair for a PWX laboratory: the bracketed lens description and FF in the remarks, the
// freeform answers as they stand, no Q or K lines.
inline const StringList kPwxXfr = {
    "123456" "S" "DDMMYY" "ACME1 " "C" "QVR" "721" "NL" "G" "SMITH 12            "
        "Handle with care CENT=2.00|SV 1.5 (Digital) FF              " "                    "
        "NNN ",
    "123456C" "Acme Opticians                " "1 High St                     "
        "                              " "Leeds LS1                     " "0113 111            ",
    "123456D" "PWX Lens Service              "
        "                                                                                          "
        "0113 000 000        " "ACME1 ",
    "123456F" "  1" "OWNMT       " "                              " "50" "20" " "
        "                    " " 20" "F" "MT" "7000" "      " "                          ",
    "123456ACVD=12.5|PTA=8",
    "123456R" "  1" "SV15 " "SV 1.5 Hard         " "70" "HMC   " "Multi coat                   "
        "BR20  " "Brown 20%                    " "  3150" "E" "   125" "   -75" " 90" "     0"
        " " "     0" " " "     0" "     0" "     0" "  2000" "     0" "     0" " " "     " "1"
        "      " "      " "      ",
    "123456L" "  1" "SV15 " "SV 1.5 (Digital)    " "70" "HMC   " "Multi coat                   "
        "BR20  " "Brown 20%                    " "  3200" "E" "   -50" "   -25" "180" "     0"
        " " "     0" " " "     0" "     0" "     0" "  2000" "     0" "     0" " " "     " "1"
        "      " "      " "      ",
};

}  // namespace brevanth::test
