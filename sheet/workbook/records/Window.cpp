// WINDOW2, PLV, SCL, PANE, SELECTION, the window and the custom views.
#include "sheet/workbook/records/Window.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "sheet/model/core/Limits.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/biff/RangeGuards.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Holds the view state of a sheet and moves it between memory, the binary records and the smaller
// Pocket form. A window owns the options, zoom, pane and selection records, and writes them in a
// fixed order; the selection keeps up to four panes and asks the window which of them exist or are
// frozen before writing. The size methods mirror the write methods, so a change to what is written
// has to be made in both. Custom views reuse the selection next to their own page setup, breaks
// and filter.
constexpr int AutomaticColorIndex = 64;

// The save's palette lookup wins when there is one. Otherwise an indexed color gets back the 7
// that the WINDOW2 reader subtracts, and any color that is neither indexed nor automatic falls
// back to the automatic index.
int FileColorIndex(const TExcelColor &color, const TSaveData *saveData) {
    if (saveData && saveData->PaletteIndex)
        return saveData->PaletteIndex(color);
    if (color.ColorType == ctIndexed)
        return ExcelColorIndex(color) + 7;
    if (color.ColorType == ctAutomatic) {
        const int index = BiffIndexOfAutomaticKind(ExcelColorAutomaticKind(color));
        return index == 32767 ? AutomaticColorIndex : index;
    }
    return AutomaticColorIndex;
}

// Sheet ends of the large grid are the sheet ends of the small one.
int SelectionRow(int row) {
    if (row == MaxRowIndex)
        return 65535;
    CheckRange0To65535(row);
    return row;
}

// Mapping the last column to 255 keeps a selection of whole rows whole in the smaller grid; other
// columns go through the range check.
int SelectionCol(int col) {
    if (col == MaxColIndex)
        return 255;
    CheckRange0To255(col);
    return col;
}

} // namespace

// 0 passes through unchanged instead of being raised to the minimum; otherwise 5 becomes 10 and
// 500 becomes 400.
int ClampZoom(int zoom) {
    return zoom == 0 ? 0 : std::clamp(zoom, 10, 400);
}

TWindow2Record::TWindow2Record(bool chartSheet) : IsChartSheet(chartSheet), FDataLength(chartSheet ? 10 : 18) {}

TWindow2Record::TWindow2Record(int id, std::span<const std::uint8_t> body) : FId(id) {
    // The length is kept and decides later whether the record is written in its short or long
    // form, so other lengths are refused here.
    if (body.size() != 10 && body.size() != 18)
        RaiseInvalidFile(u"WINDOW2 record of " + IntToString(static_cast<std::int64_t>(body.size())) +
                         u" bytes: 10 or 18 expected");
    FDataLength = static_cast<int>(body.size());
    FOptions = ReadUInt16LE(body, 0);
    TopRow = ReadUInt16LE(body, 2);
    LeftCol = ReadUInt16LE(body, 4);
    FHeaderColor = ExcelColorFromIndex(ReadUInt16LE(body, 6) - 7);
    if (FDataLength == 18) {
        FPageBreakZoom = ReadUInt16LE(body, 10);
        FNormalZoom = ReadUInt16LE(body, 12);
        FSpare = ReadUInt16LE(body, 14);
    }
}

// The copy gives up its selected and paged bits, so that copying the active sheet does not leave
// two sheets selected.
std::unique_ptr<TBaseRecord> TWindow2Record::CopyForSheet(const TSheetInfo *) const {
    auto copy = std::make_unique<TWindow2Record>(*this);
    copy->SetSelectedAndPaged(false);
    return copy;
}

// For a chart sheet the stored bits are filtered: only the selected bit comes through, and the
// show-zeros bit is always on.
int TWindow2Record::OptionFlags() const {
    return IsChartSheet ? (FOptions & SelectedBit) | ShowZerosBit : FOptions;
}

