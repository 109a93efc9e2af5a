// Reading and writing single cells, the reads the formula engine makes while it evaluates, and the
// stored cells of a row by position.
#include "sheet/file/XlsFile.h"

#include "sheet/formula/calc/CalcState.h"
#include "sheet/formula/calc/WorkbookInfo.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/FormulaToText.h"
#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/formats/numfmt/NumberFormat.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/NumberText.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

// "{=...}": an array formula; a what-if table's "{=TABLE(...)}" is not one.
bool IsArrayFormulaText(const std::u16string &text) {
    // Only the opening brace counts, so a text without its closing one still passes; the writer
    // copes with either form. Eight characters are compared because that is the length of the
    // TABLE prefix, in upper case so that "{=table(" is recognised too.
    return text.size() > 1 && text[0] == u'{' &&
           !StrStartsWith(StrToUpperInvariant(std::u16string_view(text).substr(0, 8)), u"{=TABLE(");
}

} // namespace

TCellValue TXlsFile::ReadCell(int row, int col, int &formatIndex) {
    RequireActiveSheet();
    return ReadCellOnSheet(FActiveSheet, row, col, formatIndex);
}

TCellValue TXlsFile::ReadCellOnSheet(int sheet, int row, int col, int &formatIndex) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, col);
    // The -1 stands where ReadCellByPosition gives the cell's index in its row, which is not known
    // here. The row and column become 0-based from this call on.
    TCellValue value = cells.GetCellValue(row - 1, col - 1, -1, formatIndex);
    NameFormulaText(cells, sheet, row - 1, col - 1, value);
    return value;
}

// Replaces the text of a formula cell's value with one built from its tokens, and leaves the rest
// of the value alone. Unlike the public reads, it takes row and col 0-based, while sheet stays
// 1-based.
void TXlsFile::NameFormulaText(const TCellList &cells, int sheet, int row, int col, TCellValue &value) {
    if (value.Kind != cvFormula)
        return;
    const TParsedTokenList *tokens = cells.GetCellFormulaTokens(row, col);
    if (!tokens)
        return;
    // The cell list alone cannot name the sheets and defined names of the formula.
    TFormulaTextOptions options;
    options.Sheet = sheet;
    options.CellRow = row;
    options.CellCol = col;
    options.Workbook = this;
    try {
        // The text is assigned only once FormulaToText has returned, so a throw leaves the earlier
        // text whole. Exceptions of other types pass on to the caller of the read.
        value.RichText.Text = FormulaToText(*tokens, options);
    } catch (const EZoduVerException &) {
        // The cell list's text stands.
    }
}

// Positions count the stored cells of the row from 1, not its columns. In a row that stores only B
// and E, position 2 is E.
TCellValue TXlsFile::ReadCellByPosition(int sheet, int row, int position, int &formatIndex) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, 1);
    TCellAndRowRecordList *list = cells.CellRow(row - 1);
    // Set before the early return, so a missing row or a position out of range yields an empty
    // value together with format -1.
    formatIndex = -1;
    if (!list || position < 1 || position > list->Count())
        return {};
    const int col = list->ItemAt(position - 1).Column();
    // The column comes from the record and is already 0-based, so nothing is subtracted from it
    // here, while position still has to drop by one.
    TCellValue value = cells.GetCellValue(row - 1, col, position - 1, formatIndex);
    NameFormulaText(cells, sheet, row - 1, col, value);
    return value;
}

