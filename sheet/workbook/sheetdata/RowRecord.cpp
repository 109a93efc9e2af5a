// ROW records.
#include "sheet/workbook/sheetdata/RowRecord.h"

#include <algorithm>
#include <cmath>

#include "sheet/biff/ExcelString.h"
#include "sheet/biff/RangeGuards.h"
#include "sheet/model/core/Limits.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/model/values/FormatLimits.h"
#include "sheet/workbook/formats/XFRecordList.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/workbook/records/PxlSaveData.h"
#include "sheet/workbook/sheetdata/PackedCell.h"

namespace sheet {

namespace {

// Builds ROW records from a BIFF body or from xlsx attributes, and writes them back as BIFF or in
// the Pocket form. An options byte holds the outline level, hidden, collapsed and custom marks,
// while the thick border and phonetic marks sit in a separate flags field. Both factories
// construct the row for its clamped height and then overwrite the options as a whole. The custom
// format option decides whether the row's own XF index counts when the record is written to BIFF.
int UInt16(std::span<const std::uint8_t> body, std::size_t offset) {
    return body[offset] | body[offset + 1] << 8;
}

} // namespace

TRowRecord::TRowRecord(int height, bool autoHeight) : FOptions(autoHeight ? 0 : CustomHeight) {
    SetHeight(height);
}

// The unknown XML is cloned, so the two rows don't share one tree.
TRowRecord::TRowRecord(const TRowRecord &other)
    : TBaseRecord(other), AutofitAdjustment(other.AutofitAdjustment), AutofitAddedHeight(other.AutofitAddedHeight),
      AutofitMinimum(other.AutofitMinimum), AutofitMaximum(other.AutofitMaximum),
      KeepTogetherLevel(other.KeepTogetherLevel), UnknownXml(other.UnknownXml ? other.UnknownXml->Clone() : nullptr),
      Reserved(other.Reserved), FOptions(other.FOptions), FHeight(other.FHeight), FXF(other.FXF), FFlags(other.FFlags) {
}

std::unique_ptr<TRowRecord> TRowRecord::CreateFromBiff(std::span<const std::uint8_t> body, const TBiff8XFMap *xfMap) {
    CheckBodyHolds(body, 0, BodyBytes, u"ROW");
    // The two high bits of the height word are flags; no height reaches them.
    auto row = std::make_unique<TRowRecord>(UInt16(body, 6) & 0x3FFF, true);
    row->Reserved = static_cast<std::uint16_t>(UInt16(body, 10));
    row->FOptions = body[12];
    int word = UInt16(body, 14);
    const int xf = word & 0x0FFF;
    // HasCustomFormat depends on the options byte, which therefore has to be stored first. Without
    // a map the file's index is kept as it is; with one, a row without a custom format gets 0.
    row->FXF = !xfMap ? xf : (row->HasCustomFormat() ? xfMap->CellXFIndexOf(xf) : 0);
    // The upper bits of the XF word are flags: 0x200F means XF 15 with ThickBottom.
    row->FFlags = ((word & 0x1000) ? ThickTop : 0) | ((word & 0x2000) ? ThickBottom : 0) |
                  ((word & 0x4000) ? Phonetic : 0);
    return row;
}

std::unique_ptr<TRowRecord> TRowRecord::CreateFromXlsx(int xf, bool thickBottom, bool thickTop, bool phonetic,
                                                       int outlineLevel, bool hidden, bool collapsed, bool customHeight,
                                                       int heightTwips, bool customFormat) {
    auto row = std::make_unique<TRowRecord>(heightTwips, !customHeight);
    row->FOptions = static_cast<std::uint8_t>((collapsed ? Collapsed : 0) | (hidden ? Hidden : 0) |
                                              (customHeight ? CustomHeight : 0) | (customFormat ? CustomFormat : 0) |
                                              (outlineLevel & LevelMask));
    const int maxXF = OldLimits() ? 4000 : 65535;
    // An index outside the limit falls back to 0 instead of failing, while the custom format
    // option stays set.
    row->FXF = customFormat && xf >= 0 && xf <= maxXF ? xf : 0;
    row->SetFlag(ThickBottom, thickBottom);
    row->SetFlag(ThickTop, thickTop);
    row->SetFlag(Phonetic, phonetic);
    return row;
}

bool TRowRecord::IsPlain() const {
    return (FOptions & ~CustomHeight) == 0 && FXF == 0 && FFlags == 0 && Reserved == 0 && AutofitAdjustment == 0 &&
           !std::signbit(AutofitAdjustment) && AutofitAddedHeight == 0 && AutofitMinimum == 0 &&
           AutofitMaximum == 0 && KeepTogetherLevel == 0 && !UnknownXml;
}

bool TRowRecord::DiffersFromDefault(int height, bool hidden) const {
    // Hidden is masked out because it is compared with the default's own state; any other option
    // set makes the row differ.
    return (FOptions & ~Hidden) != 0 || IsHidden() != hidden || FHeight != height;
}

// Rows at or below the given level are hidden, and shallower ones are shown. Collapsing level 2
// hides rows of levels 2 and 3 and marks a level 1 row as collapsed, since 2 == 1 + 1. Rows with
// no outline level are left alone.
void TRowRecord::ApplyOutlineCollapse(int level, int mode, bool collapsing) {
    const int own = OutlineLevel();
    if (own == 0)
        return;
    auto set = [this](std::uint8_t bit, bool on) {
        FOptions = static_cast<std::uint8_t>(on ? (FOptions | bit) : (FOptions & ~bit));
    };
    if (own >= level) {
        set(Hidden, true);
        // Among hidden rows mode 1 sets the collapsed mark and mode 2 clears it; other modes, and
        // expanding, leave it as it was.
        if (collapsing && (mode == 1 || mode == 2))
            set(Collapsed, mode == 1);
        return;
    }
    set(Hidden, false);
    set(Collapsed, collapsing && level == own + 1);
}

void TRowRecord::WritePocketRow(TPxlStream &stream, int row, const TPxlSaveData *saveData) const {
    constexpr int LastPocketRow = 16383, MaxPocketHeight = 8190;
    // Rows past the last Pocket row are left out without an error.
    if (row > LastPocketRow)
        return;
    stream.WriteByte(static_cast<std::uint8_t>(Id));
    stream.WriteWord(static_cast<std::uint16_t>(row));
    stream.WriteWord(static_cast<std::uint16_t>(std::min(FHeight, MaxPocketHeight)));
    stream.WriteWord(HasCustomFormat() && IsHidden() ? 1 : 0);
    stream.WriteWord(static_cast<std::uint16_t>(saveData ? saveData->PocketXFIndex(XF()) : XF()));
}

void TRowRecord::SetHeight(int twips) {
    FHeight = std::clamp(twips, 0, MaxRowHeightTwips);
}

void TRowRecord::WriteBiff(IDataStream &stream, TSaveData *saveData, int row) {
    WriteRow(stream, TCellSaveState{saveData, nullptr}, row, 0, 0);
}

void TRowRecord::WriteRow(IDataStream &stream, const TCellSaveState &state, int row, int firstCol,
                          int lastCol) const {
    // Resolved and checked before the header goes out, so a bad index leaves no half-written
    // record. Rows without a custom format are written with index 15.
    const int xf = HasCustomFormat() ? state.FileCellXF(FXF) : 15;
    if (xf < 0 || xf > 4000)
        RaiseXlsAdapterError(74);
    CheckRange0To65535(row);
    stream.WriteRecordHeader(Id, BodyBytes);
    stream.WriteRow(row);
    stream.WriteUInt16(static_cast<std::uint16_t>(std::clamp(firstCol, 0, 255)));
    // The limit is one higher than for firstCol because BIFF stores the column after the last used
    // one.
    stream.WriteUInt16(static_cast<std::uint16_t>(std::clamp(lastCol, 0, 256)));
    stream.WriteUInt16(static_cast<std::uint16_t>(FHeight));
    stream.WriteUInt16(0);
    stream.WriteUInt16(Reserved);
    stream.WriteByte(FOptions);
    stream.WriteByte(1);
    // The check above allows at most 4000, which fits in 12 bits, so the mask loses nothing and
    // the flag bits start clear.
    std::uint16_t word = static_cast<std::uint16_t>(xf & 0x0FFF);
    if (HasFlag(ThickTop))
        word |= 0x1000;
    if (HasFlag(ThickBottom))
        word |= 0x2000;
    if (HasFlag(Phonetic))
        word |= 0x4000;
    stream.WriteUInt16(word);
}

} // namespace sheet