// Starts from OptionFlags rather than the stored bits, so on a chart sheet the first change also
// stores the filtered set.
void TWindow2Record::SetBit(std::uint16_t bit, bool value) {
    const int flags = OptionFlags();
    FOptions = static_cast<std::uint16_t>(value ? flags | bit : flags & ~bit);
}

// Bits outside SheetOptionMask keep their current value, whatever the caller passes.
void TWindow2Record::SetSheetOptions(int options) {
    FOptions = static_cast<std::uint16_t>((OptionFlags() & ~SheetOptionMask) | (options & SheetOptionMask));
}

void TWindow2Record::SetSelectedAndPaged(bool on) {
    FOptions = static_cast<std::uint16_t>(on ? FOptions | SelectedBit | PagedBit : FOptions & ~(SelectedBit | PagedBit));
}

TExcelColor TWindow2Record::HeaderColor() const {
    return (OptionFlags() & DefaultHeaderColorBit) ? TExcelColor::Automatic() : FHeaderColor;
}

// The default-color bit has to be cleared as well, since HeaderColor returns automatic for as long
// as it is set.
void TWindow2Record::SetHeaderColor(const TExcelColor &color) {
    FHeaderColor = color;
    SetBit(DefaultHeaderColorBit, false);
}

void TWindow2Record::WriteBiff(IDataStream &stream, TSaveData *saveData, int) {
    stream.WriteRecordHeader(static_cast<std::uint16_t>(FId), static_cast<std::uint16_t>(FDataLength));
    stream.WriteUInt16(FOptions);
    stream.WriteUInt16(static_cast<std::uint16_t>(TopRow));
    stream.WriteUInt16(static_cast<std::uint16_t>(LeftCol));
    stream.WriteUInt16(static_cast<std::uint16_t>(
        (FOptions & DefaultHeaderColorBit) ? AutomaticColorIndex : FileColorIndex(FHeaderColor, saveData)));
    stream.WriteUInt16(0);
    // The five words so far make up the 10-byte form; these four bring the body to the 18 bytes
    // announced in the header.
    if (FDataLength == 18) {
        stream.WriteUInt16(FPageBreakZoom);
        stream.WriteUInt16(FNormalZoom);
        stream.WriteUInt16(FSpare);
        stream.WriteUInt16(0);
    }
}

void TWindow2Record::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    stream.WriteByte(0x3E);
    stream.WriteWord(static_cast<std::uint16_t>(TopRow));
    stream.WriteByte(static_cast<std::uint8_t>(LeftCol));
    // Only the two freeze bits are passed on; the other options are left out of this form.
    stream.WriteWord(static_cast<std::uint16_t>((Frozen() ? FrozenBit : 0) | (FrozenNoSplit() ? FrozenNoSplitBit : 0)));
}

// The body starts with the record id again, and byte 14 packs the three switches: page layout view
// with hidden whitespace gives 1 + 4 = 5.
TPlvRecord::TPlvRecord(int zoom, bool pageLayoutView, bool rulerVisible, bool whitespaceHidden)
    : TxBaseRecord(PlvRecordId, TBytes(16, 0)) {
    SetUInt16At(0, PlvRecordId);
    SetZoom(zoom);
    Data[14] = static_cast<std::uint8_t>((pageLayoutView ? 1 : 0) | (rulerVisible ? 2 : 0) | (whitespaceHidden ? 4 : 0));
}

TPlvRecord::TPlvRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 16, u"PLV");
}

TSCLRecord::TSCLRecord(int zoom) : TxBaseRecord(SclRecordId, TBytes(4, 0)) {
    SetZoom(zoom);
}

TSCLRecord::TSCLRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    CheckBodyHolds(Data, 0, 4, u"SCL");
}

// The zoom is stored as a fraction, and a zero denominator reads as 100 instead of dividing.
// Halves round to the even number whatever mode the caller has set: 1/8 is 12.5 and gives 12, 3/8
// is 37.5 and gives 38. The caller's rounding mode is put back afterwards.
int TSCLRecord::Zoom() const {
    const int denominator = UInt16At(2);
    if (denominator == 0)
        return 100;
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double zoom = std::nearbyint(UInt16At(0) * 100.0 / denominator);
    std::fesetround(saved);
    return static_cast<int>(zoom);
}