// The other value, text and number writers here, and SetArrayFormula, end in this method, which
// picks the way of storing from the value's kind and, for formulas, from their text. The order of
// the tests matters: data table, then array, then ordinary formula.
void TXlsFile::WriteCellValueOnSheet(int sheet, int row, int col, int formatIndex, const TCellValue &value) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, col);
    const std::u16string &text = value.RichText.Text;
    TCellAddress rowInput, colInput;
    // A text that begins like a TABLE formula but is turned down by this test is no array formula
    // either, so it goes on to the ordinary formula branch and is parsed there.
    if (value.Kind == cvFormula && IsDataTableText(text, row, col, rowInput, colInput)) {
        // As an array's block: the table's top-left cell stores it, its other cells only take the format.
        if (value.Span.IsMaster()) {
            // The span counts cells, so the last row and column are one less than start plus
            // count: a master at row 3, column 2 with a span of 4 by 2 covers rows 3 to 6 and
            // columns 2 to 3. The range stays 1-based.
            SetDataTableOnSheet(sheet,
                                TXlsCellRange::Create(row, col, row + value.Span.RowCount() - 1,
                                                      col + value.Span.ColCount() - 1),
                                rowInput, colInput, formatIndex);
        } else {
            cells.SetCellFormat(row - 1, col - 1, formatIndex);
        }
    } else if (value.Kind == cvFormula && IsArrayFormulaText(text)) {
        // The block is written through its anchor; its other cells only take the format.
        if (value.Span.IsMaster()) {
            // The parser gets the formula without braces, while the stored formula keeps the full
            // text. "{=A1+B1}" has 8 characters and gives 6 from index 1, "=A1+B1"; without the
            // closing brace there are 7 and the same 6 are taken.
            const std::u16string inner = text.substr(1, text.size() - (text.back() == u'}' ? 2 : 1));
            cells.SetArrayFormula(row - 1, col - 1, formatIndex, TFormula::Create(text, value.FormulaResult, value.Span),
                                  ParseFormulaText(this, sheet, inner, row - 1, col - 1));
        } else {
            cells.SetCellFormat(row - 1, col - 1, formatIndex);
        }
    } else if (value.Kind == cvFormula) {
        // Parsed before the cell is touched: if parsing throws, the old content stays and Changed
        // is not called.
        std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(this, sheet, text, row - 1, col - 1);
        cells.SetCellValue(row - 1, col - 1, std::move(tokens), formatIndex, value);
    } else if (value.Kind == cvDateTime) {
        // A date is stored as a plain serial number, which depends on the workbook's date system:
        // the same day is 1462 lower in the 1904 system than in the 1900 one. The format index is
        // passed on as given.
        cells.SetCellValue(row - 1, col - 1, nullptr, formatIndex,
                           TCellValue::FromNumber(DateTimeToSerial(Dates1904(), value.Number)));
    } else {
        cells.SetCellValue(row - 1, col - 1, nullptr, formatIndex, value, KeepEmptyStrings);
    }
    // After the change: a workbook that recalculates on every change sees the new cell.
    Changed();
}

void TXlsFile::SetArrayFormula(const TXlsCellRange &range, const std::u16string &text) {
    RequireActiveSheet();
    CheckRowCol(range.Top, range.Left);
    CheckRowCol(range.Bottom, range.Right);
    // The brace is what leads WriteCellValueOnSheet into its array branch, so "=SUM(A1:A3)"
    // becomes "{=SUM(A1:A3)}" and a text that already has one is not wrapped twice.
    const std::u16string braced = IsArrayFormulaText(text) ? text : u"{" + text + u"}";
    // Both ends of the range are included: B2:C5 gives 5 - 2 + 1 = 4 rows and 3 - 2 + 1 = 2
    // columns.
    TFormulaSpan span = TFormulaSpan::Create(range.Bottom - range.Top + 1, range.Right - range.Left + 1, true);
    WriteCellValueOnSheet(FActiveSheet, range.Top, range.Left, -1,
                          TCellValue::FromFormula(TFormula::Create(braced, TSingleFormulaValue(), span)));
}

void TXlsFile::WriteCellValue(int row, int col, int formatIndex, const TCellValue &value) {
    RequireActiveSheet();
    WriteCellValueOnSheet(FActiveSheet, row, col, formatIndex, value);
}

void TXlsFile::WriteCellText(int row, int col, int formatIndex, std::u16string text) {
    WriteCellValue(row, col, formatIndex, TCellValue::FromString(std::move(text)));
}

void TXlsFile::WriteCellRichText(int row, int col, int formatIndex, const TRichString &text) {
    WriteCellValue(row, col, formatIndex, TCellValue::FromRichString(text));
}

void TXlsFile::WriteCellNumber(int row, int col, int formatIndex, double number) {
    WriteCellValue(row, col, formatIndex, TCellValue::FromNumber(number));
}

void TXlsFile::WriteCellDateTime(int row, int col, int formatIndex, double dateTime) {
    // Converted here because the call goes on as a number; a date value given to WriteCellValue
    // gets the same conversion in the shared writer.
    WriteCellNumber(row, col, formatIndex, DateTimeToSerial(Dates1904(), dateTime));
}

void TXlsFile::WriteCellInteger(int row, int col, int formatIndex, std::int32_t value) {
    WriteCellNumber(row, col, formatIndex, value);
}

void TXlsFile::WriteCellInt64(int row, int col, int formatIndex, std::int64_t value) {
    // A double holds whole numbers exactly only up to 2^53, so 9007199254740993 is stored as
    // 9007199254740992.
    WriteCellNumber(row, col, formatIndex, static_cast<double>(value));
}

