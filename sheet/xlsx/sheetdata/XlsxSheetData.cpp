// Package sheet rows and cells into the cell list, with the cached results of their formulas;
// failures name the part and the row or cell.
#include "sheet/xlsx/sheetdata/XlsxSheetData.h"

#include <cmath>

#include "sheet/formula/tokens/Wildcards.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/storage/package/OpenXmlReader.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/workbook/sheetdata/RkNumber.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/xlsxstyles/XlsxRichText.h"
#include "sheet/xlsx/sheetdata/XlsxCellTexts.h"
#include "sheet/xlsx/sheetdata/XlsxPlainCells.h"

namespace sheet {

namespace {

// The cap is 409.5 points, at 20 twips to the point.
constexpr int MaxRowHeightTwips = 8190;
constexpr int MaxOutlineLevel = 7;

std::u16string Quoted(const std::u16string &text) {
    return u"\"" + text + u"\"";
}

// An integer attribute within [low, high]; absent or empty gives the default.
int IntAttribute(const TOpenXmlReader &reader, const std::u16string &name, int defaultValue, int low, int high) {
    const std::u16string *attribute = reader.FindAttr(name);
    return attribute ? IntAttributeValue(name, *attribute, defaultValue, low, high) : defaultValue;
}

// Used for both rows and cells. An absent or empty attribute gives format 0; a value outside 0 to
// 65535 fails as damaged sheet data.
int FormatAttribute(const TOpenXmlReader &reader) {
    static const std::u16string Name = u"s";
    const std::u16string *attribute = reader.FindAttr(Name);
    return attribute ? CellFormatIndex(*attribute) : 0;
}

// The message of a failure with the part and the row or cell where it happened.
std::u16string WithPosition(const std::u16string &message, const std::u16string &part, const std::u16string &position) {
    // With both pieces present, a failure in B3 of part p ends in (sheet part "p", cell B3). With
    // neither, the message stays as it was, without empty brackets.
    std::u16string where = part.empty() ? position : u"sheet part " + Quoted(part) + u", " + position;
    return where.empty() ? message : message + u" (" + where + u")";
}

// Points to whole twips: 15 gives 300, while 500 would be 10000 and is held at 8190. The
// comparison is made on the double, so a huge height never reaches the cast to int. The caller has
// to rule out NaN and negative heights.
int RowHeightTwips(double points) {
    const double twips = points * 20;
    return twips >= MaxRowHeightTwips ? MaxRowHeightTwips : static_cast<int>(RoundDigits0(twips));
}

// Builds the record from the attributes of the row's start tag alone; children the reader doesn't
// know are added to it later by ReadSheetDataRow. Flags default to false and the outline level to
// 0.
std::unique_ptr<TRowRecord> ReadRowRecord(const TOpenXmlReader &reader, const TSheet &sheet) {
    // Built once: the names longer than a short string would cost an allocation per row.
    static const std::u16string CustomFormat = u"customFormat", Ht = u"ht", ThickBot = u"thickBot",
                                ThickTop = u"thickTop", Ph = u"ph", OutlineLevel = u"outlineLevel", Hidden = u"hidden",
                                Collapsed = u"collapsed", CustomHeight = u"customHeight";
    const int xf = FormatAttribute(reader);
    const bool customFormat = reader.GetAttrBool(CustomFormat, false);
    double height = DefaultRowHeightPoints(sheet);
    // A blank ht counts as absent and leaves the sheet's default height in place; text that is no
    // number already fails inside ValueNumber.
    if (const std::u16string *ht = reader.FindAttr(Ht); ht && !StrTrim(*ht).empty()) {
        height = ValueNumber(*ht);
        // NaN would pass the cap in RowHeightTwips, as it compares false with everything, and then
        // be cast to int, so it is refused here along with infinities and negative heights.
        if (!std::isfinite(height) || height < 0)
            RaiseDamagedSheetData(u"attribute ht is " + Quoted(*ht));
    }
    return TRowRecord::CreateFromXlsx(xf, reader.GetAttrBool(ThickBot, false), reader.GetAttrBool(ThickTop, false),
                                      reader.GetAttrBool(Ph, false),
                                      IntAttribute(reader, OutlineLevel, 0, 0, MaxOutlineLevel),
                                      reader.GetAttrBool(Hidden, false), reader.GetAttrBool(Collapsed, false),
                                      reader.GetAttrBool(CustomHeight, false), RowHeightTwips(height), customFormat);
}

} // namespace

// The base font for rich text runs is worked out once from the workbook's default font and then
// used for every inline string read with this state.
TSheetDataState::TSheetDataState(TExcelFile &file, TWorkbookGlobals &globals)
    : File(file), Globals(globals), Dates1904(globals.Date1904), RunBase(XlsxRunBaseFont(globals.DefaultFont())) {}

std::u16string TSheetDataState::TPosition::ToString() const {
    // A set Text takes precedence over the numbers, for rows whose number could not be read.
    // Otherwise the 0-based position is shown as users see it: row 4 with column 27 gives "cell
    // AB5", and a negative column gives just "row 5".
    if (!Text.empty() || Row == None)
        return Text;
    if (Col < 0)
        return u"row " + IntToString(Row + 1);
    return u"cell " + ColumnLetters(Col + 1) + IntToString(Row + 1);
}

double DefaultRowHeightPoints(const TSheet &sheet) {
    // The sheet keeps this height in twips. Dividing by a double keeps fractions, so 255 gives
    // 12.75 points.
    return sheet.Cells().DefaultRowHeight() / 20.0;
}

// Must equal what ReadRowRecord makes of a row without format, height or flag attributes, because
// ReadPlainRows stores this record for such rows without going through that function. A changed
// default there has to be changed here too.
std::unique_ptr<TRowRecord> PlainRowRecord(const TSheet &sheet) {
    return TRowRecord::CreateFromXlsx(0, false, false, false, 0, false, false, false,
                                      RowHeightTwips(DefaultRowHeightPoints(sheet)), false);
}

TCell CreateCellValueRecord(const std::u16string &valueText, bool hasValue, const TRichString *inlineString,
                            bool dates1904, TWorkbookGlobals &globals, const std::u16string &type, int column, int xf) {
    // Without a value the declared type no longer matters: an empty "b" or "e" cell becomes a
    // blank that still carries its format. Inline strings are let through because their text comes
    // from the "is" child and not from the value.
    if (!hasValue && type != u"inlineStr")
        return TCell::MakeBlank(column, xf);
    // One-letter types are settled by a switch on the character, sparing string comparisons for
    // each cell. "n" and unknown letters share the default branch and must hold a number.
    if (type.size() == 1) {
        switch (type[0]) {
        case u'b':
            return TCell::FromRecord(column, xf, TBoolErrRecord::FromBoolean(ParseBooleanWord(valueText)).release());
        case u'd':
            return NumberEntry(TextToSerial(valueText, dates1904), column, xf);
        case u'e':
            return TCell::FromRecord(column, xf,
                                     TBoolErrRecord::FromError(TextToFormulaError(valueText, false)).release());
        case u's':
            return TCell::FromRecord(column, xf, SharedStringAt(globals.SST, valueText));
        default:
            return NumberEntry(ValueNumber(valueText), column, xf);
        }
    }
    // An inline string without its text is how some writers give an empty cell.
    if (type == u"inlineStr")
        return inlineString ? TCell::FromRecord(column, xf, globals.SST.AddRichString(*inlineString, globals.Fonts))
                            : TCell::MakeBlank(column, xf);
    // Label records are never kept by the cell list: a plain text is a shared string too.
    if (type == u"str")
        return TCell::FromRecord(column, xf, globals.SST.AddString(valueText, {}));
    // Reached for a missing type and for unknown longer ones. Both are read as numbers, so an
    // unknown type with other text fails as damaged.
    return NumberEntry(ValueNumber(valueText), column, xf);
}

void SetFormulaCachedValue(TFormulaRecord &formula, const std::u16string &valueText, bool hasValue, bool dates1904,
                           const std::u16string &type) {
    // An empty "v" counts as no value whatever the type, so even a "str" formula then has its
    // cached result cleared and not set to an empty string.
    if (!hasValue) {
        formula.ClearCachedValue();
        return;
    }
    if (type == u"b")
        formula.SetCachedValue(TSingleFormulaValue::FromBoolean(ParseBooleanWord(valueText)));
    else if (type == u"d")
        formula.SetCachedValue(TSingleFormulaValue::FromNumber(TextToSerial(valueText, dates1904)));
    else if (type == u"e")
        formula.SetCachedValue(TSingleFormulaValue::FromError(TextToFormulaError(valueText, false)));
    else if (type == u"str")
        formula.SetCachedString(valueText);
    else if (type == u"s" || type == u"inlineStr")
        RaiseXlsAdapterError(4);
    else
        formula.SetCachedValue(TSingleFormulaValue::FromNumber(valueText.empty() ? 0 : ValueNumber(valueText)));
}

// Expects the reader on the cell's start tag and leaves it past the cell, so the row loop must not
// advance again. The cell is only returned, not stored; ranges tells the caller whether an array
// or data table has to be filled from it.
TCellData ReadSheetDataCell(TSheetDataState &state, TOpenXmlReader &reader, int sheetIndex, TCellRanges &ranges,
                            int &currentColumn, int row) {
    ranges.Clear();
    // A cell without a usable reference goes right after the previous one. After "F1" (column 5) a
    // cell with no "r" gets column 6, which is G.
    int col = currentColumn + 1;
    if (const std::u16string *r = reader.FindAttr(u"r"))
        col = CellColumn(*r, col);
    // Set before the limit check so that its error, like any later one in this cell, names the
    // cell.
    state.Position.Col = col;
    if (col > ActiveMaxColIndex())
        RaiseXlsAdapterError(38, {col + 1});
    currentColumn = col;
    const int xf = FormatAttribute(reader);
    std::u16string type;
    if (const std::u16string *t = reader.FindAttr(u"t"))
        type = *t;
    const int cellMetadata = reader.GetAttrInt(u"cm", 0);
    if (reader.IsEmptyElement()) {
        reader.ReadNextElement();
        return {col, xf, TCell::MakeBlank(col, xf)};
    }

    std::unique_ptr<TFormulaRecord> formula;
    std::u16string &value = state.ValueText;
    // The buffer is shared by all cells to save allocations, so text left by the previous cell
    // must be dropped here, or a cell without "v" would hand it on.
    value.clear();
    bool hasValue = false;
    std::unique_ptr<TRichString> inlineString;
    // Copied before the reader moves on, since the loop needs the cell's own name to recognize its
    // end tag.
    const std::u16string name = reader.ElementName();
    reader.ReadNextElement();
    while (!reader.AtEndOfElement(name)) {
        if (reader.IsElement(u"v")) {
            reader.ReadElementTextInto(value);
            hasValue = !value.empty();
        } else if (reader.IsElement(u"f"))
            formula = ReadCellFormulaElement(state.File, &state.Globals.Names, sheetIndex, row, state.ExternalLinks,
                                             ranges, state.SharedFormulas, reader, col);
        else if (reader.IsElement(u"is"))
            inlineString = std::make_unique<TRichString>(ReadXlsxRichString(reader, state.RunBase));
        else
            reader.SkipElement();
    }
    // Decided only after all children are read, so "f" and "v" may come in either order. With a
    // formula present the value becomes its cached result, and an inline string is ignored.
    if (formula) {
        // The "cm" attribute is kept only for array formulas and only when positive; on other
        // cells it is dropped.
        if (TArrayRecord *array = formula->ArrayRecord(); array && cellMetadata > 0)
            array->CellMetadata = cellMetadata;
        SetFormulaCachedValue(*formula, value, hasValue, state.Dates1904, type);
        return {col, xf, TCell::FromRecord(col, xf, formula.release())};
    }
    return {col, xf,
            CreateCellValueRecord(value, hasValue, inlineString.get(), state.Dates1904, state.Globals, type, col, xf)};
}

// Leaves the reader on the row's end tag, or on its single tag when empty, because ReadSheetData
// may scan plain rows from there before stepping on. False means the virtual reader asked to stop.
bool ReadSheetDataRow(TSheetDataState &state, int sheetIndex, TSheet &sheet, TOpenXmlReader &reader) {
    // A row without a number follows the last one read. CurrentRow starts at -1, so the first such
    // row is 0, while r="5" gives row 4.
    int row = state.CurrentRow + 1;
    if (const std::u16string r = StrTrim(reader.GetAttrText(u"r")); !r.empty()) {
        int number;
        if (!TryTextToInt(r, number)) {
            // There is no number to report, so the message quotes the text as it was found.
            state.Position.Text = u"row " + r;
            RaiseDamagedSheetData(u"row number " + Quoted(r));
        }
        row = number - 1;
    }
    state.Position = {row, -1, {}};
    if (row < 0 || row > ActiveMaxRowIndex())
        RaiseXlsAdapterError(37, {row + 1});
    state.CurrentRow = row;
    std::unique_ptr<TRowRecord> record = ReadRowRecord(reader, sheet);
    TCellList &cells = sheet.Cells();
    // Moves the record out, so it may run only once and after the last child, as unknown children
    // are still being added to the record until then. In virtual mode the record is simply
    // dropped.
    auto store = [&] {
        if (!state.VirtualReader)
            cells.AddRowRecord(row, std::move(record));
    };
    if (reader.IsEmptyElement()) {
        store();
        return true;
    }

    int currentColumn = -1;
    const std::u16string name = reader.ElementName();
    // Unprefixed, its unprefixed cells are in the same namespace.
    if (name == u"row" && !ReadPlainCells(state, sheet, reader, row, currentColumn))
        return false;
    // The element loop goes on from the column the plain scan reached. In a row of plain A and B,
    // a formula in C and a plain D, the scan takes A and B and this loop takes both C and D.
    reader.ReadNextElement();
    while (!reader.OnEndOfElement(name)) {
        if (!reader.IsElement(u"c")) {
            // Children other than cells are kept as raw XML with the row. Reading that XML also
            // moves the reader on, hence no advance before the next round.
            TFutureStorage::AppendRecord(record->UnknownXml,
                                         std::make_unique<TFutureStorageRecord>(reader.ReadElementXml()));
            continue;
        }
        TCellRanges ranges;
        const TCellData cell = ReadSheetDataCell(state, reader, sheetIndex, ranges, currentColumn, row);
        // A cell with a formula of its own is never merged away: its array or table is still needed.
        const bool merge = state.RangeSeen && !cell.Entry.FormulaRecord();
        if (state.VirtualReader) {
            state.VirtualReader->AddVirtualCell(cell.Entry, row, merge);
            if (state.VirtualReader->StopRequested())
                return false;
        } else
            cells.StoreLoadedCell(cell.Entry, row, merge);
        // Runs after the anchor itself has been stored or passed on. RangeSeen goes in by
        // reference, and its value decides whether later cells without a formula are merged. If a
        // cell carried both ranges, only the array would be filled.
        if (!ranges.Array.IsNull())
            ExpandRangeFormula(sheet, state.RangeSeen, ranges.Array, state.VirtualReader, cell);
        else if (!ranges.DataTable.IsNull())
            ExpandRangeFormula(sheet, state.RangeSeen, ranges.DataTable, state.VirtualReader, cell);
        // Back to the row alone, so that a failure between cells is not blamed on the cell just
        // finished.
        state.Position.Col = -1;
    }
    store();
    return true;
}

void ReadSheetData(TSheetDataState &state, int sheetIndex, TSheet &sheet, TOpenXmlReader &reader) {
    const std::u16string part = reader.CurrentPartName();
    // The state can serve more than one sheet, so row numbering, the range flag and the shared
    // formulas start afresh; an "si" index has meaning only within one sheetData element.
    state.CurrentRow = -1;
    state.RangeSeen = false;
    state.SharedFormulas.Clear();
    state.Position.Clear();
    try {
        if (reader.IsEmptyElement()) {
            reader.ReadNextElement();
            return;
        }
        const std::u16string name = reader.ElementName();
        // Unprefixed, its unprefixed rows are in the same namespace; they are scanned wherever the
        // reader stands between two of them.
        const bool plainRows = name == u"sheetData" && reader.IsElement(u"sheetData");
        if (plainRows && !ReadPlainRows(state, sheet, reader))
            return;
        reader.ReadNextElement();
        while (!reader.AtEndOfElement(name)) {
            if (!reader.IsElement(u"row")) {
                reader.SkipElement();
                continue;
            }
            if (!ReadSheetDataRow(state, sheetIndex, sheet, reader))
                break;
            // Needed besides the row reader's own result, since a row without cells returns true
            // without looking at the stop request.
            if (state.VirtualReader && state.VirtualReader->StopRequested())
                break;
            // Cleared so that an error found between rows does not name the row before it.
            state.Position.Clear();
            if (plainRows && !ReadPlainRows(state, sheet, reader))
                break;
            // Steps off the tag the row reader or the plain scan stayed on. The skip branch above
            // has already moved on and bypasses this.
            reader.ReadNextElement();
        }
    } catch (const EZoduVerXlsAdapterException &e) {
        state.SharedFormulas.Clear();
        // Rethrown with the same type and error code, so callers can still tell failures apart;
        // only the message gains the position.
        throw EZoduVerXlsAdapterException(WithPosition(e.Message(), part, state.Position.ToString()), e.ErrorCode());
    } catch (const EZoduVerCoreException &e) {
        state.SharedFormulas.Clear();
        throw EZoduVerCoreException(WithPosition(e.Message(), part, state.Position.ToString()), e.ErrorCode());
    } catch (const Exception &e) {
        state.SharedFormulas.Clear();
        // Any other exception becomes adapter error 4, with the standard text in front of the
        // original message.
        throw EZoduVerXlsAdapterException(
            WithPosition(FormatXlsAdapterMessage(4) + u": " + e.Message(), part, state.Position.ToString()), 4);
    }
    state.SharedFormulas.Clear();
}

} // namespace sheet