// Written as a fraction of 100. Unlike ClampZoom this has no special case for 0, which becomes 10.
void TSCLRecord::SetZoom(int zoom) {
    SetUInt16At(0, static_cast<std::uint16_t>(std::clamp(zoom, 10, 400)));
    SetUInt16At(2, 100);
}

TPaneRecord::TPaneRecord(int, std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 0, 10, u"PANE");
    HorizontalSplit = ReadUInt16LE(body, 0);
    VerticalSplit = ReadUInt16LE(body, 2);
    TopRow = ReadUInt16LE(body, 4);
    LeftCol = ReadUInt16LE(body, 6);
    ActivePane = ReadUInt16LE(body, 8);
}

void TPaneRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    // Both checks come before the header, so a refused position leaves no partial record in the
    // stream.
    CheckRange0To65535(TopRow);
    CheckRange0To255(LeftCol);
    stream.WriteRecordHeader(PaneRecordId, 10);
    for (int value : {HorizontalSplit, VerticalSplit, TopRow, LeftCol, ActivePane})
        stream.WriteUInt16(static_cast<std::uint16_t>(value));
}

void TPaneRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    stream.WriteByte(static_cast<std::uint8_t>(PaneRecordId));
    for (int value : {HorizontalSplit, VerticalSplit, TopRow, LeftCol})
        stream.WriteWord(static_cast<std::uint16_t>(value));
    stream.WriteByte(static_cast<std::uint8_t>(ActivePane));
}

// Gives the pane furthest to the bottom and right that the splits create: 0 with both splits, 1
// with only a horizontal one, 2 with only a vertical one, 3 with none. Written uses it to pick the
// one selection saved for a frozen window.
int TPaneRecord::NaturalActivePane() const {
    if (VerticalSplit > 0)
        return HorizontalSplit > 0 ? 0 : 2;
    return HorizontalSplit > 0 ? 1 : 3;
}

bool TPaneRecord::PaneExists(int pane) const {
    switch (pane) {
    case 3:
        return true;
    case 1:
        return HorizontalSplit > 0;
    case 2:
        return VerticalSplit > 0;
    case 0:
        return HorizontalSplit > 0 && VerticalSplit > 0;
    default:
        return false;
    }
}

// Moves the active pane to one that still exists after a split is gone. Pane 0 falls back to 2 if
// the vertical split remains, else to 1, else to 3; a missing 1 or 2 goes straight to 3. Numbers
// outside 0..3 are left alone.
void TPaneRecord::FixActivePane() {
    if (PaneExists(ActivePane))
        return;
    switch (ActivePane) {
    case 0:
        ActivePane = VerticalSplit > 0 ? 2 : HorizontalSplit > 0 ? 1 : 3;
        break;
    case 1:
    case 2:
        ActivePane = 3;
        break;
    default:
        break;
    }
}

void TPaneRecord::AdjustForInsert(const TXlsCellRange &range, int rowCount, bool frozen, int colCount) {
    // Only a frozen split counts rows and columns; an unfrozen one is a position on screen, which
    // an insert does not change.
    if (!frozen)
        return;
    // Only a range across the full width that starts above the split moves it. rowCount multiplies
    // the rows of the range and may be negative: with the split at 5, rows 2..3 inserted once give
    // 7. Removing rows 2..9 would give -3, so the result stops at the top of the range, 2. The
    // lower pane then starts right at the split.
    if (rowCount != 0 && range.Left == 0 && range.Right >= ActiveMaxColIndex() && range.Top < VerticalSplit) {
        VerticalSplit = std::max(VerticalSplit + rowCount * range.RowCount(), range.Top);
        TopRow = VerticalSplit;
    }
    if (colCount != 0 && range.Top == 0 && range.Bottom >= ActiveMaxRowIndex() && range.Left < HorizontalSplit) {
        HorizontalSplit = std::max(HorizontalSplit + colCount * range.ColCount(), range.Left);
        LeftCol = HorizontalSplit;
    }
}

