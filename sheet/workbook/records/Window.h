// How a sheet is shown: the window options (WINDOW2), the page-layout and window zooms (PLV, SCL),
// split or frozen panes (PANE), the selection of each pane (SELECTION) and the custom views kept
// between USERSVIEWBEGIN and USERSVIEWEND, written back in the file's order.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/ZvFont.h"
#include "sheet/workbook/records/AutoFilter.h"
#include "sheet/workbook/records/PageBreaks.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

constexpr int Window2RecordId = 0x023E;
constexpr int PlvRecordId = 0x088B;
constexpr int SclRecordId = 0x00A0;
constexpr int PaneRecordId = 0x0041;
constexpr int SelectionRecordId = 0x001D;
constexpr int UserSViewBeginRecordId = 0x01AA;
constexpr int UserSViewEndRecordId = 0x01AB;

// 0 stays 0 (the default zoom); others are kept within 10..400.
int ClampZoom(int zoom);

class TWindow2Record : public TBaseRecord {
public:
    static constexpr std::uint16_t ShowFormulasBit = 0x0001, ShowGridLinesBit = 0x0002, ShowHeadersBit = 0x0004,
                                   FrozenBit = 0x0008, ShowZerosBit = 0x0010, DefaultHeaderColorBit = 0x0020,
                                   RightToLeftBit = 0x0040, ShowOutlineBit = 0x0080, FrozenNoSplitBit = 0x0100,
                                   SelectedBit = 0x0200, PagedBit = 0x0400, PageBreakPreviewBit = 0x0800;
    static constexpr std::uint16_t SheetOptionMask = 0x08F7;
    // The window of a new sheet: gridlines, headers, zero values, the default header colour and
    // outline symbols shown.
    explicit TWindow2Record(bool chartSheet);
    // A body of 10 or 18 bytes; adapter error 4 for any other length.
    TWindow2Record(int id, std::span<const std::uint8_t> body);
    std::u16string ClassName() const override { return u"TWindow2Record"; }
    // Copies are neither selected nor paged.
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TWindow2Record>(*this); }
    int RecordId() const override { return FId; }
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t FullSize() const override { return FDataLength + 4; }
    std::int64_t BodySize() const override { return FDataLength; }

    // A chart sheet's window reports only its selected bit and shows zero values.
    int OptionFlags() const;
    void SetOptionFlags(int flags) { FOptions = static_cast<std::uint16_t>(flags); }
    int SheetOptions() const { return OptionFlags() & SheetOptionMask; }
    void SetSheetOptions(int options);
    bool Frozen() const { return OptionFlags() & FrozenBit; }
    void SetFrozen(bool value) { SetBit(FrozenBit, value); }
    bool FrozenNoSplit() const { return OptionFlags() & FrozenNoSplitBit; }
    void SetFrozenNoSplit(bool value) { SetBit(FrozenNoSplitBit, value); }
    bool ShowGridLines() const { return OptionFlags() & ShowGridLinesBit; }
    void SetShowGridLines(bool value) { SetBit(ShowGridLinesBit, value); }
    bool ShowHeaders() const { return OptionFlags() & ShowHeadersBit; }
    void SetShowHeaders(bool value) { SetBit(ShowHeadersBit, value); }
    bool ShowFormulas() const { return OptionFlags() & ShowFormulasBit; }
    void SetShowFormulas(bool value) { SetBit(ShowFormulasBit, value); }
    bool HideZeros() const { return !(OptionFlags() & ShowZerosBit); }
    void SetHideZeros(bool value) { SetBit(ShowZerosBit, !value); }
    bool Selected() const { return OptionFlags() & SelectedBit; }
    void SetSelectedAndPaged(bool on);
    TExcelColor HeaderColor() const;
    // The colour kept whatever the default-colour bit says, as a file of the XML format keeps both.
    const TExcelColor &StoredHeaderColor() const { return FHeaderColor; }
    void SetHeaderColor(const TExcelColor &color);
    int NormalZoom() const { return FNormalZoom; }
    void SetNormalZoom(int zoom) { FNormalZoom = static_cast<std::uint16_t>(ClampZoom(zoom)); }
    int PageBreakZoom() const { return FPageBreakZoom; }
    void SetPageBreakZoom(int zoom) { FPageBreakZoom = static_cast<std::uint16_t>(ClampZoom(zoom)); }

    int TopRow = 0;
    int LeftCol = 0;
    bool IsChartSheet = false;

private:
    void SetBit(std::uint16_t bit, bool value);
    int FId = Window2RecordId;
    int FDataLength = 18;
    std::uint16_t FOptions = 0x00B6;
    TExcelColor FHeaderColor;
    std::uint16_t FPageBreakZoom = 0, FNormalZoom = 0, FSpare = 0;
};

