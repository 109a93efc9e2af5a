/*
 * Keeps the range of a sheet's AutoFilter as the formula of a built-in defined name. Reading finds
 * the name by its built-in code and sheet and decodes the first token of its formula; defining
 * builds a whole NAME body around one 3-D area token and loads it as a record. The two must agree
 * on the token layout: a reference index, then rows, then columns, each 16 bits with the low byte
 * first.
 */
#include "sheet/workbook/document/FilterDatabaseName.h"

#include "sheet/workbook/cells/NameRecord.h"
#include "sheet/workbook/document/WorkbookGlobals.h"

namespace sheet {

namespace {

constexpr std::uint16_t FilterDatabaseOptions = 0x0021; // hidden, built-in
// NAME body: options, key, name length, formula size, sheet (1-based) at 8, the name at 14 after
// its flags byte, then the formula.
constexpr std::size_t NameSheetAt = 8;
constexpr std::uint8_t PtgRef3dMask = 0x1A, PtgArea3dMask = 0x1B;

std::uint16_t Word(const TBytes &bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The position of the sheet's filter-database name, the one-character built-in name 13; -1 when none.
int FindFilterDatabase(const TNameRecordList &names, int sheet) {
    for (int i = 0; i < names.Count(); ++i) {
        const TNameRecord *name = names[i];
        if (name->IsBuiltIn() && name->Text[0] == FilterDatabaseCode && name->Sheet == sheet)
            return i;
    }
    return -1;
}

} // namespace

TXlsCellRange FilterDatabaseRange(const TWorkbookGlobals &globals, int sheet) {
    TXlsCellRange range;
    range.Clear();
    const int index = FindFilterDatabase(globals.Names, sheet);
    if (index < 0 || !globals.Names[index]->HasFormula())
        return range;
    const TBytes formula = globals.Names[index]->EncodedFormula();
    // The bits 0x60 hold the class of an operand token; without them the formula does not start
    // with a reference.
    if (formula.empty() || (formula[0] & 0x60) == 0)
        return range;
    const std::uint8_t ptg = formula[0];
    // The area token takes 1 + 5 * 2 = 11 bytes: rows at 3 and 5, columns at 7 and 9. The mask
    // 0x3FFF drops the two relative flags kept in the top bits of a column word.
    if ((ptg & 0x1F) == PtgArea3dMask && formula.size() >= 11)
        return TXlsCellRange::Create(Word(formula, 3), Word(formula, 7) & 0x3FFF, Word(formula, 5),
                                     Word(formula, 9) & 0x3FFF);
    if ((ptg & 0x1F) == PtgRef3dMask && formula.size() >= 7)
        return TXlsCellRange::Create(Word(formula, 3), Word(formula, 5) & 0x3FFF, Word(formula, 3),
                                     Word(formula, 5) & 0x3FFF);
    return range;
}

void DefineFilterDatabase(TWorkbookGlobals &globals, int sheet, const TXlsCellRange &range) {
    const int ref = globals.References.LocalSheetRef(globals.SheetCount(), sheet);
    // The 11 is the formula size, one token byte and five words, and must change with the token
    // written below.
    TBytes body = {FilterDatabaseOptions & 0xFF, 0, 0, 1, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(FilterDatabaseCode)};
    body[NameSheetAt] = static_cast<std::uint8_t>((sheet + 1) & 0xFF);
    body[NameSheetAt + 1] = static_cast<std::uint8_t>((sheet + 1) >> 8);
    const int words[] = {ref, range.Top, range.Bottom, range.Left, range.Right};
    body.push_back(0x20 | PtgArea3dMask);
    for (int word : words) {
        body.push_back(static_cast<std::uint8_t>(word & 0xFF));
        body.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
    }
    std::unique_ptr<TNameRecord> name =
        TNameRecord::LoadFromBytes(&globals.Names, globals.FunctionCache.get(), body, NameRecordId);
    // An existing name is replaced at its position, since name tokens in formulas refer to names
    // by index and adding a second one would leave two for the sheet.
    const int index = FindFilterDatabase(globals.Names, sheet);
    if (index >= 0)
        globals.Names.ReplaceAt(index, std::move(name));
    else
        globals.Names.AddRecord(std::move(name));
}

} // namespace sheet