TBiff8SelectionRecord::TBiff8SelectionRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    // The fixed 9 bytes are checked first because the range count is read from them. Each range
    // then needs 6 more, so two ranges take 21 bytes.
    CheckBodyHolds(Data, 0, 9, u"SELECTION");
    CheckBodyHolds(Data, 9, static_cast<std::size_t>(RangeCount()) * 6, u"SELECTION");
}

// The record stores both rows before both columns, while Create takes top, left, bottom, right.
// The index is not tested here, so it has to stay below RangeCount.
TXlsCellRange TBiff8SelectionRecord::RangeAt(int index) const {
    const std::size_t at = 9 + 6 * static_cast<std::size_t>(index);
    return TXlsCellRange::Create(UInt16At(at), Data[at + 4], UInt16At(at + 2), Data[at + 5]);
}

// Ranges are appended, not replaced, because a long selection is spread over several records for
// the same pane. The active cell and range index come from the last record loaded.
void TPaneSelection::LoadFromRecord(const TBiff8SelectionRecord &record) {
    ActiveRow = record.ActiveRow();
    ActiveCol = record.ActiveCol();
    FActiveRangeIndex = record.ActiveRangeIndex();
    for (int i = 0; i < record.RangeCount(); ++i)
        FRanges.push_back(record.RangeAt(i));
}

void TPaneSelection::SetSelection(std::vector<TXlsCellRange> ranges, int activeRow, int activeRangeIndex,
                                  int activeCol) {
    FRanges = std::move(ranges);
    ActiveRow = activeRow;
    FActiveRangeIndex = activeRangeIndex;
    ActiveCol = activeCol;
}

void TPaneSelection::WriteSelectionRecords(IDataStream &stream, TSaveData *saveData, int pane) const {
    if (FRanges.empty() || (saveData && saveData->Omits(TSaveData::OmitSelection)))
        return;
    // The active cell is checked before the first record is started. Each record of a split
    // selection repeats it, together with the same range index.
    CheckRange0To65535(ActiveRow);
    CheckRange0To255(ActiveCol);
    for (std::size_t from = 0; from < FRanges.size(); from += MaxRangesPerRecord) {
        const std::size_t n = std::min(FRanges.size() - from, static_cast<std::size_t>(MaxRangesPerRecord));
        // Checked before the header, so a refused range leaves no partial record.
        std::vector<std::array<int, 4>> rows(n);
        for (std::size_t i = 0; i < n; ++i) {
            const TXlsCellRange &r = FRanges[from + i];
            rows[i] = {SelectionRow(r.Top), SelectionRow(r.Bottom), SelectionCol(r.Left), SelectionCol(r.Right)};
        }
        stream.WriteRecordHeader(SelectionRecordId, static_cast<std::uint16_t>(9 + 6 * n));
        stream.WriteByte(static_cast<std::uint8_t>(pane));
        stream.WriteUInt16(static_cast<std::uint16_t>(ActiveRow));
        stream.WriteUInt16(static_cast<std::uint16_t>(ActiveCol));
        stream.WriteUInt16(static_cast<std::uint16_t>(FActiveRangeIndex));
        stream.WriteUInt16(static_cast<std::uint16_t>(n));
        for (const auto &r : rows) {
            stream.WriteUInt16(static_cast<std::uint16_t>(r[0]));
            stream.WriteUInt16(static_cast<std::uint16_t>(r[1]));
            stream.WriteByte(static_cast<std::uint8_t>(r[2]));
            stream.WriteByte(static_cast<std::uint8_t>(r[3]));
        }
    }
}

