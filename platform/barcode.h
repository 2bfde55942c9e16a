// Barcodes as bars: Code 128 and Code 39 symbols encoded by libzint and
// drawn on a canvas as filled bars.
//
// Encoding gives the symbol's modules (narrowest bar widths) dark or light,
// start, check and stop characters included, without quiet zones. Drawing
// puts each dark module as a bar `modulewidth` pixels wide and `height`
// pixels tall in the canvas's pen colour, from (x, y) to the right. Texts
// a symbology cannot carry are refused with zint's message; nothing throws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brevanth {

class TCanvas;

enum class TBarcodeKind { Code128, Code39 };

// False with `error` set when the text cannot be encoded (empty, or holding
// characters the symbology lacks).
bool EncodeBarcode(TBarcodeKind kind, std::string_view text, std::vector<bool>& modules,
                   std::string* error = nullptr);

// Draws the modules; the width drawn in pixels.
int DrawBarcode(TCanvas& canvas, int x, int y, int modulewidth, int height,
                const std::vector<bool>& modules);

}  // namespace brevanth
