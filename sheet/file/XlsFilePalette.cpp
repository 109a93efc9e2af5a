// The 56-colour palette of the workbook: its entries (1-based), the entry nearest to a colour
// (taking an unused entry for a colour the palette lacks), the entries the cell formats use, and
// the standard colours given back to the others.
#include "sheet/file/XlsFile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/ColorMath.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/formats/PaletteRecord.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The palette record keeps 0x00BBGGRR.
std::uint32_t PaletteValue(TUIColor color) {
    // Red lands in the lowest byte, so R=0x12, G=0x34, B=0x56 gives 0x00563412. Alpha is dropped:
    // two colours that differ only in alpha give the same value.
    return static_cast<std::uint32_t>(color.R()) | (static_cast<std::uint32_t>(color.G()) << 8) |
           (static_cast<std::uint32_t>(color.B()) << 16);
}

void CheckPaletteIndex(int index) {
    if (index < 1 || index > PaletteColorCount)
        RaiseXlsAdapterError(31, {index, u"Palette Color Index", 1, PaletteColorCount});
}

} // namespace

// RemapColors serves here only to visit the colours of a format. The callback hands each colour
// back unchanged and works on a local format, so the workbook's formats are not touched. The
// vector has one slot more than the palette, which lets a 1-based entry index it directly; slot 0
// stays false.
void TXlsFile::UsedPaletteEntries(std::vector<bool> &used) {
    used.assign(PaletteColorCount + 1, false);
    auto mark = [&](const TExcelColor &color) {
        if (color.ColorType == ctIndexed) {
            const int index = ExcelColorIndex(color);
            // An indexed colour may lie outside the 56 entries; it is skipped, since it would
            // otherwise write past the vector.
            if (index >= 1 && index <= PaletteColorCount)
                used[index] = true;
        }
        return color;
    };
    for (int i = 0; i < FormatCount(); ++i) {
        TZvFormat format = FormatAt(i);
        TZvFormat::RemapColors(format, mark);
    }
}

void TXlsFile::SetPaletteColor(int index, TUIColor color) {
    RequireActiveSheet();
    CheckPaletteIndex(index);
    // The palette's own colour changes nothing.
    if (PaletteColor(index) == TUIColor::FromRgb(color.R(), color.G(), color.B()))
        return;
    // Entries are 1-based in this class and 0-based in the workbook globals, so entry 1 is written
    // at position 0.
    FWorkbook->Globals().SetPaletteColor(index - 1, PaletteValue(color));
}

TUIColor TXlsFile::PaletteColor(int index) {
    RequireWorkbook();
    CheckPaletteIndex(index);
    return FWorkbook->Globals().PaletteColorInfo(index - 1);
}

int TXlsFile::NearestPaletteIndex(TUIColor color) {
    return NearestPaletteIndexUsing(color, nullptr);
}

// With a null used this is a plain lookup. With a vector it may rewrite a palette entry, and it
// marks the entry it returns, so a caller placing several colours passes the same vector each time
// to keep an entry from being given to two of them.
int TXlsFile::NearestPaletteIndexUsing(TUIColor color, std::vector<bool> *used) {
    RequireWorkbook();
    const TPaletteRecord &palette = FWorkbook->Globals().Palette() ? *FWorkbook->Globals().Palette() : DefaultPalette();
    const TLabColor wanted = ToLabColor(color);
    // The nearest of the entries the filter lets through (1-based); 0 when it lets none. exact
    // tells whether the colour itself was found.
    auto nearest = [&](auto &&eligible, bool &exact) {
        int best = 0;
        double bestDistance = std::numeric_limits<double>::max();
        for (int index = 1; index <= PaletteColorCount; ++index) {
            if (!eligible(index))
                continue;
            const double distance = LabDistance(wanted, palette.PaletteLabColor(index - 1));
            // A distance of zero cannot be beaten, so the search stops at the lowest such index.
            if (distance == 0) {
                exact = true;
                return index;
            }
            // The strict comparison keeps the lower index when two entries are equally near.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = index;
            }
        }
        exact = false;
        return best;
    };
    bool exact;
    // The first pass looks at the whole palette. Its answer is final for an exact match or a plain
    // lookup, and is the fallback when no entry is free.
    const int any = nearest([](int) { return true; }, exact);
    if (exact || !used) {
        if (used && any < static_cast<int>(used->size()))
            (*used)[any] = true;
        return any;
    }
    // Entries 1 and 2 (black and white) are never given away.
    for (int index = 0; index < 3 && index < static_cast<int>(used->size()); ++index)
        (*used)[index] = true;
    // An index beyond the end of the vector counts as taken, so a short vector limits which
    // entries may be rewritten.
    const int unused = nearest([&](int index) { return index < static_cast<int>(used->size()) && !(*used)[index]; },
                               exact);
    // No entry is free: the colour is approximated by the nearest one, and the palette stays as it
    // is.
    if (unused == 0) {
        if (any < static_cast<int>(used->size()))
            (*used)[any] = true;
        return any;
    }
    if (!exact)
        SetPaletteColor(unused, color);
    (*used)[unused] = true;
    return unused;
}