void TXlsFile::WriteCellSingle(int row, int col, int formatIndex, float value) {
    // Widening keeps the float's exact value, so 0.1f is stored as about 0.10000000149 and not as
    // 0.1.
    WriteCellNumber(row, col, formatIndex, value);
}

void TXlsFile::WriteCellTextOnSheet(int sheet, int row, int col, int formatIndex, std::u16string text) {
    WriteCellValueOnSheet(sheet, row, col, formatIndex, TCellValue::FromString(std::move(text)));
}

void TXlsFile::WriteCellNumberOnSheet(int sheet, int row, int col, int formatIndex, double number) {
    WriteCellValueOnSheet(sheet, row, col, formatIndex, TCellValue::FromNumber(number));
}

void TXlsFile::WriteCellIntegerOnSheet(int sheet, int row, int col, int formatIndex, std::int32_t value) {
    WriteCellValueOnSheet(sheet, row, col, formatIndex, TCellValue::FromNumber(value));
}

void TXlsFile::WriteCellFromText(int sheet, int row, int col, int formatIndex, const TRichString &text,
                                 const std::vector<std::u16string> *dateFormats) {
    RequireActiveSheet();
    // The sheet first: the conversion may add a format for the text.
    CheckSheetIndex(sheet);
    // Checked before the conversion for the same reason as the sheet: a bad address must not leave
    // an added format behind.
    CheckRowCol(row, col);
    // A negative index means the cell's present format. The conversion receives this variable, and
    // the write below uses whatever it holds afterwards.
    int format = formatIndex >= 0 ? formatIndex : CellFormatIndexOnSheet(sheet, row, col);
    TCellValue value;
    ParseTextToCellValue(text, format, value, dateFormats);
    WriteCellValueOnSheet(sheet, row, col, format, value);
}

TRichString TXlsFile::ReadCellAsDisplayText(int sheet, int row, int col, TUIColor &color, int formatIndex) {
    int stored;
    TCellValue value = ReadCellOnSheet(sheet, row, col, stored);
    int format = formatIndex >= 0 ? formatIndex : stored;
    // Covers a cell without a format of its own, where stored is negative, as well as an index
    // past the end of the list; both are shown with format 0.
    if (format < 0 || format >= FormatCount())
        format = 0;
    color = TUIColor::Empty();
    return FormatValueToRichText(value, FormatAt(format).Format, this, color);
}

// --- Reads of the formula engine.

TCellValue TXlsFile::ReadCellValueForCalc(int sheet, int row, int col, std::uint8_t, TCalcState *calcState, int hint) {
    // Goes straight to the sheet list without the checks of the public reads, so the engine must
    // pass a sheet that exists. The sheet number is handed on 1-based, the row and column 0-based.
    TCellList &cells = FWorkbook->Sheets().Item(sheet - 1).Cells();
    return cells.GetCalcCellValue(sheet, row - 1, col - 1, this, calcState, hint);
}

double TXlsFile::ReadCellNumberForCalc(int sheet, int row, int col, std::uint8_t, TCalcState *calcState, int hint,
                                       int &errCode, int &kind) {
    TCellList &cells = FWorkbook->Sheets().Item(sheet - 1).Cells();
    return cells.GetCalcCellNumber(sheet, row - 1, col - 1, this, calcState, hint, errCode, kind);
}

const TParsedTokenList *TXlsFile::ArrayFormulaAt(int sheet, int row, int col, int &rowCount, int &colCount) {
    rowCount = colCount = 0;
    // An unknown sheet counts as having no array here, and the counts stay 0 whenever null is
    // returned.
    if (sheet < 1 || sheet > FWorkbook->Sheets().Count())
        return nullptr;
    TArrayRecord *array = nullptr;
    if (!FWorkbook->Sheets().Item(sheet - 1).Cells().TryGetArrayRecord(row - 1, col - 1, array))
        return nullptr;
    rowCount = array->RowCount();
    colCount = array->ColCount();
    // The array record keeps ownership; the pointer must not be deleted or used after the record's
    // formula is gone.
    return array->Formula.get();
}

bool TXlsFile::ArrayFormulaValue(int sheet, int row, int col, TCalcState *calcState, TFormulaValue &value) {
    if (sheet < 1 || sheet > FWorkbook->Sheets().Count())
        return false;
    // The result must be tested before value is used: for an unknown sheet the method returns
    // above without setting it.
    return FWorkbook->Sheets().Item(sheet - 1).Cells().ArrayFormulaValue(sheet, row - 1, col - 1, this, calcState,
                                                                         value);
}

