// The settings of a sheet as the workbook API reads and changes them: rows, columns and outlines,
// the window and its panes and the page setup. Each operation keeps the records consistent: it
// creates the record it needs and drops the ones a setting makes empty.
#include <algorithm>
#include <cstring>
#include <optional>

#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/workbook/cells/KeptFormulaRecord.h"
#include "sheet/workbook/drawing/DrawingObject.h"
#include "sheet/workbook/condfmt/CfBytes.h"
#include "sheet/workbook/condfmt/CondFmtRecords.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/records/PageSetup.h"
#include "sheet/workbook/records/SheetSettingRecords.h"
#include "sheet/workbook/records/Window.h"
#include "sheet/workbook/sheetdata/RowRecord.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int ColOutlineShift = 8, ColLevelMask = 0x0700, ColCollapsedBit = 0x1000;
constexpr std::uint16_t WsBoolRecordId = 0x0081;
// 19 mm and 25 mm, the margins of a sheet that never had them set.
constexpr double DefaultSideMargin = 19 / 25.4, DefaultTopMargin = 25 / 25.4;
constexpr int DefaultRowHeightTwips = 255;

double DoubleAt(const TxBaseRecord &record, std::size_t offset) {
    double value = 0;
    if (record.DataLength() >= static_cast<int>(offset + 8))
        std::memcpy(&value, record.Data.data() + offset, 8);
    return value;
}

TBytes DoubleBody(double value) {
    TBytes body(8);
    std::memcpy(body.data(), &value, 8);
    return body;
}

bool UpperPane(int pane) { return pane == 1 || pane == 3; }
bool LeftPane(int pane) { return pane == 2 || pane == 3; }

int ViewZoomOrDefault(int zoom, int viewType) {
    if (zoom != 0)
        return zoom;
    return viewType == svtPageBreakPreview ? 60 : 100;
}

// SHEETEXT: the future-record header, the size of what follows it, the palette index of the tab
// colour, then (in the long form) the options word and the full colour.
constexpr int SheetExtRecordId = 0x0862;
constexpr int SheetExtShortSize = 20, SheetExtFullSize = 40;
constexpr std::size_t SheetExtSizeAt = 12, SheetExtIndexAt = 16, SheetExtOptionsAt = 20, SheetExtColorAt = 24;
constexpr std::uint32_t SheetExtAutomaticIndex = 0x7F, SheetExtCondFmtCalc = 0x80;

// BRAI: a series' link; its formula may point into other workbooks through 3-D references.
constexpr int BraiRecordId = 0x1051;
constexpr std::size_t BraiFormulaSizeAt = 6, BraiFormulaAt = 8;

bool SeriesFormulaRefersOutside(const TxBaseRecord &record, const TReferences &references) {
    if (record.DataLength() < static_cast<int>(BraiFormulaAt))
        return false;
    const std::size_t end = std::min<std::size_t>(record.Data.size(), BraiFormulaAt + record.UInt16At(BraiFormulaSizeAt));
    for (std::size_t at = BraiFormulaAt; at < end;) {
        const int ptg = record.Data[at] & 0x1F;
        std::size_t size;
        switch (record.Data[at]) {
        case 0x10: case 0x15: size = 1; break; // union, parentheses
        default:
            if ((record.Data[at] & 0x60) == 0 || (ptg != 0x1A && ptg != 0x1B && ptg != 0x1C && ptg != 0x1D))
                return false;
            size = ptg == 0x1A || ptg == 0x1C ? 7 : 11; // 3-D reference or area, valid or not
            if (at + 3 > end)
                return false;
            if (const int ixti = record.Data[at + 1] | record.Data[at + 2] << 8;
                ixti < references.RefCount() && !references.IsLocalRef(ixti))
                return true;
        }
        at += size;
    }
    return false;
}

std::optional<TExcelColor> TabColorOfSheetExt(const TxBaseRecord &record) {
    // The full colour follows the palette index when the record says it has one.
    if (record.DataLength() >= SheetExtFullSize && record.UInt32At(SheetExtSizeAt) >= SheetExtFullSize) {
        TCfReader reader(record.Data, SheetExtColorAt, u"SHEETEXT");
        return ReadCfColor(reader);
    }
    if (record.DataLength() >= SheetExtShortSize)
        return ExcelColorFromBiffIndex(record.UInt32At(SheetExtIndexAt) & 0x7F);
    return std::nullopt;
}

} // namespace

// Rows and columns

int TSheet::GetRowOptions(int row) const { return FCells.GetRowOptions(row); }

