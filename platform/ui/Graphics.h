// Pens, brushes and fonts: plain value objects that a TCanvas reads at each drawing call,
// so a caller sets Canvas.Pen.Color or Canvas.Font.Height and the next call uses it.
// Lengths are in the canvas's logical units (pixels on screen, 0.1 mm on the printed page).
#pragma once

#include "platform/ui/Color.h"

#include <string>

class QFont;
class QWidget;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// Raster modes used by rubber bands and cross-hairs: drawing twice restores the picture.
enum TPenMode { pmCopy, pmNot, pmXor, pmNotXor };
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned; // a set of TFontStyle bits: fsBold | fsItalic

enum TFontCharset : int {
    ANSI_CHARSET = 0,
    DEFAULT_CHARSET = 1,
    SYMBOL_CHARSET = 2,
    SHIFTJIS_CHARSET = 128,
    OEM_CHARSET = 255,
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1; // 0 and 1 are one device pixel; dashed styles are drawn solid when wider
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    friend bool operator==(const TPen &, const TPen &) = default;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    friend bool operator==(const TBrush &, const TBrush &) = default;
};

struct TFont {
    std::string Name = "MS UI Gothic";
    // Negative: character height without internal leading; positive: cell height; 0: default.
    int Height = -12;
    TColor Color = clWindowText;
    TFontStyles Style = 0;
    int Charset = DEFAULT_CHARSET;
    int Pitch = 0; // 0 default, 1 variable, 2 fixed: kept for the documents that store it
    int Orientation = 0;    // tenths of a degree, counter-clockwise
    int PixelsPerInch = 96; // logical units per inch, for Size

    // Points, from and to Height through PixelsPerInch (rounded like the Windows MulDiv, which
    // gives -1 for a result outside int: a huge size sets the height 1).
    int Size() const;
    void SetSize(int points);
    friend bool operator==(const TFont &, const TFont &) = default;
};

// The installed family that stands for a face name the suite's forms and settings use:
// Japanese fixed-pitch faces map to IPAGothic, proportional ones to IPAPGothic.
std::string MapFontFamily(const std::string &name);

// The largest pixel size a font is drawn at: a stored height beyond it is damaged, not a font.
constexpr int MaxFontPixels = 32767;

// A Qt font at the given pixel size in logical units (the font's Height resolved), from 1 to
// MaxFontPixels.
QFont ToQFont(const TFont &font);
// Sets a widget's font, taking Height as screen pixels.
void ApplyFont(QWidget *widget, const TFont &font);