// Has to match WriteSelectionRecords: the record count is rounded up, and each record costs a
// 4-byte header plus 9 fixed bytes. A single range takes 13 + 6 = 19 bytes.
std::int64_t TPaneSelection::StoredSize(TSaveData *saveData) const {
    if (FRanges.empty() || (saveData && saveData->Omits(TSaveData::OmitSelection)))
        return 0;
    const std::int64_t n = static_cast<std::int64_t>(FRanges.size());
    const std::int64_t records = (n + MaxRangesPerRecord - 1) / MaxRangesPerRecord;
    return records * (4 + 9) + 6 * n;
}

// This form has room for one range in a grid of 16384 rows by 256 columns. An active cell outside
// it writes nothing. A first range that does not fit or is reversed is replaced by the active cell
// alone, and further ranges are dropped.
void TPaneSelection::WritePxl(TPxlStream &stream) const {
    if (ActiveRow < 0 || ActiveRow > 16383 || ActiveCol < 0 || ActiveCol > 255)
        return;
    TXlsCellRange range = TXlsCellRange::Create(ActiveRow, ActiveCol, ActiveRow, ActiveCol);
    if (!FRanges.empty()) {
        const TXlsCellRange &first = FRanges.front();
        if (first.Top >= 0 && first.Bottom <= 16383 && first.Left >= 0 && first.Right <= 255 && first.Top <= first.Bottom &&
            first.Left <= first.Right)
            range = first;
    }
    stream.WriteByte(static_cast<std::uint8_t>(SelectionRecordId));
    stream.WriteWord(static_cast<std::uint16_t>(range.Top));
    stream.WriteByte(static_cast<std::uint8_t>(range.Left));
    stream.WriteWord(static_cast<std::uint16_t>(range.Bottom));
    stream.WriteByte(static_cast<std::uint8_t>(range.Right));
    stream.WriteWord(static_cast<std::uint16_t>(ActiveRow));
    stream.WriteByte(static_cast<std::uint8_t>(ActiveCol));
}

// Each pane is copied in depth, so changing one sheet's selection does not touch the other's.
TSheetSelection::TSheetSelection(const TSheetSelection &other) : TZoduVerObject(other) {
    for (std::size_t i = 0; i < FPanes.size(); ++i)
        if (other.FPanes[i])
            FPanes[i] = other.FPanes[i]->Copy();
}

TSheetSelection &TSheetSelection::operator=(const TSheetSelection &other) {
    if (this != &other)
        for (std::size_t i = 0; i < FPanes.size(); ++i)
            FPanes[i] = other.FPanes[i] ? other.FPanes[i]->Copy() : nullptr;
    return *this;
}

void TSheetSelection::LoadSelectionRecord(std::unique_ptr<TBiff8SelectionRecord> record) {
    const int pane = record->Pane();
    // A pane number from a file that is out of range is skipped silently, whereas SetPaneSelection
    // throws for one passed by a caller.
    if (pane > 3)
        return;
    auto &selection = FPanes[static_cast<std::size_t>(pane)];
    if (!selection)
        selection = std::make_unique<TPaneSelection>();
    selection->LoadFromRecord(*record);
}

void TSheetSelection::SetPaneSelection(int pane, std::vector<TXlsCellRange> ranges, int activeRow, int activeCol,
                                       int activeRangeIndex) {
    if (pane < 0 || pane > 3)
        throw ERangeError();
    auto &selection = FPanes[static_cast<std::size_t>(pane)];
    if (!selection)
        selection = std::make_unique<TPaneSelection>();
    selection->SetSelection(std::move(ranges), activeRow, activeRangeIndex, activeCol);
}

// Null stands both for a number outside 0..3 and for a pane with no selection. The getters below
// turn it into an empty list, a default address or 0.
const TPaneSelection *TSheetSelection::PaneSelection(int pane) const {
    return pane < 0 || pane > 3 ? nullptr : FPanes[static_cast<std::size_t>(pane)].get();
}

