// Reading, building and writing ROW records.
#include "sheet/xls/cells/RowRecord.h"

#include <algorithm>
#include <cmath>

#include "sheet/formula/core/Limits.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/xls/formats/XFRecordList.h"
#include "sheet/xls/records/ExcelRange.h"
#include "sheet/xls/records/ExcelString.h"
#include "sheet/xls/records/RangeGuards.h"
#include "sheet/xls/records/SaveData.h"
#include "sheet/xlsx/package/XlsAdapterErrors.h"

namespace sheet {

// Builds row records from BIFF bodies, package attributes or a bare height, and writes them to
// BIFF or pocket streams. Height goes through one clamp on each of these paths, and the flags byte
// decides whether the row's XF counts at all. Copying is spelled out because the future records
// are held by a unique pointer and need a copy of their own. WriteRow is the way into a BIFF file,
// since it needs the column bounds that WriteBiff isn't given.
TRowRecord::TRowRecord(const TRowRecord &other)
    : TBaseRowColRecord(other), Flags(other.Flags), XF(other.XF), Options(other.Options), Unused1(other.Unused1),
      FutureRecords(TFutureStorage::CopyOrNil(other.FutureRecords.get())), CellListValues(other.CellListValues),
      FHeight(other.FHeight) {}

std::unique_ptr<TRowRecord> TRowRecord::FromData(std::span<const std::uint8_t> data, const TBiff8XFMap *xfMap) {
    CheckBodyHolds(data, 0, 16, u"ROW");
    auto row = std::make_unique<TRowRecord>();
    // The top two bits of the word aren't part of the height: 0x80FF reads as 255. What is left
    // can still exceed MaxHeight, so SetHeight clamps it.
    row->SetHeight(ReadUInt16LE(data, 6) & 0x3FFF);
    row->Unused1 = ReadUInt16LE(data, 10);
    row->Flags = data[12];
    const int word = ReadUInt16LE(data, 14);
    const int xf = word & 0x0FFF;
    // HasFormat reads Flags, so the flags byte must be stored before this line.
    row->XF = !xfMap ? xf : (row->HasFormat() ? xfMap->CellXFIndexOf(xf) : 0);
    row->SetThickTop(word & 0x1000);
    row->SetThickBottom(word & 0x2000);
    row->SetPhonetic(word & 0x4000);
    return row;
}

std::unique_ptr<TRowRecord> TRowRecord::FromXlsx(int xf, bool thickBottom, bool thickTop, bool phonetic,
                                                 int outlineLevel, bool hidden, bool collapsed, bool customHeight,
                                                 int heightTwips, bool customFormat) {
    auto row = std::make_unique<TRowRecord>();
    // Only three bits hold the outline level, so a level of 9 would be kept as 1.
    row->Flags = static_cast<std::uint8_t>((collapsed ? CollapsedFlag : 0) | (hidden ? HiddenFlag : 0) |
                                           (customHeight ? CustomHeightFlag : 0) |
                                           (customFormat ? HasFormatFlag : 0) | (outlineLevel & OutlineMask));
    const int maxXF = OldLimits() ? 4000 : 65535;
    row->XF = customFormat && xf >= 0 && xf <= maxXF ? xf : 0;
    row->SetThickBottom(thickBottom);
    row->SetThickTop(thickTop);
    row->SetPhonetic(phonetic);
    row->SetHeight(heightTwips);
    return row;
}

std::unique_ptr<TRowRecord> TRowRecord::WithHeight(int heightTwips, bool automatic) {
    auto row = std::make_unique<TRowRecord>();
    row->SetHeight(heightTwips);
    row->Flags = automatic ? 0 : CustomHeightFlag;
    return row;
}

void TRowRecord::SetHeight(int twips) {
    // Clamping before the cast keeps a negative or large height from wrapping in 16 bits: -5
    // becomes 0 and 9000 becomes 8190.
    FHeight = static_cast<std::uint16_t>(std::clamp(twips, 0, MaxHeight));
}

void TRowRecord::WriteBiff(IDataStream &, TSaveData *, int) {
    RaiseCoreError(0);
}

void TRowRecord::WritePocket(TPxlStream &stream, int row, TPxlSaveData *) {
    // Rows past 16383 are left out without an error.
    if (row > 16383)
        return;
    stream.WriteByte(static_cast<std::uint8_t>(RowRecordId));
    stream.WriteWord(static_cast<std::uint16_t>(row));
    stream.WriteWord(FHeight);
    stream.WriteWord(HasFormat() && Hidden() ? 1 : 0);
    stream.WriteWord(static_cast<std::uint16_t>(FormatXF()));
}

bool TRowRecord::DiffersFromDefault(int height, bool hidden) const {
    // The hidden bit is masked out because it is compared with the sheet's default instead. Any
    // other flag makes the row differ, even an outline level alone.
    return (Flags & ~HiddenFlag) != 0 || Hidden() != hidden || FHeight != height;
}

void TRowRecord::ApplyOutlineCollapse(int level, int mode, bool collapsing) {
    const int own = OutlineLevel();
    if (own == 0)
        return;
    // With level 2, rows at level 2 and deeper are hidden and rows at level 1 are shown. When
    // collapsing, the level 1 rows also get the collapsed mark, as the summary of what was hidden;
    // when expanding, they lose it. A row outside any outline has returned above, unchanged.
    if (own >= level) {
        SetHidden(true);
        if (collapsing && mode == 1)
            SetCollapsed(true);
        else if (collapsing && mode == 2)
            SetCollapsed(false);
        return;
    }
    if (collapsing && level == own + 1) {
        SetHidden(false);
        SetCollapsed(true);
    } else {
        SetHidden(false);
        SetCollapsed(false);
    }
}

void TRowRecord::WriteRow(IDataStream &stream, TSaveData *saveData, int columnBound, int firstCol, int row,
                          int rangeLastCol, int rangeFirstCol) const {
    firstCol = std::max(firstCol, rangeFirstCol);
    columnBound = std::min(columnBound, rangeLastCol + 1);
    // Keeps the span from turning negative when the row's cells lie left of the range: columns 0
    // to 2 against a range of 5 to 9 give a first column of 5 and a bound of 3, and this makes it
    // an empty 3 to 3.
    firstCol = std::min(firstCol, columnBound);
    int xf = DefaultRowXF;
    if (HasFormat()) {
        xf = saveData ? saveData->MappedXF(XF) : XF;
        // The XF shares its word with the flags from 0x1000 up, so a larger index would spill into
        // them.
        if (xf < 0 || xf > 4000)
            RaiseXlsAdapterError(74);
    }
    // Comes before the header, so a refused row leaves nothing in the stream.
    CheckRange0To65535(row);
    stream.WriteRecordHeader(RowRecordId, 16);
    stream.WriteRow(row);
    stream.WriteUInt16(static_cast<std::uint16_t>(firstCol));
    stream.WriteUInt16(static_cast<std::uint16_t>(columnBound));
    stream.WriteUInt16(FHeight);
    stream.WriteUInt16(0);
    stream.WriteUInt16(Unused1);
    // Adds bit 8, which lies above the flags byte; FromData reads only the low byte, so it never
    // gets into Flags.
    stream.WriteUInt16(static_cast<std::uint16_t>(Flags + 256));
    stream.WriteUInt16(static_cast<std::uint16_t>(xf | (ThickTop() ? 0x1000 : 0) | (ThickBottom() ? 0x2000 : 0) |
                                                  (Phonetic() ? 0x4000 : 0)));
}

} // namespace sheet
