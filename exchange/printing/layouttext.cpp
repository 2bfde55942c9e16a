// The text of a layout element: font aliases, size steps, barcodes, several
// lines, right alignment and word wrap.
#include <algorithm>

#include "exchange/printing/layoutdefn.h"
#include "foundation/code128.h"
#include "foundation/conversions.h"
#include "platform/asciicase.h"
#include "platform/barcode.h"

namespace brevanth {

namespace {

// Counts UTF-8 characters instead of bytes by skipping the continuation bytes, so a two-byte
// accented letter counts once towards the word wrap limit.
size_t charcount(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// One piece of text, or its bars, at (x, y); with `right` its right edge at
// x. The bars are as tall as a line of the font and their narrowest bar a
// twelfth of that, so they scale with the font as a barcode font would.
void drawpiece(TCanvas& c, int x, int y, const std::string& text, bool right, bool barcode,
               TBarcodeKind kind, StringList& errors, bool discover, TRect* rect) {
  const int h = c.TextHeight("My");
  if (!barcode) {
    const int w = c.TextWidth(text);
    const int left = right ? x - w : x;
    if (discover) *rect = TRect{left, y, left + w, y + h};
    else c.TextOut(left, y, text);
    return;
  }
  std::vector<bool> modules;
  std::string error;
  if (!EncodeBarcode(kind, text, modules, &error)) {
    errors.push_back(error);
    return;
  }
  // A line height of 50 gives a narrowest bar of 50 / 12 = 4 pixels. The minimum of 1 keeps the
  // bars visible with very small fonts.
  const int module = std::max(1, h / 12);
  const int w = static_cast<int>(modules.size()) * module;
  const int left = right ? x - w : x;
  if (discover) {
    *rect = TRect{left, y, left + w, y + h};
    return;
  }
  const TColor saved = c.Pen.Color;
  // The pen borrows the text colour for the bars and gets its own back afterwards.
  c.Pen.Color = c.Font.Color;
  DrawBarcode(c, left, y, module, h, modules);
  c.Pen.Color = saved;
}

}  // namespace

void tlayoutdefn::drawtext(TCanvas& c, int x, int y, int endx) {
  const tlayoutbasicdefn& d = layoutdefaults;
  // Kept so that the size steps and font changes of one element do not carry over into the next.
  const std::string savedname = c.Font.Name;
  const int savedsize = c.Font.Size;
  const TColor savedpen = c.Pen.Color;
  bool barcode = false;
  TBarcodeKind kind = TBarcodeKind::Code39;
  if (!csvmode) {
    if (!lyfont.empty()) {
      std::string name = lyfont;
      // Fixed, Standard and Barcode stand for the fonts of the page line, while the prefixes SBF_
      // and SF_ are followed by a font name, SBF_ also asking for bars. "SBF_Code128" gives the
      // name Code128 and, because of the 128 in it, the Code128 kind; other barcode names mean
      // Code39.
      if (asciiequalnocase(lyfont, "Fixed")) {
        name = d.fixedfont;
      } else if (asciiequalnocase(lyfont, "Standard")) {
        name = d.standardfont;
      } else if (asciiequalnocase(lyfont, "Barcode")) {
        name = d.barcodefont;
        barcode = true;
      } else if (posignorecase("SBF_", lyfont) > 0) {
        name = lyfont.substr(4);
        barcode = true;
      } else if (posignorecase("SF_", lyfont) > 0) {
        name = lyfont.substr(3);
      }
      // An alias whose page line field is empty keeps the canvas font.
      if (!name.empty()) c.Font.Name = name;
      if (barcode && name.find("128") != std::string::npos) kind = TBarcodeKind::Code128;
    }
    // Sizes 1 to 4 are steps and sizes from 5 are absolute. A font of 10 with size 3 becomes 14,
    // and a fontscale of 4 then makes it 56.
    switch (lysize) {
      case 0: case -1: break;
      case 1: c.Font.Size += 2; break;
      case 2: c.Font.Size -= 2; break;
      case 3: c.Font.Size += 4; break;
      case 4: c.Font.Size += 8; break;
      default: c.Font.Size = lysize; break;
    }
    if (d.fontscale > 0) c.Font.Size *= d.fontscale;
    // A colour of 0 counts as not set and gives the layout's standard colour.
    const TColor colour = lycolour != 0 ? static_cast<TColor>(lycolour) : d.standardcolour;
    c.Pen.Color = colour;
    c.Font.Color = colour;
    c.Font.Style = TFontStyles{lybold, lyitalic, lyunderline};
  }

  std::string text = lypreview;
  // The preview replaces just the tag inside the field: with partcalcstart 5 and partcalcend 11,
  // "Tel <PHONE> home" keeps "Tel " and " home" around it. Otherwise a tag with an empty preview
  // stays empty, and only a field that is no tag shows itself.
  if (partcalcfield()) {
    text = lyfield.substr(0, partcalcstart - 1) + lypreview + lyfield.substr(partcalcend);
  } else if (lypreview.empty() && !iscalcfield()) {
    text = lyfield;
  }
  // The text as a barcode font would have shown it; the bars carry the text itself.
  const std::string bars = text;
  if (barcode) text = kind == TBarcodeKind::Code128 ? makecode128text(text) : "*" + text + "*";
  textdrawn = text;
  textdrawnlist.push_back(text);
  // Csv mode needs no more than the recorded text. It skipped the font changes above, so there is
  // nothing to put back.
  if (csvmode) return;

  TRect rect{};
  const auto piece = [&](int px, int py, const std::string& t, bool right) {
    drawpiece(c, px, py, t, right, barcode, kind, errorloglist, discovermode, &rect);
    if (discovermode) setdiscoverrect(rect.Left, rect.Top, rect.Right, rect.Bottom);
  };
  const int lineheight = c.TextHeight("My");
  if (lyrepeatingfield) {
    StringList pieces;
    // Barcodes are split from the plain text, because the font form has marks around the whole
    // that would end up in single pieces.
    splitdelimited(barcode ? bars : text, pieces, '|');
    int py = y;
    for (const std::string& p : pieces) {
      piece(x, py, p, lyjust != 0);
      py += lineheight;
    }
  } else if (lyjust != 0) {
    piece(x, y, barcode ? bars : text, true);
  } else if (!barcode && charcount(text) > 30 && lywordwrap && x + c.TextWidth(text) > endx) {
    StringList words;
    // Empty words are dropped, so a run of blanks shrinks to one. A word wider than the space is
    // not cut but gets a line of its own.
    splitskipempty(text, ' ', words);
    std::string line;
    int py = y;
    for (const std::string& w : words) {
      if (line.empty()) {
        line = w;
      } else if (x + c.TextWidth(line) + c.TextWidth(" " + w) <= endx) {
        line += " " + w;
      } else {
        piece(x, py, line, false);
        py += lineheight;
        line = w;
      }
    }
    if (!line.empty()) piece(x, py, line, false);
  } else {
    piece(x, y, barcode ? bars : text, false);
  }
  c.Font.Size = savedsize;
  c.Font.Name = savedname;
  c.Pen.Color = savedpen;
  c.Font.Color = savedpen;
}

}  // namespace brevanth