class TPlvRecord : public TxBaseRecord {
public:
    TPlvRecord(int zoom, bool pageLayoutView, bool rulerVisible, bool whitespaceHidden);
    // Adapter error 4 naming the record for a body shorter than 16 bytes.
    TPlvRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TPlvRecord"; }
    int Zoom() const { return UInt16At(12); }
    void SetZoom(int zoom) { SetUInt16At(12, static_cast<std::uint16_t>(ClampZoom(zoom))); }
    bool PageLayoutView() const { return Data[14] & 1; }
    void SetPageLayoutView(bool value) { SetFlag(1, value); }
    bool RulerVisible() const { return Data[14] & 2; }
    void SetRulerVisible(bool value) { SetFlag(2, value); }
    bool WhitespaceVisible() const { return !(Data[14] & 4); }
    void SetWhitespaceVisible(bool value) { SetFlag(4, !value); }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TPlvRecord>(*this); }

private:
    void SetFlag(std::uint8_t bit, bool value) {
        Data[14] = static_cast<std::uint8_t>(value ? Data[14] | bit : Data[14] & ~bit);
    }
};

class TSCLRecord : public TxBaseRecord {
public:
    explicit TSCLRecord(int zoom);
    // Adapter error 4 naming the record for a body shorter than 4 bytes.
    TSCLRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TSCLRecord"; }
    // 100 for a denominator of 0; halves to the even neighbour.
    int Zoom() const;
    // Kept within 10..400, over 100.
    void SetZoom(int zoom);

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TSCLRecord>(*this); }
};

class TPaneRecord : public TBaseRecord {
public:
    TPaneRecord() = default;
    // Adapter error 4 naming the record for a body shorter than 10 bytes.
    TPaneRecord(int id, std::span<const std::uint8_t> body);
    std::u16string ClassName() const override { return u"TPaneRecord"; }
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return ShallowCopy(); }
    std::unique_ptr<TBaseRecord> ShallowCopy() const override { return std::make_unique<TPaneRecord>(*this); }
    int RecordId() const override { return PaneRecordId; }
    // Adapter errors 49 and 50 for a top row or left column the format cannot hold.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    void WritePocket(TPxlStream &stream, int row, TPxlSaveData *saveData) override;
    std::int64_t FullSize() const override { return 14; }
    std::int64_t BodySize() const override { return 10; }

    // 0 lower right, 1 upper right, 2 lower left, 3 upper left.
    int NaturalActivePane() const;
    bool PaneExists(int pane) const;
    void FixActivePane();
    void AdjustForInsert(const TXlsCellRange &range, int rowCount, bool frozen, int colCount);

    int HorizontalSplit = 0; // columns when frozen
    int VerticalSplit = 0;   // rows when frozen
    int TopRow = 0;          // of the lower pane
    int LeftCol = 0;         // of the right pane
    int ActivePane = 0;
};

class TBiff8SelectionRecord : public TxBaseRecord {
public:
    // Adapter error 4 naming the record when the body is shorter than its ranges.
    TBiff8SelectionRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TBiff8SelectionRecord"; }
    int Pane() const { return Data[0]; }
    int ActiveRow() const { return UInt16At(1); }
    int ActiveCol() const { return UInt16At(3); }
    int ActiveRangeIndex() const { return UInt16At(5); }
    int RangeCount() const { return UInt16At(7); }
    // First row, first column, last row, last column; 0-based.
    TXlsCellRange RangeAt(int index) const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TBiff8SelectionRecord>(*this);
    }
};

class TPaneSelection : public TZoduVerObject {
public:
    static constexpr int MaxRangesPerRecord = 1367;
    std::u16string ClassName() const override { return u"TPaneSelection"; }
    // The record's active cell and index; its ranges join those already held.
    void LoadFromRecord(const TBiff8SelectionRecord &record);
    void SetSelection(std::vector<TXlsCellRange> ranges, int activeRow, int activeRangeIndex, int activeCol);
    const std::vector<TXlsCellRange> &GetRanges() const { return FRanges; }
    // One-based.
    TCellAddress ActiveCell() const { return TCellAddress(ActiveRow + 1, ActiveCol + 1); }
    int ActiveRangeIndex() const { return FActiveRangeIndex; }
    std::unique_ptr<TPaneSelection> Copy() const { return std::make_unique<TPaneSelection>(*this); }
    // Records of at most 1367 ranges; nothing without ranges or when the save leaves selections
    // out. Adapter errors 49 and 50 for rows and columns the format cannot hold.
    void WriteSelectionRecords(IDataStream &stream, TSaveData *saveData, int pane) const;
    std::int64_t StoredSize(TSaveData *saveData) const;
    void WritePxl(TPxlStream &stream) const;