std::vector<TXlsCellRange> TSheetSelection::GetPaneRanges(int pane) const {
    const TPaneSelection *selection = PaneSelection(pane);
    return selection ? selection->GetRanges() : std::vector<TXlsCellRange>{};
}

TCellAddress TSheetSelection::GetPaneActiveCell(int pane) const {
    const TPaneSelection *selection = PaneSelection(pane);
    return selection ? selection->ActiveCell() : TCellAddress();
}

int TSheetSelection::GetPaneActiveRangeIndex(int pane) const {
    const TPaneSelection *selection = PaneSelection(pane);
    return selection ? selection->ActiveRangeIndex() : 0;
}

// Without a window nothing counts as written. An unfrozen window writes each pane its splits
// create, or pane 3 alone when there is no pane record. A frozen one writes just its natural
// active pane: with only rows frozen that is pane 2.
bool TSheetSelection::Written(int pane, const TWindow *window) const {
    if (!FPanes[static_cast<std::size_t>(pane)] || !window)
        return false;
    const TPaneRecord *paneRecord = window->Pane.get();
    const bool frozen = window->Window2 && window->Window2->Frozen();
    if (!frozen)
        return paneRecord ? paneRecord->PaneExists(pane) : pane == 3;
    return paneRecord && paneRecord->NaturalActivePane() == pane;
}

void TSheetSelection::WriteRecords(IDataStream &stream, TSaveData *saveData, const TWindow *window) const {
    for (int pane : {3, 1, 2, 0})
        if (Written(pane, window))
            FPanes[static_cast<std::size_t>(pane)]->WriteSelectionRecords(stream, saveData, pane);
}

std::int64_t TSheetSelection::StoredSize(const TWindow *window, TSaveData *saveData) const {
    std::int64_t total = 0;
    // Uses the same Written test as WriteRecords, which keeps the total equal to what is saved.
    for (int pane : {3, 1, 2, 0})
        if (Written(pane, window))
            total += FPanes[static_cast<std::size_t>(pane)]->StoredSize(saveData);
    return total;
}

void TSheetSelection::WritePxl(TPxlStream &stream) const {
    if (FPanes[3])
        FPanes[3]->WritePxl(stream);
}

// Freezing carries the selection of pane 3 to pane 0, and unfreezing carries it back; the other
// panes are discarded. The kept one is moved out first, or the reset loop would delete it.
void TSheetSelection::MoveForFreeze(bool freezing) {
    const std::size_t from = freezing ? 3 : 0, to = freezing ? 0 : 3;
    std::unique_ptr<TPaneSelection> kept = std::move(FPanes[from]);
    for (auto &pane : FPanes)
        pane.reset();
    FPanes[to] = std::move(kept);
}

void TWindow::EnsureWindow2(int sheetKind) {
    if (!Window2) {
        Window2 = std::make_unique<TWindow2Record>(sheetKind == ChartSheetKind);
    }
}

// The flag drops both zoom-related records here and has to be passed to StoredSize with the same
// value, or the sizes disagree.
void TWindow::WriteRecords(IDataStream &stream, TSaveData *saveData, bool withoutPlvAndScl) const {
    if (Window2)
        Window2->WriteBiff(stream, saveData, 0);
    if (!withoutPlvAndScl) {
        if (Plv)
            Plv->WriteBiff(stream, saveData, 0);
        if (Scl)
            Scl->WriteBiff(stream, saveData, 0);
    }
    if (Pane)
        Pane->WriteBiff(stream, saveData, 0);
    Selection.WriteRecords(stream, saveData, this);
}

std::int64_t TWindow::StoredSize(bool withoutPlvAndScl, TSaveData *saveData) const {
    std::int64_t total = Window2 ? Window2->FullSize() : 0;
    if (!withoutPlvAndScl)
        total += (Plv ? Plv->FullSize() : 0) + (Scl ? Scl->FullSize() : 0);
    total += Pane ? Pane->FullSize() : 0;
    return total + Selection.StoredSize(this, saveData);
}

