// Plain rows and cells scanned in the decoded run of the part: nearly every cell of a sheet is one,
// and reading it this way spares building each of its four tags. What the end of the run cuts is
// scanned again with the next block behind it; anything that is not plain is left whole to the
// element readers.
#include "sheet/xlsx/sheetdata/XlsxPlainCells.h"

#include <string>
#include <string_view>
#include <vector>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/xlsx/sheetdata/XlsxCellTexts.h"
#include "sheet/xlsx/sheetdata/XlsxSheetData.h"

namespace sheet {

namespace {

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The texts of a plain cell, in the decoded run.
struct TPlainCell {
    std::u16string_view Reference, Format, Type, Value;
    bool HasReference = false, HasFormat = false, HasType = false;
    bool Empty = false; // written as one empty-element tag
};

// A cursor over the decoded run [P, End): running out of it is a miss like anything not plain.
struct TCellScan {
    const char16_t *P;
    const char16_t *End;

    void SkipSpace() {
        while (P < End && IsSpace(*P))
            ++P;
    }
    bool Take(char16_t c) {
        if (P == End || *P != c)
            return false;
        ++P;
        return true;
    }
    bool Take(std::u16string_view text) {
        if (static_cast<std::size_t>(End - P) < text.size() || std::u16string_view(P, text.size()) != text)
            return false;
        P += text.size();
        return true;
    }
    bool TakeEndTag(std::u16string_view name) {
        if (!Take(u"</") || !Take(name))
            return false;
        SkipSpace();
        return Take(u'>');
    }
    // One "r", "s" or "t" attribute; a repeated one is left to the element reader too.
    bool Attribute(TPlainCell &cell) {
        std::u16string_view *value;
        bool *seen;
        switch (*P) {
        case u'r':
            value = &cell.Reference, seen = &cell.HasReference;
            break;
        case u's':
            value = &cell.Format, seen = &cell.HasFormat;
            break;
        case u't':
            value = &cell.Type, seen = &cell.HasType;
            break;
        default:
            return false;
        }
        ++P;
        if (*seen || !Value(*value))
            return false;
        *seen = true;
        return true;
    }
    // On the "<" of a row's start tag with no attribute but "r" and "spans" (which nothing keeps);
    // after it when it is plain. Number empty when the row has none.
    bool RowStart(std::u16string_view &number, bool &empty) {
        if (!Take(u"<row"))
            return false;
        bool seen = false, spans = false;
        for (;;) {
            const char16_t *before = P;
            SkipSpace();
            if (Take(u'>'))
                return true;
            if (Take(u"/>")) {
                empty = true;
                return true;
            }
            if (P == before)
                return false;
            std::u16string_view value;
            if (Take(u"spans")) {
                if (spans || !Value(value))
                    return false;
                spans = true;
            } else if (Take(u'r')) {
                if (seen || !Value(value))
                    return false;
                number = value;
                seen = true;
            } else {
                return false;
            }
        }
    }
    // After an attribute name: "=" and a quoted value that needs no decoding.
    bool Value(std::u16string_view &value) {
        SkipSpace();
        if (!Take(u'='))
            return false;
        SkipSpace();
        if (P == End || (*P != u'"' && *P != u'\''))
            return false;
        const char16_t quote = *P++;
        const char16_t *from = P;
        for (; P < End && *P != quote; ++P)
            if (*P == u'&' || *P == u'_' || *P == u'<')
                return false;
        if (P == End)
            return false;
        value = std::u16string_view(from, static_cast<std::size_t>(P - from));
        ++P;
        return true;
    }
    // On the "<" of the cell's start tag; after its end tag when it is plain.
    bool Cell(TPlainCell &cell) {
        if (!Take(u"<c"))
            return false;
        for (;;) {
            const char16_t *before = P;
            SkipSpace();
            if (Take(u'>'))
                break;
            if (Take(u"/>")) {
                cell.Empty = true;
                return true;
            }
            if (P == before || P == End || !Attribute(cell))
                return false;
        }
        SkipSpace();
        if (Take(u"<v>")) {
            const char16_t *from = P;
            for (; P < End && *P != u'<'; ++P)
                if (*P == u'&' || *P == u'_' || *P == u'\r')
                    return false;
            cell.Value = std::u16string_view(from, static_cast<std::size_t>(P - from));
            if (!TakeEndTag(u"v"))
                return false;
            SkipSpace();
        }
        return TakeEndTag(u"c");
    }
};

// The entry the cell element reader makes of the same cell.
TCell PlainCellEntry(TSheetDataState &state, const TPlainCell &cell, int col, int xf) {
    if (cell.Empty)
        return TCell::MakeBlank(col, xf);
    const bool hasValue = !cell.Value.empty();
    if (!cell.HasType || cell.Type == u"n")
        return hasValue ? NumberEntry(ValueNumber(cell.Value), col, xf) : TCell::MakeBlank(col, xf);
    if (cell.Type == u"s")
        return hasValue ? TCell::FromRecord(col, xf, SharedStringAt(state.Globals.SST, cell.Value))
                        : TCell::MakeBlank(col, xf);
    state.ValueText.assign(cell.Value);
    return CreateCellValueRecord(state.ValueText, hasValue, nullptr, state.Dates1904, state.Globals,
                                 std::u16string(cell.Type), col, xf);
}

// The cell into the cell list or the virtual reader; false when that asked to stop.
bool StorePlainCell(TSheetDataState &state, TCellList &cells, const TPlainCell &cell, int row, int &currentColumn) {
    const int col = cell.HasReference ? CellColumn(cell.Reference, currentColumn + 1) : currentColumn + 1;
    state.Position.Col = col;
    if (col > ActiveMaxColIndex())
        RaiseXlsAdapterError(38, {col + 1});
    currentColumn = col;
    const int xf = cell.HasFormat ? CellFormatIndex(cell.Format) : 0;
    const TCell entry = PlainCellEntry(state, cell, col, xf);
    state.Position.Col = -1;
    if (!state.VirtualReader) {
        cells.StoreLoadedCell(entry, row, state.RangeSeen);
        return true;
    }
    state.VirtualReader->AddVirtualCell(entry, row, state.RangeSeen);
    return !state.VirtualReader->StopRequested();
}

// Room for the next element: false at the end of the data.
bool HasText(TXmlStreamReader &text) {
    return text.Pos() < text.End() || text.Refill();
}

// Whether an element that is not plain up to the end of the run may be plain with the next block:
// its start is then moved to the front of the run, which holds more.
bool RefillCut(TXmlStreamReader &text, const char16_t *start, bool &retried) {
    const int from = static_cast<int>(start - text.Chars());
    if (retried || text.End() - from > TXmlStreamReader::MaxKept)
        return false;
    retried = true;
    return text.RefillKeeping(from);
}

// The 0-based row of a plain "r" value (digits without a leading zero); false for any other.
bool PlainRowNumber(std::u16string_view number, int current, int &row) {
    if (number.empty()) {
        row = current + 1;
        return true;
    }
    if (number.size() > 9 || number[0] == u'0')
        return false;
    int value = 0;
    for (char16_t c : number) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    row = value - 1;
    return true;
}

} // namespace

bool ReadPlainCells(TSheetDataState &state, TSheet &sheet, TOpenXmlReader &reader, int row, int &currentColumn) {
    TXmlStreamReader *text = reader.PlainText();
    if (!text || reader.IsEmptyElement())
        return true;
    TCellList &cells = sheet.Cells();
    bool retried = false;
    while (HasText(*text)) {
        const char16_t *chars = text->Chars();
        TCellScan scan{chars + text->Pos(), chars + text->End()};
        scan.SkipSpace();
        text->SetPos(static_cast<int>(scan.P - chars));
        if (scan.P == scan.End)
            continue;
        const char16_t *start = scan.P;
        TPlainCell cell;
        if (!scan.Cell(cell)) {
            if (RefillCut(*text, start, retried))
                continue;
            return true;
        }
        retried = false;
        // Past the cell only once it is read: its texts lie in the run.
        const bool more = StorePlainCell(state, cells, cell, row, currentColumn);
        text->SetPos(static_cast<int>(scan.P - chars));
        if (!more)
            return false;
    }
    return true;
}

bool ReadPlainRows(TSheetDataState &state, TSheet &sheet, TOpenXmlReader &reader) {
    TXmlStreamReader *text = reader.PlainText();
    if (!text)
        return true;
    TCellList &cells = sheet.Cells();
    std::vector<TPlainCell> rowCells;
    bool retried = false;
    while (HasText(*text)) {
        const char16_t *chars = text->Chars();
        TCellScan scan{chars + text->Pos(), chars + text->End()};
        scan.SkipSpace();
        text->SetPos(static_cast<int>(scan.P - chars));
        if (scan.P == scan.End)
            continue;
        // The whole row is scanned before any of it is read, so that one that is not plain is left
        // whole to the row reader.
        const char16_t *start = scan.P;
        std::u16string_view number;
        bool empty = false, plain = scan.RowStart(number, empty);
        rowCells.clear();
        while (plain && !empty) {
            scan.SkipSpace();
            if (scan.TakeEndTag(u"row"))
                break;
            rowCells.emplace_back();
            plain = scan.Cell(rowCells.back());
        }
        int row;
        if (plain)
            plain = PlainRowNumber(number, state.CurrentRow, row);
        if (!plain) {
            if (RefillCut(*text, start, retried))
                continue;
            return true;
        }
        retried = false;
        state.Position = {row, -1, {}};
        if (row < 0 || row > ActiveMaxRowIndex())
            RaiseXlsAdapterError(37, {row + 1});
        state.CurrentRow = row;
        int currentColumn = -1;
        for (const TPlainCell &cell : rowCells)
            if (!StorePlainCell(state, cells, cell, row, currentColumn))
                return false;
        text->SetPos(static_cast<int>(scan.P - chars));
        if (state.VirtualReader) {
            if (state.VirtualReader->StopRequested())
                return false;
        } else
            cells.AddRowRecord(row, PlainRowRecord(sheet));
        state.Position.Clear();
    }
    return true;
}

} // namespace sheet
