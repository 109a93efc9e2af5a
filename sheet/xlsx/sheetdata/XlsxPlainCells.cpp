// Plain cells scanned in the decoded run of the part: nearly every cell of a sheet is one, and
// reading it this way spares building each of its four tags. A cell that is anything else, or that
// the end of the run cuts, is left whole to the cell element reader.
#include "sheet/xlsx/sheetdata/XlsxPlainCells.h"

#include <string>
#include <string_view>

#include "sheet/formula/core/Limits.h"
#include "sheet/xls/biff8/SharedStrings.h"
#include "sheet/xls/virtual/VirtualReader.h"
#include "sheet/xls/workbook/Sheet.h"
#include "sheet/xls/workbook/WorkbookGlobals.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"
#include "sheet/xlsx/reader/OpenXmlReader.h"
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
    bool TakeEndTag(char16_t name) {
        if (!Take(u"</") || !Take(name))
            return false;
        SkipSpace();
        return Take(u'>');
    }
    // One "r", "s" or "t" attribute whose value needs no decoding.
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
        SkipSpace();
        if (*seen || !Take(u'=')) // a repeated one is left to the element reader too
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
        *value = std::u16string_view(from, static_cast<std::size_t>(P - from));
        *seen = true;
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
            if (!TakeEndTag(u'v'))
                return false;
            SkipSpace();
        }
        return TakeEndTag(u'c');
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

} // namespace

bool ReadPlainCells(TSheetDataState &state, TSheet &sheet, TOpenXmlReader &reader, int row, int &currentColumn) {
    TXmlStreamReader *text = reader.PlainText();
    if (!text || reader.IsEmptyElement())
        return true;
    TCellList &cells = sheet.Cells();
    for (;;) {
        if (text->Pos() >= text->End() && !text->Refill())
            return true;
        const char16_t *chars = text->Chars();
        TCellScan scan{chars + text->Pos(), chars + text->End()};
        scan.SkipSpace();
        text->SetPos(static_cast<int>(scan.P - chars));
        if (scan.P == scan.End)
            continue;
        TPlainCell cell;
        if (!scan.Cell(cell))
            return true;
        const int col = cell.HasReference ? CellColumn(cell.Reference, currentColumn + 1) : currentColumn + 1;
        state.Position.Col = col;
        if (col > ActiveMaxColIndex())
            RaiseXlsAdapterError(38, {col + 1});
        currentColumn = col;
        const int xf = cell.HasFormat ? CellFormatIndex(cell.Format) : 0;
        const TCell entry = PlainCellEntry(state, cell, col, xf);
        // Past the cell only now: its texts lie in the run until it is read.
        text->SetPos(static_cast<int>(scan.P - chars));
        if (state.VirtualReader) {
            state.VirtualReader->AddVirtualCell(entry, row, state.RangeSeen);
            if (state.VirtualReader->StopRequested())
                return false;
        } else
            cells.StoreLoadedCell(entry, row, state.RangeSeen);
        state.Position.Col = -1;
    }
}

} // namespace sheet
