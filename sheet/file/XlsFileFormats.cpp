// Cell formats and fonts of the workbook object, and the format indexes of cells.
#include "sheet/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/numfmt/FormatKind.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/formats/XFRecord.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// Each place of a format shows the automatic colour of its own kind; another automatic kind there
// becomes that one.
void UseAutomaticKind(TExcelColor &color, int kind) {
    if (color.IsAutomatic() && static_cast<int>(color.Value) != kind)
        color = TExcelColor::FromAutomatic(kind);
}

// Gradient colours are backgrounds; a theme colour keeps its tint with its theme index made valid.
void NormalizeGradientColor(TExcelColor &color) {
    if (color.ColorType == ctTheme)
        color.Value = static_cast<std::uint32_t>(ExcelColorThemeIndexNormalized(color));
    else
        UseAutomaticKind(color, ackDefaultBackground);
}

TZvFormat WithNormalizedColors(const TZvFormat &format) {
    TZvFormat out;
    TZvFormat::DeepCopy(format, out);
    UseAutomaticKind(out.Font.Color, ackFont);
    for (TZvOneBorder *side : {&out.Borders.Left, &out.Borders.Right, &out.Borders.Top, &out.Borders.Bottom,
                               &out.Borders.Diagonal})
        UseAutomaticKind(side->Color, ackDefaultForeground);
    TZvFillPattern &fill = out.FillPattern;
    const bool solidKinds = fill.Pattern == psSolid || fill.Pattern == psGradient;
    UseAutomaticKind(fill.FgColor, solidKinds ? ackDefaultForeground : ackDefaultBackground);
    UseAutomaticKind(fill.BgColor, solidKinds ? ackDefaultBackground : ackDefaultForeground);
    if (fill.Pattern == psGradient) {
        fill.FgColor = TExcelColor::FromAutomatic(ackDefaultForeground);
        if (fill.Gradient && fill.Gradient->StopCount() > 0) {
            NormalizeGradientColor(fill.BgColor);
            // The deep copy gave the gradient its own stops, so the caller's stay as they are.
            for (TGradientStop &stop : *fill.Gradient->GetStops())
                NormalizeGradientColor(stop.Color);
        }
    }
    return out;
}

} // namespace

int TXlsFile::FormatCount() {
    return FWorkbook->Globals().CellXFs.Count();
}

TZvFormat TXlsFile::FormatAt(int formatIndex) {
    return FWorkbook->Globals().CellXFFormat(formatIndex);
}

int TXlsFile::AddFormat(const TZvFormat &format) {
    RequireWorkbook();
    if (format.IsStyle)
        RaiseCoreError(162);
    TWorkbookGlobals &globals = FWorkbook->Globals();
    std::unique_ptr<TXFRecord> xf = TXFRecord::CreateFromFormat(WithNormalizedColors(format), globals.XFContext(),
                                                                globals.Styles, globals.StyleXFs, true, false);
    int index;
    if (globals.CellXFs.FindXF(*xf, index))
        return index;
    return globals.CellXFs.AddRecord(std::move(xf));
}

void TXlsFile::SetFormatAt(int formatIndex, const TZvFormat &format) {
    RequireWorkbook();
    TWorkbookGlobals &globals = FWorkbook->Globals();
    TXFRecordList &list = format.IsStyle ? globals.StyleXFs : globals.CellXFs;
    EnsureInRange(formatIndex, 0, list.Count() - 1, zpFormatIndex);
    if (list[formatIndex]->IsStyle != format.IsStyle)
        RaiseCoreError(163);
    std::unique_ptr<TXFRecord> xf = TXFRecord::CreateFromFormat(format, globals.XFContext(), globals.Styles,
                                                                globals.StyleXFs, true, formatIndex == 0);
    if (format.IsStyle)
        ReplaceStyleFormat(formatIndex, std::move(xf));
    else
        globals.CellXFs.ModifyInPlace(formatIndex, [&](TXFRecord &target) { target = *xf; });
}

std::u16string TXlsFile::FormatStringOfFormat(int formatIndex) {
    return FormatAt(formatIndex).Format;
}

int TXlsFile::CellFormatKind(int row, int col) {
    return FormatKindOf(FormatStringOfFormat(CellFormatIndex(row, col)));
}

bool TXlsFile::CellFormatHasKind(int row, int col, int kind) {
    return FormatHasKind(FormatStringOfFormat(CellFormatIndex(row, col)), kind);
}

int TXlsFile::FontCount() {
    return FWorkbook->Globals().Fonts.Count();
}

TZvFont TXlsFile::FontAt(int fontIndex) {
    TZvFont font;
    FWorkbook->Globals().Fonts.GetFont(fontIndex, font);
    return font;
}

void TXlsFile::SetFontAt(int fontIndex, const TZvFont &font) {
    RequireWorkbook();
    // Font indexes skip 4, so the last font's index is one above its position.
    EnsureInRange(fontIndex, 0, TFontRecordList::FontIndexOf(FontCount() - 1), zpIndex);
    FWorkbook->Globals().Fonts.SetFont(fontIndex, font);
}

int TXlsFile::AddFont(const TZvFont &font) {
    return FWorkbook->Globals().Fonts.AddOrFindFont(font);
}

TZvFont TXlsFile::DefaultFont() {
    return FWorkbook->Globals().DefaultFont();
}

TZvFont TXlsFile::NormalStyleFont() {
    return FWorkbook->Globals().DefaultFont();
}