void TSheet::SetRowOptions(int row, int flags) { FCells.SetRowOptions(row, flags & 0xFF); }

int TSheet::GetRowHeight(int row, bool hiddenIsZero) const {
    const TRowRecord *record = FCells.ReadRowRecord(row);
    if (!record)
        return DefaultRowHeight();
    return hiddenIsZero && record->IsHidden() ? 0 : record->Height();
}

void TSheet::SetRowHeight(int row, int height) { FCells.SetRowHeight(row, height); }

std::int64_t TSheet::RowHeightsBetween(int row1, int row2) const {
    const int first = std::min(row1, row2), end = std::max(row1, row2);
    std::int64_t sum = 0;
    for (int row = first; row < end; ++row)
        sum += 255 * static_cast<std::int64_t>(GetRowHeight(row, true));
    return row1 <= row2 ? sum : -sum;
}

int TSheet::GetColWidth(int col, bool hiddenIsZero) const {
    const TColInfo *info = Columns.ColInfoAt(col);
    if (!info)
        return Columns.DefaultWidth();
    const bool hidden = info->Options & TColInfoList::HiddenBit;
    if (hidden && hiddenIsZero)
        return 0;
    if (info->IsDefaultWidth())
        return Columns.DefaultWidth();
    if (hidden && info->Width == 0)
        return Columns.DefaultWidth();
    return info->Width;
}

void TSheet::SetColWidth(int col, int width) {
    const TColInfo *info = Columns.ColInfoAt(col);
    if (info && info->Width == width)
        return;
    const int options = (info ? info->Options : 0) | TColInfoList::CustomWidthBit;
    const int xf = info ? info->XF : 0;
    Columns.PutColInfo(std::make_unique<TColInfo>(col, col, width, xf, options, true));
}

bool TSheet::GetRowHidden(int row) const {
    const TRowRecord *record = FCells.ReadRowRecord(row);
    return record && record->IsHidden();
}

void TSheet::SetRowHidden(int row, bool hidden) {
    FCells.EnsureRowRecord(row);
    TRowRecord &record = *FCells.RowRecordOf(row);
    record.SetOptions(static_cast<std::uint8_t>(hidden ? record.Options() | TRowRecord::Hidden
                                                       : record.Options() & ~TRowRecord::Hidden));
}

bool TSheet::GetColHidden(int col) const { return Columns.ColOptions(col) & TColInfoList::HiddenBit; }

void TSheet::SetColHidden(int col, bool hidden) {
    const TColInfo *info = Columns.ColInfoAt(col);
    if (!info) {
        if (hidden)
            Columns.PutColInfo(std::make_unique<TColInfo>(col, col, Columns.DefaultWidth(), 0,
                                                          TColInfoList::HiddenBit | TColInfoList::CustomWidthBit, true));
        return;
    }
    if (static_cast<bool>(info->Options & TColInfoList::HiddenBit) == hidden)
        return;
    int options = info->Options, width = info->Width;
    if (hidden) {
        options |= TColInfoList::HiddenBit;
        if (width == Columns.DefaultWidth())
            options |= TColInfoList::CustomWidthBit;
    } else {
        options &= ~TColInfoList::HiddenBit;
        if (width == 0) {
            width = Columns.DefaultWidth();
            options &= ~TColInfoList::CustomWidthBit;
        }
    }
    Columns.PutColInfo(std::make_unique<TColInfo>(col, col, width, info->XF, options, true));
}

int TSheet::GetRowFormat(int row) const {
    const TRowRecord *record = FCells.ReadRowRecord(row);
    return record && record->HasCustomFormat() ? record->StoredXF() : -1;
}

int TSheet::GetColFormat(int col) const {
    const TColInfo *info = Columns.ColInfoAt(col);
    return info ? info->XF : -1;
}

void TSheet::SetRowFormat(int row, int xf, bool applyToCells) {
    if (xf < 0) {
        // No format of its own any more: the flag goes with it, so the row does not claim XF 0.
        if (TRowRecord *record = FCells.RowRecordOf(row)) {
            record->SetXF(0);
            record->SetOptions(static_cast<std::uint8_t>(record->Options() & ~TRowRecord::CustomFormat));
        }
        return;
    }
    FCells.EnsureRowRecord(row);
    TRowRecord &record = *FCells.RowRecordOf(row);
    record.SetXF(xf);
    record.SetOptions(static_cast<std::uint8_t>(record.Options() | TRowRecord::CustomFormat));
    if (applyToCells)
        ApplyRowFormatToCells(row, xf);
}

