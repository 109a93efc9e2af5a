// The texts and colours of the event grid's cells: stored values formatted by column type,
// value-table lookups, header texts with filter marks, and the colours printing uses.
#include "events/list/view/EvGrid.h"

#include "events/list/view/CellFormat.h"

#include <cmath>

namespace {

// Turns stored cells into the text, alignment and colours that display, export and printing use.
// MapAt and StoredRow translate grid positions, both counted from 1, into a column definition and
// a stored row; a position without one gives null or -1. GetCellData builds on both and leaves
// formatting to FormatCellText, which needs only a cell and its definition and so also serves rows
// that are not shown.
const std::string LineBreakMark = "\\n";

std::string WithoutBreaks(std::string text) {
    for (size_t at = text.find(LineBreakMark); at != std::string::npos; at = text.find(LineBreakMark, at))
        text.erase(at, LineBreakMark.size());
    return text;
}

bool FilterOn(const TColDef1 &d) {
    return d.fbStrFilter || d.fDtFilter0.bEnable || d.fDtFilter1.bEnable;
}

int FloatAlign(const TColDef1 &d) {
    switch (d.fFloatFmt.empty() ? 0 : d.fFloatFmt[0] | 0x20) {
    case 'r':
        return 2;
    case 'c':
        return 1;
    default:
        return 0;
    }
}

} // namespace

TColDef1 *TEvGrid::MapAt(int c) const {
    if (!fMapList || c < 1 || c > static_cast<int>(fMapList->size()))
        return nullptr;
    return (*fMapList)[static_cast<size_t>(c - 1)];
}

// With fFilteredList {0, 4, 7} grid row 2 gives stored row 4. An entry beyond the loaded records
// gives -1, so callers must test before indexing.
int TEvGrid::StoredRow(int r) const {
    if (r < 1 || r > static_cast<int>(fFilteredList.size()))
        return -1;
    const int stored = fFilteredList[static_cast<size_t>(r - 1)];
    return stored < fRecordCount ? stored : -1;
}

std::string TEvGrid::FormatCellText(const TData1 &cell, const TColDef1 &d, bool skipLookup, TDateTime *pDt) const {
    if (pDt)
        *pDt = 0;
    std::string text;
    switch (d.fDataType) {
    case dtString:
        text = StringAt(cell.strIndex);
        if (d.fbVideo)
            text = text.substr(0, text.find('^'));
        break;
    case dtFloat: {
        const double v = cell.dbl;
        // EmptyNumber and everything above it count as no value. The text stays empty but still
        // goes through the value table below, which may supply one.
        if (v >= EmptyNumber || std::isnan(v) || d.fFloatFmt.empty())
            break;
        // The first character is the alignment: "R0.00" means right-aligned with the pattern
        // "0.00". A pattern that cannot be applied is itself shown as the text.
        const std::string pattern = d.fFloatFmt.substr(1);
        const bool integer = pattern.find('x') != std::string::npos;
        if (!TryFormatNumber(pattern, integer ? std::trunc(v) : v, integer, text))
            text = pattern;
        break;
    }
    case dtBool:
        if (cell.dbl < EmptySwitch)
            text = cell.dbl != 0 ? "1" : "0";
        break;
    case dtDate:
        if (cell.dbl == 0)
            return {};
        if (pDt)
            *pDt = cell.dbl;
        if (!TryFormatDate(d.fDateTimeFmt, cell.dbl, text))
            text = "ERROR";
        // Dates never reach the value table; pDt has the raw value even when the format failed.
        return text;
    }
    std::string value;
    if (!skipLookup && d.fStrHash00 && d.fStrHash00->Value(text, value))
        return value;
    return text;
}

std::string TEvGrid::HeaderMarks(const TColDef1 &d) const {
    std::string marks = d.fbStrFilter ? d.fstrFilter : std::string();
    if (d.fDtFilter0.bEnable)
        marks += " |< ";
    if (d.fDtFilter1.bEnable)
        marks += "  >|";
    return marks;
}

// For a position without data res and al stay as they were passed in, so callers set them
// beforehand.
void TEvGrid::GetCellData(int ACol, int ARow, std::string &res, int &al, bool bNeed, TDateTime *pDt) const {
    if (pDt)
        *pDt = 0;
    const TColDef1 *d = MapAt(ACol);
    if (!d)
        return;
    if (ARow == 0) {
        const std::string caption = WithoutBreaks(d->fCaption);
        al = 0;
        if (bNeed && FilterOn(*d))
            res = fData.fbLowTitle ? "*" + caption + "*\n" : caption + "\n" + HeaderMarks(*d);
        else
            res = caption + "\n";
        return;
    }
    const int r = StoredRow(ARow);
    if (r < 0 || d->fDBPos < 0 || static_cast<size_t>(d->fDBPos) + 1 >= CellsPerRow())
        return;
    const TData1 &cell = Row(r)[d->fDBPos + 1];
    if (d->fbCheckBox) {
        al = 1;
        if (d->fDataType == dtString)
            res = StringAt(cell.strIndex) == "1" ? "1" : "";
        else
            res = cell.dbl != 0 && cell.dbl < EmptyNumber ? "1" : "";
        return;
    }
    res = FormatCellText(cell, *d, false, pDt);
    al = d->fDataType == dtFloat ? FloatAlign(*d) : 0;
}

void TEvGrid::GetCellColor(int ACol, int ARow, TColor &cf, TColor &cb) const {
    cf = clBlack;
    cb = clWhite;
    const int r = StoredRow(ARow);
    if (fData.fbColorPrint && ACol >= 1 && r >= 0) {
        // Without fbColorPrint the colours of the row are ignored and everything comes out black
        // on white.
        cf = Row(r)[0].color.fcl;
        cb = Row(r)[0].color.bcl;
    }
}
