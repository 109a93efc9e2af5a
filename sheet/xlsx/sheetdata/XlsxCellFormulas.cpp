// The formula element of package cells: plain, array, shared and data-table formulas, the
// shared-formula masters kept for one sheetData element, and the expansion of array ranges.
#include "sheet/xlsx/sheetdata/XlsxCellFormulas.h"

#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/virtual/VirtualReader.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

namespace {

// Cell-relative references of a shared formula become this cell's; the BIFF8 limits do not apply.
constexpr int SharedOffsetFormat = 2;

// Reads one cell without a sheet name, with its row and column counted from one. The upper bounds
// are the active limits, so they are asked for on each call.
bool ReadCellText(std::u16string_view text, TCellAddress &cell) {
    if (!cell.TryParse(text) || !cell.Sheet.empty())
        return false;
    return cell.Row >= 1 && cell.Row <= ActiveMaxRowCount() && cell.Col >= 1 && cell.Col <= ActiveMaxColCount();
}

// A range the cell's formula fills must start at the cell and stay within what can be expanded.
void CheckAnchoredRange(const TXlsCellRange &range, int row, int col) {
    // The row and column count from zero here, as do the ranges that ReadRangeAttribute returns.
    if (range.Top != row || range.Left != col)
        RaiseDamagedSheetData(u"the range of a formula must start at its cell");
    // Widened before multiplying: 1048576 rows by 16384 columns are 17179869184 cells, more than a
    // 32-bit int can hold. Both ends of the range belong to it, hence the + 1.
    const std::int64_t cells = static_cast<std::int64_t>(range.Bottom - range.Top + 1) * (range.Right - range.Left + 1);
    if (cells > MaxFormulaRangeCells)
        RaiseDamagedSheetData(u"the range of a formula is too large");
}

// Builds the formula of a data table's top left cell. Its tokens only point at the anchor; the
// range, the flags and the input cells go into the table record attached to it.
std::unique_ptr<TFormulaRecord> ReadDataTable(TOpenXmlReader &reader, const IFormulaNameList *names, int row, int col,
                                              std::uint16_t options, TCellRanges &ranges) {
    const TXlsCellRange range = ReadRangeAttribute(reader);
    CheckAnchoredRange(range, row, col);
    // Tells the caller which range the table covers, and is set only after the range has passed
    // its check.
    ranges.DataTable = range;
    int flags = options & TFormulaRecord::AlwaysCalculateOption ? TTableRecord::AlwaysCalculateBit : 0;
    if (reader.GetAttrBool(u"dtr", false))
        flags |= TTableRecord::RowInputBit;
    if (reader.GetAttrBool(u"dt2D", false))
        flags |= TTableRecord::TwoInputBit;
    TCellAddress first = ReadCellAddressAttribute(reader, u"r1");
    TCellAddress second = ReadCellAddressAttribute(reader, u"r2");
    // An input cell marked as deleted loses its address even if r1 names one, so the record gets
    // the flag and -1 for row and column.
    if (reader.GetAttrBool(u"del1", false)) {
        flags |= TTableRecord::FirstDeletedBit;
        first.Clear();
    }
    if (reader.GetAttrBool(u"del2", false)) {
        flags |= TTableRecord::SecondDeletedBit;
        second.Clear();
    }
    // Addresses count from one and the record from zero: B3 becomes row 2, column 1. An address
    // that is absent becomes -1.
    auto inputRow = [](const TCellAddress &a) { return a.IsNull() ? -1 : a.Row - 1; };
    auto inputCol = [](const TCellAddress &a) { return a.IsNull() ? -1 : a.Col - 1; };
    auto formula = std::make_unique<TFormulaRecord>(row, col, TFormulaRecord::AnchorTokens(range.Top, range.Left, true),
                                                    TSingleFormulaValue(), options, false, names);
    formula->SetTableRecord(TTableRecord::CreateFromValues(TTableRecord::DefaultId, flags, range.Top, range.Bottom,
                                                           range.Left, range.Right, inputRow(first), inputCol(first),
                                                           inputRow(second), inputCol(second)));
    // Moves on only now, as the attributes above belong to the current element. Any text inside it
    // is ignored.
    reader.SkipElement();
    return formula;
}

} // namespace

// The 4 picks the message text and is also passed on as the exception's error code. Never returns.
void RaiseDamagedSheetData(const std::u16string &detail) {
    throw EZoduVerXlsAdapterException(FormatXlsAdapterMessage(4) + u": " + detail, 4);
}