bool TXlsFile::PaletteContainsColor(TUIColor color) {
    RequireWorkbook();
    return FWorkbook->Globals().PaletteHasColor(PaletteValue(color));
}

// The used entries are gathered before the first write. SetPaletteColor returns early for an entry
// that already has its standard colour, so a palette that is standard throughout is not written
// to.
void TXlsFile::ResetUnusedPaletteColors() {
    std::vector<bool> used;
    UsedPaletteEntries(used);
    // StandardPaletteRgb supplies no alpha, so the opaque byte is added: 0x00FF8000 becomes
    // 0xFFFF8000.
    for (int index = 1; index <= PaletteColorCount; ++index)
        if (!used[index])
            SetPaletteColor(index, TUIColor::FromArgb(0xFF000000u | StandardPaletteRgb(index)));
}

// The colour is resolved to RGB first, so a theme colour also counts when what it shows equals an
// entry.
bool TXlsFile::IsPaletteColor(const TExcelColor &color) {
    RequireWorkbook();
    return PaletteContainsColor(ExcelColorToRgb(color, this));
}

// Zero means that the workbook has no palette record of its own; lookups then use the default
// palette.
int TXlsFile::OwnPaletteSize() {
    RequireWorkbook();
    const TPaletteRecord *palette = FWorkbook->Globals().Palette();
    return palette ? palette->PaletteSize() : 0;
}

// Works in two steps: all formats are read first, then the free entries are written. Writing while
// reading could overwrite an entry that a later format refers to by index.
void TXlsFile::FitPaletteToUsedColors() {
    RequireActiveSheet();
    std::vector<bool> used(PaletteColorCount + 1, false);
    std::vector<TUIColor> missing;
    auto collect = [&](const TExcelColor &color) {
        if (color.ColorType == ctIndexed) {
            const int index = ExcelColorIndex(color);
            if (index >= 1 && index <= PaletteColorCount)
                used[index] = true;
        }
        else if (color.ColorType != ctAutomatic) {
            const TUIColor shown = ExcelColorToRgb(color, this);
            // Rebuilding the colour from its three channels drops alpha, so that the comparison
            // with the palette and the search for duplicates look at RGB alone.
            const TUIColor rgb = TUIColor::FromRgb(shown.R(), shown.G(), shown.B());
            bool found = false;
            for (int index = 1; index <= PaletteColorCount; ++index)
                if (PaletteColor(index) == rgb) {
                    // Only the first matching entry is marked. A second entry with the same colour
                    // stays free and can take a missing one.
                    used[index] = found = true;
                    break;
                }
            if (!found && std::find(missing.begin(), missing.end(), rgb) == missing.end())
                missing.push_back(rgb);
        }
        return color;
    };
    for (int i = 0; i < FormatCount(); ++i) {
        TZvFormat format = FormatAt(i);
        TZvFormat::RemapColors(format, collect);
    }
    // The first three entries are never given away.
    auto next = missing.begin();
    // Entries 4 to 56 give at most 53 places. Missing colours are placed in the order they were
    // met, and those left when the entries run out are not placed.
    for (int index = 4; index <= PaletteColorCount && next != missing.end(); ++index)
        if (!used[index])
            SetPaletteColor(index, *next++);
}

// Compares hue and saturation first and leaves the difference in lightness to the tint, which is
// returned through the reference together with the theme index.
int TXlsFile::NearestThemeColor(TUIColor color, double &tint) {
    RequireWorkbook();
    tint = 0;
    int answer = 257;
    const THSLColor wanted = THSLColor::FromColor(color);
    static const int candidates[] = {4, 5, 6, 7, 8, 9, 10, 11, 256, 257, 258, 259};
    bool first = true;
    double bestDistance = 0;
    for (int candidate : candidates) {
        const THSLColor hsl = THSLColor::FromColor(ExcelColorToRgb(ExcelColorFromTheme(candidate), this));
        const double distance = HueSaturationDistance(hsl.Hue, hsl.Saturation, wanted.Hue, wanted.Saturation);
        if (!first && distance > bestDistance)
            continue;
        // The tint that takes the candidate's lightness to the wanted one.
        const double candidateTint = TintBetween(hsl.Lightness, wanted.Lightness);
        // A candidate that gets here is at least as near as the best so far, so the last test
        // decides ties only. At equal distance a tint of -0.2 replaces one of 0.4; with equal
        // tints the earlier candidate stays.
        if (first || distance < bestDistance || std::fabs(candidateTint) < std::fabs(tint)) {
            first = false;
            bestDistance = distance;
            answer = candidate;
            tint = candidateTint;
            if (distance == 0 && candidateTint == 0)
                break;
        }
    }
    return answer;
}

// Without a palette record the count is 0, the same as for a record that reports no changes.
int TXlsFile::PaletteVersion() {
    const TPaletteRecord *palette = FWorkbook->Globals().Palette();
    return palette ? palette->ChangeCount() : 0;
}

} // namespace sheet