int TXlsFile::CellFormatIndexOnSheet(int sheet, int row, int col) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, col);
    return cells.GetCellXF(row - 1, col - 1, -1);
}

int TXlsFile::CellHorizontalAlignment(int row, int col) {
    const int xf = CellsOf(FActiveSheet).GetCellXF(row - 1, col - 1, -1);
    const TXFRecordList &xfs = FWorkbook->Globals().CellXFs;
    return xf >= 0 && xf < xfs.Count() ? xfs[xf]->HAlign : 0;
}

bool TXlsFile::CellNeedsMultiLineLayout(int row, int col, int alignment) {
    const int xf = CellsOf(FActiveSheet).GetCellXF(row - 1, col - 1, -1);
    const TXFRecordList &xfs = FWorkbook->Globals().CellXFs;
    return xf >= 0 && xf < xfs.Count() && xfs[xf]->NeedsMultiLineLayout(alignment);
}

int TXlsFile::CellFormatIndex(int sheet, int row, int col) {
    const int index = CellFormatIndexOnSheet(sheet, row, col);
    return index < 0 ? 0 : index;
}

TZvFormat TXlsFile::FormatByIndex(int index) {
    return FormatAt(index);
}

int TXlsFile::CellFormatIndex(int row, int col) {
    RequireActiveSheet();
    return CellFormatIndexOnSheet(FActiveSheet, row, col);
}

void TXlsFile::ApplyFormatToRange(const TXlsCellRange &range, int formatIndex) {
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Left);
    CheckRowCol(range.Bottom, range.Right);
    TCellList &cells = CellsOf(FActiveSheet);
    for (int r = range.Top; r <= range.Bottom; ++r)
        for (int c = range.Left; c <= range.Right; ++c)
            cells.SetCellFormat(r - 1, c - 1, formatIndex);
}

void TXlsFile::ApplyFormatToRange(const TXlsCellRange &range, const TZvApplyFormat &mask, const TZvFormat &format,
                                  bool exteriorBorders) {
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Left);
    CheckRowCol(range.Bottom, range.Right);
    TZvApplyFormat outline = mask;
    if (exteriorBorders && !mask.Borders.IsEmpty()) {
        outline.Clear();
        outline.Borders = mask.Borders;
        outline.Borders.Diagonal = outline.Borders.DiagonalStyle = false;
    }
    // Runs of cells that start from one format with one mask share the format made for the first.
    TAppliedFormatCache cache;
    for (int r = range.Top; r <= range.Bottom; ++r)
        for (int c = range.Left; c <= range.Right; ++c) {
            TZvApplyFormat cellMask = outline;
            if (exteriorBorders) {
                cellMask.Borders.Top = outline.Borders.Top && r == range.Top;
                cellMask.Borders.Bottom = outline.Borders.Bottom && r == range.Bottom;
                cellMask.Borders.Left = outline.Borders.Left && c == range.Left;
                cellMask.Borders.Right = outline.Borders.Right && c == range.Right;
                if (cellMask.IsEmpty())
                    continue;
            }
            ApplyMaskToCell(r, c, cellMask, format, cache);
        }
}

void TXlsFile::ApplyMaskToCell(int row, int col, const TZvApplyFormat &mask, const TZvFormat &format,
                               TAppliedFormatCache &cache) {
    const int sides = mask.Borders.Top | mask.Borders.Bottom << 1 | mask.Borders.Left << 2 | mask.Borders.Right << 3;
    int start = CellFormatIndex(row, col);
    if (start < 0)
        start = RowFormat(row);
    if (start < 0)
        start = ColFormat(col);
    start = std::max(start, 0);
    if (start != cache.Start || sides != cache.Sides) {
        TZvFormat applied = FormatAt(start);
        cache.Changed = TZvApplyFormat::Apply(mask, applied, format);
        cache.Result = cache.Changed ? AddFormat(applied) : start;
        cache.Start = start;
        cache.Sides = sides;
    }
    if (cache.Changed)
        CellsOf(FActiveSheet).SetCellFormat(row - 1, col - 1, cache.Result);
}

void TXlsFile::ApplyRowFormat(int row, const TZvFormat &format, bool applyToCells, const TZvApplyFormat &mask) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    TZvFormat rowFormat = FormatAt(std::max(RowFormat(row), 0));
    TZvApplyFormat::Apply(mask, rowFormat, format);
    ApplyRowFormat(row, AddFormat(rowFormat), false);
    if (!applyToCells)
        return;
    TAppliedFormatCache cache;
    // Positions stay: formatting a stored cell neither adds nor removes one.
    for (int position = 1, count = CellCountInRow(row); position <= count; ++position)
        ApplyMaskToCell(row, ColFromPositionInRow(row, position), mask, format, cache);
}

void TXlsFile::ApplyColumnFormat(int col, const TZvFormat &format, bool applyToCells, const TZvApplyFormat &mask) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    TZvFormat colFormat = FormatAt(std::max(ColFormat(col), 0));
    TZvApplyFormat::Apply(mask, colFormat, format);
    ApplyColFormat(col, AddFormat(colFormat), false);
    if (!applyToCells)
        return;
    TAppliedFormatCache cache;
    for (int row = 1, rows = RowCount(); row <= rows; ++row)
        if (CellFormatIndex(row, col) >= 0)
            ApplyMaskToCell(row, col, mask, format, cache);
}

} // namespace sheet