// False means that no master has been stored under this si yet, which makes the asking cell a
// candidate for it.
bool FindSharedFormula(const TSharedFormulaDictionary &shared, int si, std::shared_ptr<TSharedFmlaData> &entry) {
    return shared.TryGetValue(si, entry);
}

TXlsCellRange ReadRangeAttribute(const TOpenXmlReader &reader) {
    // The result counts from zero, with both ends included: "B2:C4" gives top 1, left 1, bottom 3,
    // right 2.
    const std::u16string text = reader.GetAttrText(u"ref");
    const std::size_t colon = text.find(u':');
    TCellAddress first, last;
    // With no colon, substr(0, npos) is the whole text, and the second part is not looked at.
    const bool read =
        ReadCellText(std::u16string_view(text).substr(0, colon), first) &&
        (colon == std::u16string::npos || ReadCellText(std::u16string_view(text).substr(colon + 1), last));
    if (!read)
        RaiseDamagedSheetData(u"\"" + text + u"\" is not a range of this sheet");
    if (colon == std::u16string::npos)
        last = first;
    // Corners in the wrong order, as in "C4:B2", are refused and not swapped.
    if (last.Row < first.Row || last.Col < first.Col)
        RaiseDamagedSheetData(u"\"" + text + u"\" is not a range of this sheet");
    return TXlsCellRange::Create(first.Row - 1, first.Col - 1, last.Row - 1, last.Col - 1);
}

TCellAddress ReadCellAddressAttribute(const TOpenXmlReader &reader, const std::u16string &name) {
    const std::u16string text = reader.GetAttrText(name);
    TCellAddress cell;
    // An empty attribute gives a null address, which callers can tell from a real cell. Unlike a
    // range, the address keeps counting from one.
    if (text.empty())
        return cell;
    if (!ReadCellText(text, cell))
        RaiseDamagedSheetData(u"\"" + text + u"\" is not a cell of this sheet");
    return cell;
}

std::unique_ptr<TParsedTokenList> ParseCellFormulaText(TExcelFile &file, int sheetIndex, int row, bool asShared,
                                                       const std::u16string &text, TPendingStructRefList *externalLinks,
                                                       int col) {
    std::u16string formula = u"=";
    // Leaves out an equals sign the text already has, so "A1+1" and "=A1+1" both reach the parser
    // as "=A1+1".
    formula.append(text, !text.empty() && text[0] == u'=' ? 1 : 0);
    TFormulaConvertTextToInternal parser(&file, sheetIndex + 1, std::move(formula), true, asShared);
    // The base cell and the file text mode must be set before Parse. The result is then detached,
    // and the caller owns it.
    parser.SetBaseCell(row, col);
    parser.UseFileTextMode(externalLinks);
    parser.Parse();
    return parser.DetachResult();
}