void TSheet::ApplyRowFormatToCells(int row, int xf) {
    TCellAndRowRecordList *list = FCells.CellRow(row);
    if (!list)
        return;
    for (int i = list->Count() - 1; i >= 0; --i) {
        const TCell &entry = list->ItemAt(i);
        if (entry.IsBlank() && Columns.ColFormat(entry.Column()) == xf)
            list->DeleteCellAt(i);
        else
            list->SetCellXF(i, xf);
    }
}

void TSheet::SetColFormat(int col, int xf, bool applyToCells) {
    xf = std::max(xf, 0);
    const TColInfo *info = Columns.ColInfoAt(col);
    if (info) {
        if (info->XF != xf)
            Columns.PutColInfo(std::make_unique<TColInfo>(col, col, info->Width, xf, info->Options, true));
    } else {
        Columns.PutColInfo(std::make_unique<TColInfo>(col, col, Columns.DefaultWidth(), xf, 0, true));
    }
    if (applyToCells)
        ApplyColFormatToCells(col, col, xf);
}

void TSheet::SetColFormatRange(int firstCol, int lastCol, bool applyToCells, int xf) {
    Columns.SetColFormat(firstCol, lastCol, xf);
    if (applyToCells)
        ApplyColFormatToCells(firstCol, lastCol, xf);
}

void TSheet::ApplyColFormatToCells(int firstCol, int lastCol, int xf) {
    xf = std::max(xf, 0);
    for (int row = 0; row < FCells.RowCount(); ++row) {
        TCellAndRowRecordList *list = FCells.CellRow(row);
        if (!list)
            continue;
        for (int i = 0; i < list->Count(); ++i) {
            const int col = list->ItemAt(i).Column();
            if (col > lastCol)
                break;
            if (col >= firstCol)
                list->SetCellXF(i, xf);
        }
    }
}

// Outlines

int TSheet::GetRowOutlineLevel(int row) const { return GetRowOptions(row) & TRowRecord::LevelMask; }

void TSheet::SetRowOutlineLevel(int row, int level) {
    if (level <= 0 && !FCells.HasRowRecord(row))
        return;
    MarkGutsForRecompute();
    FCells.EnsureRowRecord(row);
    TRowRecord &record = *FCells.RowRecordOf(row);
    record.SetOptions(static_cast<std::uint8_t>((record.Options() & ~TRowRecord::LevelMask) |
                                                (std::max(level, 0) & TRowRecord::LevelMask)));
}

int TSheet::GetColOutlineLevel(int col) const { return (Columns.ColOptions(col) & ColLevelMask) >> ColOutlineShift; }

void TSheet::SetColOutlineLevel(int firstCol, int lastCol, int level) {
    MarkGutsForRecompute();
    Columns.SetColOutlineLevel(firstCol, lastCol, level);
}

void TSheet::MarkGutsForRecompute() {
    auto *guts = dynamic_cast<TGutsRecord *>(SingleRecord(ssGuts));
    if (!guts) {
        Place(ssGuts, std::make_unique<TGutsRecord>());
        return;
    }
    guts->Recompute = true;
}

void TSheet::CollapseRow(int row, int level, bool setCollapsed, int mode) {
    FCells.CollapseRowsToLevel(row, level, setCollapsed, mode);
}

void TSheet::CollapseCol(int col, int level, bool setCollapsed, int mode) {
    const TColInfo *info = Columns.ColInfoAt(col);
    if (!info)
        return;
    const int own = (info->Options & ColLevelMask) >> ColOutlineShift;
    if (own == 0)
        return;
    int options = info->Options;
    auto set = [&options](int bit, bool on) { options = on ? options | bit : options & ~bit; };
    if (own >= level) {
        set(TColInfoList::HiddenBit, true);
        if (setCollapsed && (mode == 1 || mode == 2))
            set(ColCollapsedBit, mode == 1);
    } else {
        set(TColInfoList::HiddenBit, false);
        set(ColCollapsedBit, setCollapsed && level == own + 1);
    }
    if (options != info->Options)
        Columns.SetColOptions(col, options);
}

int TSheet::DefaultRowHeightValue() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssDefaultRowHeight));
    return record && record->DataLength() >= 4 ? record->UInt16At(2) : DefaultRowHeightTwips;
}

int TSheet::DefaultRowHeightFlags() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssDefaultRowHeight));
    return record && record->DataLength() >= 2 ? record->UInt16At(0) : 0;
}