const TParsedTokenList *TXlsFile::CellFormulaTokens(int sheet, int row, int col) {
    TCellList &cells = CellsOf(sheet);
    // Tested ahead of the general check so that a bad row raises its own error, with the row
    // number in it.
    if (row < 1 || row > ActiveMaxRowCount())
        RaiseXlsAdapterError(37, {row});
    CheckRowCol(row, col);
    return cells.GetCellFormulaTokens(row - 1, col - 1);
}

std::unique_ptr<TParsedTokenList> TXlsFile::ConvertFormulaText(int sheet, const std::u16string &text) {
    CheckSheetIndex(sheet);
    return ParseFormulaText(this, sheet, text);
}

void TXlsFile::SetCellFormulaTokens(int sheet, int row, int col, std::unique_ptr<TParsedTokenList> tokens) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, col);
    // The list takes over the tokens, and the empty value means that no result is supplied with
    // them.
    cells.SetCellValue(row - 1, col - 1, std::move(tokens), -1, TCellValue());
    Changed();
}

TFormulaValue TXlsFile::EvaluateFormulaOnSheet(int sheet, int row, int col, const std::u16string &text) {
    CheckSheetIndex(sheet);
    CheckRowCol(row, col);
    // The cell only gives the formula its position; nothing is stored in it. EvaluateFormulaText
    // uses row 1, column 1 for this.
    std::unique_ptr<TParsedTokenList> tokens = ParseFormulaText(this, sheet, text, row - 1, col - 1);
    return EvaluateTokens(*tokens, sheet, row, col);
}

TFormulaValue TXlsFile::EvaluateFormulaText(const std::u16string &text) {
    RequireActiveSheet();
    return EvaluateFormulaOnSheet(FActiveSheet, 1, 1, text);
}

TFormulaValue TXlsFile::EvaluateFormulaAtCell(int row, int col, const std::u16string &text) {
    RequireActiveSheet();
    return EvaluateFormulaOnSheet(FActiveSheet, row, col, text);
}

TFormulaValue TXlsFile::EvaluateTokens(const TParsedTokenList &tokens, int sheet, int row, int col) {
    TWorkbookInfo info(this, sheet, row - 1, col - 1, 1, 1, 0, 0, false);
    // A fresh state for each call, so nothing is carried over from an earlier evaluation.
    TCalcState state;
    TFormulaValue value;
    const_cast<TParsedTokenList &>(tokens).EvalFormula(&info, &state, value, 0);
    return value;
}

// --- Stored cells of a row.

int TXlsFile::CellCountInRowOnSheet(int sheet, int row) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, 1);
    const TCellAndRowRecordList *list = cells.CellRow(row - 1);
    // Counts stored cells, not columns: a row with only B and E gives 2, which is also the highest
    // position the methods below accept.
    return list ? list->Count() : 0;
}

int TXlsFile::CellCountInRow(int row) {
    RequireActiveSheet();
    return CellCountInRowOnSheet(FActiveSheet, row);
}

int TXlsFile::ColFromPositionInRowOnSheet(int sheet, int row, int position) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, 1);
    const TCellAndRowRecordList *list = cells.CellRow(row - 1);
    // Columns start at 1 for callers, so 0 can only mean that there is no such cell.
    if (!list || position < 1 || position > list->Count())
        return 0;
    return list->ItemAt(position - 1).Column() + 1;
}

int TXlsFile::ColFromPositionInRow(int row, int position) {
    RequireActiveSheet();
    return ColFromPositionInRowOnSheet(FActiveSheet, row, position);
}

int TXlsFile::PositionInRowFromCol(int row, int col) {
    RequireActiveSheet();
    return PositionInRowFromColOnSheet(FActiveSheet, row, col);
}

// The cell's position, or where it would stand (one past the last cell when none lies to its
// right); 0 for a row without a record or beyond the stored rows.
int TXlsFile::PositionInRowFromColOnSheet(int sheet, int row, int col) {
    TCellList &cells = CellsOf(sheet);
    CheckRowCol(row, col);
    const TCellAndRowRecordList *list = cells.CellRow(row - 1);
    if (!list || !list->HoldsData())
        return 0;
    int index;
    // The index is used whether or not the column was found. With cells in B and E, column E gives
    // 2, column C also gives 2 and column F gives 3; to learn whether the cell exists, compare the
    // column that ColFromPositionInRowOnSheet returns for the position.
    list->FindCol(col - 1, index);
    return index + 1;
}

} // namespace sheet