// Reads the formula element the reader stands on and moves past it on every normal return. A null
// result means that the element had no text and no stored master to copy from.
std::unique_ptr<TFormulaRecord> ReadCellFormulaElement(TExcelFile &file, const IFormulaNameList *names, int sheetIndex,
                                                       int row, TPendingStructRefList *externalLinks,
                                                       TCellRanges &ranges, TSharedFormulaDictionary &shared,
                                                       TOpenXmlReader &reader, int col) {
    // Cleared first, so a caller can reuse one object from cell to cell without an old array or
    // table range showing through.
    ranges.Clear();
    // All attributes are read before the content, since reading the text moves the reader off the
    // element. A missing si gives -1, and a shared formula with that si is treated as a plain one.
    const std::u16string kind = reader.GetAttrText(u"t");
    const int si = reader.GetAttrInt(u"si", -1);
    const std::uint16_t options = reader.GetAttrBool(u"ca", false) ? TFormulaRecord::AlwaysCalculateOption : 0;
    const std::uint16_t arrayOptions = reader.GetAttrBool(u"aca", false) ? TArrayRecord::AlwaysCalculateOption : 0;
    const bool bx = reader.GetAttrBool(u"bx", false);

    if (kind == u"dataTable")
        return ReadDataTable(reader, names, row, col, options, ranges);
    bool master = false;
    if (kind == u"array") {
        ranges.Array = ReadRangeAttribute(reader);
        CheckAnchoredRange(ranges.Array, row, col);
    } else if (kind == u"shared" && si >= 0) {
        std::shared_ptr<TSharedFmlaData> entry;
        if (FindSharedFormula(shared, si, entry)) {
            // Works on a copy of the master's tokens, since the next step changes them for this
            // cell and the stored list must stay as it is for later cells. The text of the element
            // itself is not used.
            auto formula = std::make_unique<TFormulaRecord>(
                row, col, std::unique_ptr<TParsedTokenList>(entry->Tokens->CopyList(false, nullptr)),
                TSingleFormulaValue(), options, bx, names);
            formula->SetSharedTokens(formula->TokenList(), SharedOffsetFormat);
            reader.SkipElement();
            return formula;
        }
        master = true;
    }

    const std::u16string text = reader.ReadElementText();
    // Returns before anything is stored, so a later cell with the same si can still become the
    // master.
    if (text.empty())
        return nullptr;
    std::unique_ptr<TParsedTokenList> tokens;
    // The length of the queue before the parse, to which it is cut back if the parse fails.
    const std::size_t pending = externalLinks ? externalLinks->size() : 0;
    try {
        // A master is parsed as shared, so its relative references are held relative to the cell
        // and can be moved to others.
        tokens = ParseCellFormulaText(file, sheetIndex, row, master, text, externalLinks, col);
    } catch (const EZoduVerCoreException &e) {
        // The references the parse queued went with its tokens.
        if (externalLinks)
            externalLinks->resize(pending);
        // One formula we cannot read does not stop the workbook: it stays as its text. The cells
        // sharing it keep their values, since its text would not follow them.
        tokens = std::make_unique<TParsedTokenList>(std::vector<TBaseParsedToken *>{
            new TUnreadFormulaToken(text[0] == u'=' ? text.substr(1) : text, e.Message())});
        // With no entry stored, a later cell of the group finds none. If it has no text of its
        // own, it gets a null result.
        master = false;
    }
    if (master) {
        auto entry = std::make_shared<TSharedFmlaData>();
        entry->Row = row;
        entry->Col = col;
        // Has to be a copy taken now, because the tokens themselves move into the record below.
        entry->Tokens.reset(tokens->CopyList(false, nullptr));
        shared.Add(si, std::move(entry));
    }
    std::unique_ptr<TParsedTokenList> arrayFormula;
    // For an array the real formula goes into the array record, and the cell's own tokens only
    // point to the top left cell.
    if (!ranges.Array.IsNull()) {
        arrayFormula = std::move(tokens);
        tokens = TFormulaRecord::AnchorTokens(ranges.Array.Top, ranges.Array.Left, false);
    }
    auto formula =
        std::make_unique<TFormulaRecord>(row, col, std::move(tokens), TSingleFormulaValue(), options, bx, names);
    if (arrayFormula)
        formula->SetArrayRecord(
            TArrayRecord::CreateForRange(TArrayRecord::Id, arrayOptions, std::move(arrayFormula), ranges.Array, names));
    // The master's own relative references need the same conversion as those of the cells that
    // copy it. This works on the record's list and leaves the stored entry alone.
    if (master)
        formula->SetSharedTokens(formula->TokenList(), SharedOffsetFormat);
    return formula;
}

// Gives the other cells of an array or table range a formula like the anchor's, so the anchor must
// already hold its formula record.
void ExpandRangeFormula(TSheet &sheet, bool &rangeSeen, const TXlsCellRange &range, TVirtualReader *virtualReader,
                        const TCellData &anchor) {
    // Once set, the flag stays set for later calls. A range of a single cell does not set it.
    if (!rangeSeen)
        rangeSeen = range.Bottom > range.Top || range.Right > range.Left;
    TFormulaRecord *formula = anchor.Entry.FormulaRecord();
    if (!formula)
        RaiseCoreError(0);
    // A virtual reader gets the range and the anchor's formula, and no cells are added to the
    // sheet.
    if (virtualReader) {
        virtualReader->AddSharedRange(range, formula);
        return;
    }
    TCellList &cells = sheet.Cells();
    for (int row = range.Top; row <= range.Bottom; ++row)
        for (int col = range.Left; col <= range.Right; ++col) {
            // The anchor is already there with its own record. For B2:C3 the loop visits four
            // cells and adds three.
            if (row == range.Top && col == range.Left)
                continue;
            // Each cell gets its own copy of the tokens and an empty value, with the options, flag
            // and names of the anchor.
            auto member =
                std::make_unique<TFormulaRecord>(row, col, formula->TokensCopy(nullptr), TSingleFormulaValue(),
                                                 formula->OptionFlags(), formula->BxFlag(), formula->Names());
            // The record is released to the new cell, which also takes the anchor's XF.
            cells.AddLoadedCell(TCell::FromRecord(col, anchor.XF, member.release()), row);
        }
}

} // namespace sheet