TxBaseRecord &TSheet::EnsuredDefaultRowHeight() {
    auto *record = dynamic_cast<TxBaseRecord *>(SingleRecord(ssDefaultRowHeight));
    if (!record || record->DataLength() < 4) {
        Place(ssDefaultRowHeight, std::make_unique<TDefaultRowHeightRecord>());
        record = dynamic_cast<TxBaseRecord *>(SingleRecord(ssDefaultRowHeight));
    }
    return *record;
}

void TSheet::SetDefaultRowHeightValue(int height) {
    EnsuredDefaultRowHeight().SetUInt16At(2, static_cast<std::uint16_t>(std::clamp(height, 0, MaxRowHeight)));
}

void TSheet::SetDefaultRowHeightFlags(int flags) {
    EnsuredDefaultRowHeight().SetUInt16At(0, static_cast<std::uint16_t>(flags));
}

// Window and view

TWindow2Record &TSheet::Window2() const {
    auto *window = dynamic_cast<TWindow2Record *>(SingleRecord(ssWindow2));
    if (!window)
        RaiseXlsAdapterError(29);
    return *window;
}

TPaneRecord *TSheet::Pane() const { return dynamic_cast<TPaneRecord *>(SingleRecord(ssPane)); }

TSCLRecord &TSheet::EnsuredScl() {
    if (!SingleRecord(ssScl))
        Place(ssScl, std::make_unique<TSCLRecord>(100));
    return *dynamic_cast<TSCLRecord *>(SingleRecord(ssScl));
}

int TSheet::GetSheetViewType() const {
    if (Window2().OptionFlags() & TWindow2Record::PageBreakPreviewBit)
        return svtPageBreakPreview;
    const auto *plv = dynamic_cast<const TPlvRecord *>(SingleRecord(ssPlv));
    return plv && plv->PageLayoutView() ? svtPageLayout : svtNormal;
}

TSheetView TSheet::GetSheetView() const {
    TSheetView view;
    view.ViewType = GetSheetViewType();
    const auto *plv = dynamic_cast<const TPlvRecord *>(SingleRecord(ssPlv));
    view.ShowWhiteSpace = !plv || plv->WhitespaceVisible();
    view.ShowRuler = !plv || plv->RulerVisible();
    view.PageLayoutZoom = plv ? plv->Zoom() : 0;
    view.NormalZoom = Window2().NormalZoom();
    view.PageBreakPreviewZoom = Window2().PageBreakZoom();
    return view;
}

void TSheet::SetSheetView(const TSheetView &view) {
    if (auto *plv = dynamic_cast<TPlvRecord *>(SingleRecord(ssPlv))) {
        plv->SetZoom(view.PageLayoutZoom);
        plv->SetRulerVisible(view.ShowRuler);
        plv->SetWhitespaceVisible(view.ShowWhiteSpace);
        plv->SetPageLayoutView(view.ViewType == svtPageLayout);
    } else {
        Place(ssPlv, std::make_unique<TPlvRecord>(view.PageLayoutZoom, view.ViewType == svtPageLayout, view.ShowRuler,
                                                  !view.ShowWhiteSpace));
    }
    TWindow2Record &window = Window2();
    window.SetNormalZoom(view.NormalZoom);
    window.SetPageBreakZoom(view.PageBreakPreviewZoom);
    TSCLRecord &scl = EnsuredScl();
    const int flags = window.OptionFlags() & ~TWindow2Record::PageBreakPreviewBit;
    switch (view.ViewType) {
    case svtPageLayout:
        window.SetOptionFlags(flags);
        scl.SetZoom(ViewZoomOrDefault(view.PageLayoutZoom, svtPageLayout));
        break;
    case svtPageBreakPreview:
        window.SetOptionFlags(flags | TWindow2Record::PageBreakPreviewBit);
        scl.SetZoom(ViewZoomOrDefault(view.PageBreakPreviewZoom, svtPageBreakPreview));
        break;
    default:
        window.SetOptionFlags(flags);
        scl.SetZoom(ViewZoomOrDefault(view.NormalZoom, svtNormal));
        break;
    }
}

int TSheet::GetZoom() const {
    const auto *scl = dynamic_cast<const TSCLRecord *>(SingleRecord(ssScl));
    return scl ? scl->Zoom() : 100;
}

void TSheet::SetZoom(int zoom) {
    EnsuredScl().SetZoom(zoom);
    switch (GetSheetViewType()) {
    case svtPageLayout:
        if (auto *plv = dynamic_cast<TPlvRecord *>(SingleRecord(ssPlv)))
            plv->SetZoom(zoom);
        break;
    case svtPageBreakPreview:
        Window2().SetPageBreakZoom(zoom);
        break;
    default:
        Window2().SetNormalZoom(zoom);
        break;
    }
}