    int ActiveRow = 0;
    int ActiveCol = 0;

private:
    int FActiveRangeIndex = 0;
    std::vector<TXlsCellRange> FRanges;
};

class TPaneRecord;
class TWindow;

class TSheetSelection : public TZoduVerObject {
public:
    TSheetSelection() = default;
    TSheetSelection(const TSheetSelection &other);
    TSheetSelection &operator=(const TSheetSelection &other);
    std::u16string ClassName() const override { return u"TSheetSelection"; }
    // The record is the selection's to free; a pane outside 0..3 drops it.
    void LoadSelectionRecord(std::unique_ptr<TBiff8SelectionRecord> record);
    void SetPaneSelection(int pane, std::vector<TXlsCellRange> ranges, int activeRow, int activeCol,
                          int activeRangeIndex);
    // Null outside 0..3 or for a pane never set.
    const TPaneSelection *PaneSelection(int pane) const;
    std::vector<TXlsCellRange> GetPaneRanges(int pane) const;
    TCellAddress GetPaneActiveCell(int pane) const;
    int GetPaneActiveRangeIndex(int pane) const;
    // Panes 3, 1, 2, 0: those the window shows; none without a window (custom views).
    void WriteRecords(IDataStream &stream, TSaveData *saveData, const TWindow *window) const;
    std::int64_t StoredSize(const TWindow *window, TSaveData *saveData = nullptr) const;
    void WritePxl(TPxlStream &stream) const;
    // Freezing moves pane 3's selection to pane 0, unfreezing pane 0's to pane 3; the rest go.
    void MoveForFreeze(bool freezing);
    std::unique_ptr<TSheetSelection> Copy() const { return std::make_unique<TSheetSelection>(*this); }

private:
    bool Written(int pane, const TWindow *window) const;
    std::array<std::unique_ptr<TPaneSelection>, 4> FPanes;
};

class TWindow : public TZoduVerObject {
public:
    static constexpr int ChartSheetKind = 1;
    TWindow() = default;
    std::u16string ClassName() const override { return u"TWindow"; }
    void EnsureWindow2(int sheetKind);
    // WINDOW2, PLV and SCL (unless left out), PANE, then the selections.
    void WriteRecords(IDataStream &stream, TSaveData *saveData, bool withoutPlvAndScl) const;
    std::int64_t StoredSize(bool withoutPlvAndScl, TSaveData *saveData = nullptr) const;
    void WritePxlRecords(TPxlStream &stream) const;
    std::unique_ptr<TWindow> Copy(const TSheetInfo *sheetInfo) const;
    // Moves the WINDOW2 and PANE records of the other window here, freeing those held.
    void TakeRecordsFrom(TWindow &other);
    void KeepUnknownRecord(std::unique_ptr<TFutureStorageRecord> record);

    std::unique_ptr<TWindow2Record> Window2;
    std::unique_ptr<TPlvRecord> Plv;
    std::unique_ptr<TSCLRecord> Scl;
    std::unique_ptr<TPaneRecord> Pane;
    TSheetSelection Selection;
    std::int32_t Value = 0; // copied along with the window
    std::unique_ptr<TFutureStorage> FutureRecords;
};

class TUserSViewBeginRecord : public TxBaseRecord {
public:
    // Adapter error 4 naming the record for a body shorter than its 16-byte GUID.
    TUserSViewBeginRecord(int id, TBytes data);
    std::u16string ClassName() const override { return u"TUserSViewBeginRecord"; }
    TViewGuid ViewGuid() const;

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override {
        return std::make_unique<TUserSViewBeginRecord>(*this);
    }
};

class TCustomView : public TZoduVerObject {
public:
    explicit TCustomView(std::unique_ptr<TUserSViewBeginRecord> begin) : Begin(std::move(begin)) {}
    std::u16string ClassName() const override { return u"TCustomView"; }
    std::unique_ptr<TCustomView> Copy(const TSheetInfo *sheetInfo) const;
    // USERSVIEWBEGIN, page breaks, the page setup under the view's GUID, the autofilter, then a
    // new USERSVIEWEND.
    void WriteRecords(IDataStream &stream, TSaveData *saveData);
    std::int64_t StoredSize();

    std::unique_ptr<TUserSViewBeginRecord> Begin;
    TSheetSelection Selection;
    THPageBreakList HorizontalBreaks;
    TVPageBreakList VerticalBreaks;
    std::unique_ptr<TPageSetup> PageSetup = std::make_unique<TPageSetup>();
    std::unique_ptr<TAutoFilter> AutoFilter = std::make_unique<TAutoFilter>();
};

} // namespace sheet
