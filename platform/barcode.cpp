/*
 * Encodes a text into dark and light modules with zint and paints them on a canvas. The module
 * vector is all that passes between the two steps, so one encoding can be drawn at several sizes.
 */
#include "platform/barcode.h"

#include <zint.h>

#include <memory>

#include "platform/canvas.h"

namespace brevanth {

namespace {

struct SymbolDeleter {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

bool EncodeBarcode(TBarcodeKind kind, std::string_view text, std::vector<bool>& modules,
                   std::string* error) {
  // Cleared first, so every failure leaves the vector empty.
  modules.clear();
  if (text.empty()) {
    if (error) *error = "no text to encode as a barcode";
    return false;
  }
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) {
    if (error) *error = "cannot make a barcode symbol";
    return false;
  }
  symbol->symbology = kind == TBarcodeKind::Code128 ? BARCODE_CODE128 : BARCODE_CODE39;
  symbol->input_mode = UNICODE_MODE;
  // The length is passed because a string_view need not end in a NUL.
  const int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<int>(text.size()));
  // Codes below ZINT_ERROR are warnings, and their symbol is accepted.
  if (rc >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1) {
    if (error) *error = std::string("barcode \"") + std::string(text) + "\": " + symbol->errtxt;
    return false;
  }
  // Row 0 holds the bars of a linear symbol, one bit per module.
  modules.resize(symbol->width);
  // Bits are packed lowest first: module 10 is bit 2 of byte 1.
  for (int x = 0; x < symbol->width; ++x)
    modules[x] = (symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1;
  return true;
}

int DrawBarcode(TCanvas& canvas, int x, int y, int modulewidth, int height,
                const std::vector<bool>& modules) {
  if (modulewidth < 1) modulewidth = 1;
  const TBrush savedbrush = canvas.Brush;
  const TPen savedpen = canvas.Pen;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = canvas.Pen.Color;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = TPenStyle::psSolid;
  for (size_t i = 0; i < modules.size();) {
    if (!modules[i]) {
      ++i;
      continue;
    }
    // Adjacent dark modules become one rectangle: 1,1,0,1 at width 2 from x 0 gives bars 0 to 4
    // and 6 to 8, and 8 is returned.
    size_t end = i;
    while (end < modules.size() && modules[end]) ++end;
    canvas.Rectangle(x + int(i) * modulewidth, y, x + int(end) * modulewidth, y + height);
    i = end;
  }
  // The caller gets back the brush and pen it had set.
  canvas.Brush = savedbrush;
  canvas.Pen = savedpen;
  return int(modules.size()) * modulewidth;
}

}  // namespace brevanth