void TSheet::MoveSelection(int kept, int becomes) {
    TMiscRecordList &selections = *FSlots[ssSelection];
    for (int i = selections.Count() - 1; i >= 0; --i) {
        auto *record = dynamic_cast<TxBaseRecord *>(selections[i]);
        if (!record || record->DataLength() < 1)
            continue;
        if (record->Data[0] == kept)
            record->Data[0] = static_cast<std::uint8_t>(becomes);
        else
            selections.DeleteRecord(i);
    }
}

void TSheet::EnsurePaneRecord(bool wanted) {
    if (wanted == (Pane() != nullptr))
        return;
    if (wanted)
        Place(ssPane, std::make_unique<TPaneRecord>(PaneRecordId, TBytes(10, 0)));
    else
        FSlots[ssPane]->ClearRecords();
}

void TSheet::FreezePanes(int rows, int cols) {
    const bool frozen = rows > 0 || cols > 0;
    const int selectionPane = SelectionPane();
    TWindow2Record &window = Window2();
    window.SetFrozen(frozen);
    window.SetFrozenNoSplit(frozen);
    EnsurePaneRecord(frozen);
    if (TPaneRecord *pane = Pane()) {
        pane->VerticalSplit = rows;
        pane->HorizontalSplit = cols;
        pane->TopRow = std::max(pane->TopRow, std::max(rows, 1));
        pane->LeftCol = std::max(pane->LeftCol, std::max(cols, 1));
        pane->ActivePane = pane->NaturalActivePane();
    }
    KeepSelectionInPane(selectionPane);
}

void TSheet::KeepSelectionInPane(int before) {
    // The selection goes with the cursor: frozen rows alone put it in the lower-left pane,
    // frozen columns alone in the upper-right one, both in the lower-right one, and a split or
    // unfrozen window in the upper-left one.
    const int after = SelectionPane();
    if (after != before)
        MoveSelection(before, after);
    MirrorSelectionToActivePane();
}

void TSheet::MirrorSelectionToActivePane() {
    // Readers show a split window with the selection of its active pane, which need not be the
    // upper-left one that holds the selection here: that pane gets the same selection.
    const TPaneRecord *pane = Pane();
    const int from = SelectionPane();
    if (!pane || Window2().Frozen() || pane->ActivePane == from || pane->ActivePane < 0 || pane->ActivePane > 3)
        return;
    TMiscRecordList &selections = *FSlots[ssSelection];
    for (int i = selections.Count() - 1; i >= 0; --i) {
        auto *record = dynamic_cast<TxBaseRecord *>(selections[i]);
        if (record && record->DataLength() >= 1 && record->Data[0] == pane->ActivePane)
            selections.DeleteRecord(i);
    }
    for (int i = 0, count = selections.Count(); i < count; ++i) {
        const auto *record = dynamic_cast<const TxBaseRecord *>(selections[i]);
        if (!record || record->DataLength() < 1 || record->Data[0] != from)
            continue;
        TBytes body = record->Data;
        body[0] = static_cast<std::uint8_t>(pane->ActivePane);
        Place(ssSelection, std::make_unique<TBiff8SelectionRecord>(SelectionRecordId, std::move(body)));
    }
}

void TSheet::SplitWindow(int x, int y) {
    const bool split = x > 0 || y > 0;
    const int selectionPane = SelectionPane();
    TWindow2Record &window = Window2();
    window.SetFrozen(false);
    window.SetFrozenNoSplit(false);
    EnsurePaneRecord(split);
    if (TPaneRecord *pane = Pane()) {
        pane->HorizontalSplit = x;
        pane->VerticalSplit = y;
        pane->TopRow = std::max(pane->TopRow, 1);
        pane->LeftCol = std::max(pane->LeftCol, 1);
        pane->FixActivePane();
    }
    KeepSelectionInPane(selectionPane);
}

std::pair<int, int> TSheet::GetFrozenPanes() const {
    const TPaneRecord *pane = Pane();
    if (!pane || !Window2().Frozen())
        return {0, 0};
    return {pane->VerticalSplit, pane->HorizontalSplit};
}

std::pair<int, int> TSheet::GetSplitWindow() const {
    const TPaneRecord *pane = Pane();
    if (!pane || Window2().Frozen())
        return {0, 0};
    return {pane->HorizontalSplit, pane->VerticalSplit};
}

