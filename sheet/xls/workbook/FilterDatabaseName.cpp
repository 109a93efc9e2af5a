/*
 * Reads and writes the hidden built-in name that holds a sheet's filter range, working directly on
 * the bytes of the NAME records in the globals' names slot. FilterDatabaseRange decodes the
 * reference in the sheet's record; DefineFilterDatabase builds a record with a 3-D area and puts
 * it over the matching one, or adds it. Both find the record through IsFilterDatabaseOf and take a
 * 0-based sheet, which the record stores plus one.
 */
#include "sheet/xls/workbook/FilterDatabaseName.h"

#include "sheet/xls/records/BaseRecord.h"
#include "sheet/xls/workbook/WorkbookGlobals.h"

namespace sheet {

namespace {

constexpr int NameRecordId = 0x0018;
constexpr std::uint16_t FilterDatabaseOptions = 0x0021; // hidden, built-in
constexpr std::uint8_t FilterDatabaseKey = 0x0D;
// NAME: options, key, name length, formula size, sheet (1-based) at 8, the name at 14 after its
// flags byte, then the formula.
constexpr std::size_t NameFormulaSizeAt = 4, NameSheetAt = 8, NameTextAt = 14;
constexpr std::uint8_t PtgRef3dMask = 0x1A, PtgArea3dMask = 0x1B;

// The NAME record of the sheet's filter database, the one-character built-in name 13.
bool IsFilterDatabaseOf(const TxBaseRecord &record, int sheet) {
    // The length test comes first because the later ones read up to byte 15. A clear low bit in
    // the flags byte means one byte per character, so the key is the byte after it.
    return record.Id == NameRecordId && record.DataLength() >= static_cast<int>(NameTextAt) + 2 &&
           (record.UInt16At(0) & 0x0020) && record.Data[3] == 1 && record.UInt16At(NameSheetAt) == sheet + 1 &&
           (record.Data[NameTextAt] & 1) == 0 && record.Data[NameTextAt + 1] == FilterDatabaseKey;
}

} // namespace

TXlsCellRange FilterDatabaseRange(const TWorkbookGlobals &globals, int sheet) {
    TXlsCellRange range;
    // The cleared range is the answer when there is no such name or its formula does not start
    // with a 3-D reference.
    range.Clear();
    const TMiscRecordList &names = globals.Slot(gsNames);
    for (int i = 0; i < names.Count(); ++i) {
        const auto *name = dynamic_cast<const TxBaseRecord *>(names[i]);
        if (!name || !IsFilterDatabaseOf(*name, sheet))
            continue;
        const std::size_t at = NameTextAt + 2;
        const std::size_t size = name->UInt16At(NameFormulaSizeAt);
        if (size == 0 || at + size > name->Data.size())
            return range;
        const std::uint8_t ptg = name->Data[at];
        // Bits 0x60 hold the token class; without them the number is a different token. 0x3B, 0x5B
        // and 0x7B all reduce to 0x1B, the area.
        if ((ptg & 0x60) == 0)
            return range;
        // After the token and a 2-byte sheet reference come both rows, then both columns, 11 bytes
        // in all. The mask strips the relative flags from the top two bits of a column.
        if ((ptg & 0x1F) == PtgArea3dMask && size >= 11)
            return TXlsCellRange::Create(name->UInt16At(at + 3), name->UInt16At(at + 7) & 0x3FFF,
                                         name->UInt16At(at + 5), name->UInt16At(at + 9) & 0x3FFF);
        if ((ptg & 0x1F) == PtgRef3dMask && size >= 7)
            return TXlsCellRange::Create(name->UInt16At(at + 3), name->UInt16At(at + 5) & 0x3FFF,
                                         name->UInt16At(at + 3), name->UInt16At(at + 5) & 0x3FFF);
        return range;
    }
    return range;
}

void DefineFilterDatabase(TWorkbookGlobals &globals, int sheet, const TXlsCellRange &range) {
    const int ref = globals.References.LocalSheetRef(globals.SheetCount(), sheet);
    // Sixteen bytes up to the formula; the 11 is the formula's size, one token byte and five
    // words.
    TBytes body = {FilterDatabaseOptions & 0xFF, 0, 0, 1, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FilterDatabaseKey};
    body[NameSheetAt] = static_cast<std::uint8_t>((sheet + 1) & 0xFF);
    body[NameSheetAt + 1] = static_cast<std::uint8_t>((sheet + 1) >> 8);
    // Token order puts both rows before both columns, unlike TXlsCellRange::Create. Rows 0 to 9
    // and columns 0 to 2 are written as ref, 0, 9, 0, 2.
    const int words[] = {ref, range.Top, range.Bottom, range.Left, range.Right};
    body.push_back(0x20 | PtgArea3dMask);
    for (int word : words) {
        body.push_back(static_cast<std::uint8_t>(word & 0xFF));
        body.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
    }
    TMiscRecordList &names = globals.EditSlot(gsNames);
    for (int i = 0; i < names.Count(); ++i)
        if (auto *name = dynamic_cast<TxBaseRecord *>(names[i]); name && IsFilterDatabaseOf(*name, sheet)) {
            // Replacing the body in place keeps the name's position in the list.
            name->Data = std::move(body);
            return;
        }
    globals.Place(gsNames, std::make_unique<TxBaseRecord>(NameRecordId, std::move(body)));
}

} // namespace sheet