void TWindow::WritePxlRecords(TPxlStream &stream) const {
    if (Window2)
        Window2->WritePocket(stream, 0, nullptr);
    if (Pane)
        Pane->WritePocket(stream, 0, nullptr);
    Selection.WritePxl(stream);
}

std::unique_ptr<TWindow> TWindow::Copy(const TSheetInfo *sheetInfo) const {
    auto copy = std::make_unique<TWindow>();
    // CopyForSheet returns the base type but creates a TWindow2Record, which makes the cast valid.
    // Going through it also clears the selected and paged bits in the new window.
    if (Window2)
        copy->Window2.reset(static_cast<TWindow2Record *>(Window2->CopyForSheet(sheetInfo).release()));
    if (Plv)
        copy->Plv = std::make_unique<TPlvRecord>(*Plv);
    if (Scl)
        copy->Scl = std::make_unique<TSCLRecord>(*Scl);
    if (Pane)
        copy->Pane = std::make_unique<TPaneRecord>(*Pane);
    copy->Selection = Selection;
    copy->Value = Value;
    copy->FutureRecords = TFutureStorage::CopyOrNil(FutureRecords.get());
    return copy;
}

// Takes over only these two records and leaves other without them. If other has none, this window
// loses its own; zoom, selection and unknown records stay as they were.
void TWindow::TakeRecordsFrom(TWindow &other) {
    Window2 = std::move(other.Window2);
    Pane = std::move(other.Pane);
}

void TWindow::KeepUnknownRecord(std::unique_ptr<TFutureStorageRecord> record) {
    TFutureStorage::AppendRecord(FutureRecords, std::move(record));
}

TUserSViewBeginRecord::TUserSViewBeginRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    // ViewGuid copies the first 16 bytes without a test of its own and depends on this check.
    CheckBodyHolds(Data, 0, 16, u"USERSVIEWBEGIN");
}

TViewGuid TUserSViewBeginRecord::ViewGuid() const {
    TViewGuid guid{};
    std::copy(Data.begin(), Data.begin() + 16, guid.begin());
    return guid;
}

// Begin, PageSetup and AutoFilter are used without a null test, so a view must have all three
// before it is copied, written or measured.
std::unique_ptr<TCustomView> TCustomView::Copy(const TSheetInfo *sheetInfo) const {
    auto copy = std::make_unique<TCustomView>(std::make_unique<TUserSViewBeginRecord>(*Begin));
    copy->Selection = Selection;
    copy->HorizontalBreaks.CopyBreaksFrom(HorizontalBreaks);
    copy->VerticalBreaks.CopyBreaksFrom(VerticalBreaks);
    copy->PageSetup = PageSetup->Copy(sheetInfo);
    copy->AutoFilter = AutoFilter->Copy(sheetInfo);
    return copy;
}

void TCustomView::WriteRecords(IDataStream &stream, TSaveData *saveData) {
    Begin->WriteBiff(stream, saveData, 0);
    Selection.WriteRecords(stream, saveData, nullptr);
    const TPageBreakWriteOptions options;
    TXlsCellRange all;
    all.Clear();
    HorizontalBreaks.WriteBiff(stream, options, all);
    VerticalBreaks.WriteBiff(stream, options, all);
    // The page setup gets the view's GUID, so its records can be tied to this view.
    PageSetup->WriteRecords(stream, saveData, Begin->ViewGuid());
    AutoFilter->WriteRecords(stream, saveData);
    stream.WriteRecordHeader(UserSViewEndRecordId, 2);
    stream.WriteUInt16(1);
}

// The final 6 bytes are the end record, a 4-byte header and a 2-byte body. The selection adds
// nothing, since WriteRecords passes it no window.
std::int64_t TCustomView::StoredSize() {
    TXlsCellRange all;
    all.Clear();
    return Begin->FullSize() + HorizontalBreaks.FullSize(all) + VerticalBreaks.FullSize(all) + PageSetup->StoredSize() +
           AutoFilter->StoredSize() + 6;
}

} // namespace sheet