int TSheet::GetActivePane() const {
    const TPaneRecord *pane = Pane();
    return pane && Window2().Frozen() ? pane->ActivePane : 3;
}

void TSheet::SetPaneScroll(int pane, int row, int col) {
    TWindow2Record &window = Window2();
    if (UpperPane(pane))
        window.TopRow = row;
    if (LeftPane(pane))
        window.LeftCol = col;
    if (TPaneRecord *record = Pane()) {
        if (!UpperPane(pane))
            record->TopRow = row;
        if (!LeftPane(pane))
            record->LeftCol = col;
    }
}

std::pair<int, int> TSheet::GetPaneScroll(int pane) const {
    const TWindow2Record &window = Window2();
    int row = UpperPane(pane) ? window.TopRow : 0;
    int col = LeftPane(pane) ? window.LeftCol : 0;
    if (const TPaneRecord *record = Pane()) {
        if (!UpperPane(pane))
            row = record->TopRow;
        if (!LeftPane(pane))
            col = record->LeftCol;
    }
    return {row, col};
}

int TSheet::SelectionPane() const {
    const auto [rows, cols] = GetFrozenPanes();
    if (rows > 0)
        return cols > 0 ? 0 : 2;
    return cols > 0 ? 1 : 3;
}

std::vector<TXlsCellRange> TSheet::GetSelection(int pane) const {
    std::vector<TXlsCellRange> ranges;
    const TMiscRecordList &selections = *FSlots[ssSelection];
    for (int i = 0; i < selections.Count(); ++i) {
        const auto *record = dynamic_cast<const TxBaseRecord *>(selections[i]);
        if (!record || record->DataLength() < 1 || record->Data[0] != pane)
            continue;
        const TBiff8SelectionRecord selection(record->Id, record->Data);
        for (int r = 0; r < selection.RangeCount(); ++r)
            ranges.push_back(selection.RangeAt(r));
    }
    return ranges;
}

void TSheet::SetSelection(int pane, const std::vector<TXlsCellRange> &ranges) {
    TPaneSelection selection;
    selection.SetSelection(ranges, ranges.front().Top, 0, ranges.front().Left);
    MemOle2 written;
    selection.WriteSelectionRecords(written, nullptr, pane);
    const TBytes bytes = written.GetBytes();
    TMiscRecordList &selections = *FSlots[ssSelection];
    for (int i = selections.Count() - 1; i >= 0; --i) {
        const auto *record = dynamic_cast<const TxBaseRecord *>(selections[i]);
        if (record && record->DataLength() >= 1 && record->Data[0] == pane)
            selections.DeleteRecord(i);
    }
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        const std::size_t size = ReadUInt16LE(bytes, at + 2);
        TBytes body(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + size));
        Place(ssSelection, std::make_unique<TBiff8SelectionRecord>(SelectionRecordId, std::move(body)));
        at += 4 + size;
    }
}

// Page setup

TSetupRecord &TSheet::EnsuredSetup() {
    if (auto *setup = dynamic_cast<TSetupRecord *>(SingleRecord(ssSetup)))
        return *setup;
    // A record shorter than its fields gets the missing fields as zeros.
    const auto *kept = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssSetup));
    TBytes body = kept ? kept->Data : UnsetSetupBody();
    body.resize(std::max<std::size_t>(body.size(), TSetupRecord::Size), 0);
    Place(ssSetup, std::make_unique<TSetupRecord>(SetupRecordId, std::move(body)));
    return *dynamic_cast<TSetupRecord *>(SingleRecord(ssSetup));
}

const TSetupRecord *TSheet::Setup() const { return dynamic_cast<const TSetupRecord *>(SingleRecord(ssSetup)); }

TXlsMargins TSheet::GetMargins() const {
    auto margin = [this](TSheetSlot slot, double fallback) {
        const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(slot));
        const double value = record ? DoubleAt(*record, 0) : -1;
        return value < 0 ? fallback : value;
    };
    TXlsMargins margins;
    margins.Left = margin(ssLeftMargin, DefaultSideMargin);
    margins.Right = margin(ssRightMargin, DefaultSideMargin);
    margins.Top = margin(ssTopMargin, DefaultTopMargin);
    margins.Bottom = margin(ssBottomMargin, DefaultTopMargin);
    if (const TSetupRecord *setup = Setup()) {
        margins.Header = setup->HeaderMargin();
        margins.Footer = setup->FooterMargin();
    }
    return margins;
}

void TSheet::SetMargins(const TXlsMargins &margins) {
    Place(ssLeftMargin, std::make_unique<TxBaseRecord>(LeftMarginRecordId, DoubleBody(margins.Left)));
    Place(ssRightMargin, std::make_unique<TxBaseRecord>(RightMarginRecordId, DoubleBody(margins.Right)));
    Place(ssTopMargin, std::make_unique<TxBaseRecord>(TopMarginRecordId, DoubleBody(margins.Top)));
    Place(ssBottomMargin, std::make_unique<TxBaseRecord>(BottomMarginRecordId, DoubleBody(margins.Bottom)));
    TSetupRecord &setup = EnsuredSetup();
    setup.SetHeaderMargin(margins.Header);
    setup.SetFooterMargin(margins.Footer);
}

TPrinterDriverSettings TSheet::GetPrinterDriverSettings() const {
    const auto *pls = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssPls));
    if (!pls)
        return {};
    TBytes bytes = pls->Data;
    for (const TxBaseRecord *c = pls->Continue(); c; c = c->Continue())
        bytes.insert(bytes.end(), c->Data.begin(), c->Data.end());
    return TPrinterDriverSettings(std::move(bytes));
}

void TSheet::SetPrinterDriverSettings(const TPrinterDriverSettings &settings) {
    FSlots[ssPls]->ClearRecords();
    if (settings.IsEmpty())
        return;
    Place(ssPls, TPlsRecord::FromBlock(settings.Data()));
    TSetupRecord &setup = EnsuredSetup();
    setup.SetPrintOptions(setup.UInt16At(10) & ~TSetupRecord::NoPrinterFieldsOption);
}

int TSheet::GetPrintOptions() { return EnsuredSetup().PrintOptions(!IsChartKind()); }

void TSheet::SetPrintOptions(int options) {
    if (options < 0 || options > 65535)
        RaiseXlsAdapterError(31, {options, std::u16string_view(u"PrintOptions"), 0, 65535});
    EnsuredSetup().SetPrintOptions(options);
}

bool TSheet::GetLandscape() const {
    const TSetupRecord *setup = Setup();
    return setup ? setup->Landscape(IsChartKind()) : IsChartKind();
}

void TSheet::SetLandscape(bool landscape) { EnsuredSetup().SetLandscape(landscape); }

void TSheet::ResetPrinterDefaults() { EnsuredSetup().SetPrinterDefaults(); }

bool TSheet::GetPageFlag(TSheetSlot slot) const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(slot));
    return record && ReadPageFlag(record->Data);
}

void TSheet::SetPageFlag(TSheetSlot slot, bool value) {
    static const std::pair<TSheetSlot, int> ids[] = {{ssPrintHeaders, 0x002A}, {ssPrintGridLines, 0x002B},
                                                     {ssHCenter, HCenterRecordId}, {ssVCenter, VCenterRecordId}};
    for (const auto &[s, id] : ids)
        if (s == slot)
            Place(slot, std::make_unique<TxBaseRecord>(id, TBytes{static_cast<std::uint8_t>(value ? 1 : 0), 0}));
}

int TSheet::GetWsBoolFlags() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssWsBool));
    return record && record->DataLength() >= 2 ? record->UInt16At(0) : WsBoolSummaryBelow | WsBoolSummaryRight;
}

void TSheet::SetWsBoolFlag(int flag, bool value) {
    const int flags = GetWsBoolFlags();
    const int changed = value ? flags | flag : flags & ~flag;
    auto *record = dynamic_cast<TxBaseRecord *>(SingleRecord(ssWsBool));
    if (!record || record->DataLength() < 2) {
        Place(ssWsBool, std::make_unique<TxBaseRecord>(WsBoolRecordId, TBytes(2, 0)));
        record = dynamic_cast<TxBaseRecord *>(SingleRecord(ssWsBool));
    }
    record->SetUInt16At(0, static_cast<std::uint16_t>(changed));
}

THeaderAndFooter TSheet::GetHeaderAndFooter() const { return PageSetupForView(TViewGuid{})->HeaderAndFooter; }

void TSheet::SetHeaderAndFooter(const THeaderAndFooter &headerAndFooter) {
    std::unique_ptr<TPageSetup> setup = PageSetupForView(TViewGuid{});
    setup->HeaderAndFooter = headerAndFooter;
    Place(ssHeader, std::make_unique<TxBaseRecord>(HeaderRecordId, HeaderOrFooterBody(headerAndFooter.DefaultHeader)));
    Place(ssFooter, std::make_unique<TxBaseRecord>(FooterRecordId, HeaderOrFooterBody(headerAndFooter.DefaultFooter)));
    FSlots[ssHeaderFooter]->ClearRecords();
    if (setup->WritesHeaderFooterRecord())
        Place(ssHeaderFooter, std::make_unique<TxBaseRecord>(HeaderFooterRecordId, setup->HeaderFooterBody(TViewGuid{})));
}

// Names and looks

std::u16string TSheet::GetCodeName() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssCodeName));
    return record ? CountedText(record->Data) : std::u16string();
}

void TSheet::SetCodeName(const std::u16string &name, bool validate) {
    if (name.empty()) {
        FSlots[ssCodeName]->ClearRecords();
        return;
    }
    if (validate)
        ValidateCodeName(name, true);
    Place(ssCodeName, CodeNameRecord(name));
}

void TSheet::SetBackgroundPicture(std::unique_ptr<TBaseRecord> record) {
    FSlots[ssBackgroundPicture]->ClearRecords();
    if (record)
        Place(ssBackgroundPicture, std::move(record));
}

TExcelColor TSheet::GetTabColor() const {
    const auto *record = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssSheetExt));
    if (!record)
        return TExcelColor::Automatic();
    return TabColorOfSheetExt(*record).value_or(TExcelColor::Automatic());
}

void TSheet::SetTabColor(const TExcelColor &color, const IFormatsWorkbook &workbook) {
    if (color.IsAutomatic()) {
        FSlots[ssSheetExt]->ClearRecords();
        return;
    }
    // Readers that know only the palette index get the nearest palette colour, of a theme colour
    // too.
    const bool indexed = color.ColorType == ctIndexed;
    std::uint32_t index = SheetExtAutomaticIndex;
    if (indexed)
        index = static_cast<std::uint32_t>(std::clamp<int>(static_cast<int>(color.Value) + 7, 8, 63));
    else if (color.ColorType == ctRGB || color.ColorType == ctTheme)
        index = static_cast<std::uint32_t>(ExcelColorToPaletteIndex(color, &workbook) + 8);
    TCfWriter w;
    w.U16(SheetExtRecordId);
    for (int i = 0; i < 10; ++i)
        w.U8(0);
    w.U32(indexed ? SheetExtShortSize : SheetExtFullSize);
    w.U32(index);
    if (!indexed) {
        // The options of the long form are kept; a new one has its conditional formats calculated.
        std::uint32_t options = SheetExtCondFmtCalc;
        const auto *old = dynamic_cast<const TxBaseRecord *>(SingleRecord(ssSheetExt));
        if (old && old->DataLength() >= SheetExtFullSize)
            options = old->UInt32At(SheetExtOptionsAt);
        w.U32((options & ~0x7Fu) | index);
        WriteCfColor(color, w);
    }
    Place(ssSheetExt, std::make_unique<TxBaseRecord>(SheetExtRecordId, std::move(w.Data)));
}

bool TSheet::HasExternalReferences() {
    if (FDrawing && FDrawing->HasExternalRefs())
        return true;
    // A chart read from a package keeps its references as formulas, not as BRAI records.
    bool outside = false;
    ForEachXlsxChartSpace(
        [&](TXlsxChartSpace &chart) { outside = outside || chart.HasExternRefs(Globals->Adjust()->References()); });
    if (outside)
        return true;
    const TMiscRecordList &chart = *FSlots[ssChartDef];
    for (int i = 0; i < chart.Count(); ++i) {
        const auto *record = dynamic_cast<const TxBaseRecord *>(chart[i]);
        if (record && record->Id == BraiRecordId && SeriesFormulaRefersOutside(*record, Globals->References))
            return true;
    }
    return false;
}

// Merged cells

TXlsCellRange TSheet::GetMergedBounds(int row, int col) const {
    // The list's search tree is a cache it rebuilds on demand.
    return const_cast<TMergedCellList &>(MergedCells).CellMergedBounds(row, col);
}

void TSheet::MergeCells(int row1, int col1, int row2, int col2) {
    MergedCells.MergeCells(std::min(row1, row2), std::min(col1, col2), true, std::max(col1, col2),
                           std::max(row1, row2));
}

void TSheet::UnmergeInRange(int row1, int col1, int row2, int col2, bool inside) {
    MergedCells.UnmergeAllInRange(std::min(row1, row2), std::min(col1, col2), inside, std::max(col1, col2),
                                  std::max(row1, row2));
}

void TSheet::UnmergeCells(int row1, int col1, int row2, int col2) {
    MergedCells.UnmergeExact(std::min(row1, row2), std::min(col1, col2), std::max(col1, col2), std::max(row1, row2));
}

} // namespace sheet
