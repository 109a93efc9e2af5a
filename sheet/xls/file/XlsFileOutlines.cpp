// Outline grouping of the active sheet's rows and columns: levels, the summary side, which rows or
// columns are the nodes of a group, and collapsing a sheet to a level or one node's group and
// expanding it again (collapsed sub-groups stay hidden). Rows and columns share one walk over an
// axis; both keep their level, hidden and collapsed flags in their records.
#include "sheet/xls/file/XlsFile.h"

#include <algorithm>

#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/xls/sheetdata/RowRecord.h"
#include "sheet/xls/workbook/Workbook.h"

namespace sheet {

namespace {

// Reads and sets outline levels and shows or hides grouped rows and columns. TOutlineAxis has the
// group logic once, in 1-based indexes, and TRowAxis and TColAxis tie it to the sheet's 0-based
// records. On which side of its detail a node lies depends on the WSBOOL flags, which are read
// again each time. The public methods require an active sheet, check their indexes and build a
// short-lived axis; those that collapse or expand then refresh the sheet's objects. An axis has no
// outline state of its own, so nothing has to be written back.
constexpr int WsBoolRecordId = 0x0081;
// WSBOOL flags; a sheet without the record has summaries below and right.
constexpr std::uint16_t WsBoolApplyStyles = 0x0020, WsBoolRowSumsBelow = 0x0040, WsBoolColSumsRight = 0x0080,
                        WsBoolDefault = 0x04C1;
constexpr int ColHiddenBit = 0x0001, ColCollapsedBit = 0x1000;

// A record shorter than two bytes counts as missing. The default 0x04C1 has 0x0040 and 0x0080 set
// and 0x0020 clear, so both summary flags read as on and the style flag as off.
std::uint16_t WsBoolFlags(const TSheet &sheet) {
    const auto *record = dynamic_cast<const TxBaseRecord *>(sheet.SingleRecord(ssWsBool));
    return record && record->DataLength() >= 2 ? record->UInt16At(0) : WsBoolDefault;
}

void SetWsBoolFlag(TSheet &sheet, std::uint16_t flag, bool on) {
    auto *record = dynamic_cast<TxBaseRecord *>(sheet.SingleRecord(ssWsBool));
    // A record is made even to clear a flag, since a missing one reads as the default with both
    // summary flags on. The bytes go in low one first, C1 then 04.
    if (!record || record->DataLength() < 2) {
        sheet.Place(ssWsBool,
                    std::make_unique<TxBaseRecord>(WsBoolRecordId, TBytes{WsBoolDefault & 0xFF, WsBoolDefault >> 8}));
        // The sheet owns the new record now, so the pointer is fetched again; the one from above
        // is null or belongs to the record that was too short.
        record = dynamic_cast<TxBaseRecord *>(sheet.SingleRecord(ssWsBool));
    }
    const std::uint16_t flags = record->UInt16At(0);
    // The other flags survive: clearing 0x0040 in 0x04C1 gives 0x0481.
    record->SetUInt16At(0, static_cast<std::uint16_t>(on ? flags | flag : flags & ~flag));
}

// Rows or columns of one sheet, 1-based, as the outline walk sees them.
class TOutlineAxis {
public:
    virtual ~TOutlineAxis() = default;
    virtual int Level(int i) const = 0;
    virtual bool Hidden(int i) const = 0;
    virtual bool Collapsed(int i) const = 0;
    // Writes both flags at once, so SetHidden and SetCollapsed pass the present value of the flag
    // they do not change.
    virtual void SetFlags(int i, bool hidden, bool collapsed) = 0;
    // The last used row (column).
    virtual int Last() const = 0;
    // Summaries below (right of) their detail: groups lie before their node.
    virtual bool SummaryAfter() const = 0;

    // A node is a row next to a deeper one. With summaries after, levels 0, 1, 1, 0 make row 4 a
    // node, as row 3 is deeper; with summaries before, levels 0, 0, 1, 1 make row 2 one.
    bool IsNode(int i) const {
        if (SummaryAfter())
            return i >= 3 && Level(i - 1) > Level(i);
        return i >= 2 && i + 1 <= Last() && Level(i + 1) > Level(i);
    }
    // Points from a node into its group, so backwards when the summary comes after the detail.
    int Step() const { return SummaryAfter() ? -1 : 1; }
    bool Inside(int i) const { return i >= 1 && i <= Last(); }
    void SetHidden(int i, bool hidden) {
        if (Hidden(i) != hidden)
            SetFlags(i, hidden, Collapsed(i));
    }
    void SetCollapsed(int i, bool collapsed) {
        if (Collapsed(i) != collapsed)
            SetFlags(i, Hidden(i), collapsed);
    }

    // Goes by the detail, not by the node's collapsed flag: one visible row in the group is enough
    // for false. The walk ends at the first row no deeper than the node.
    bool NodeCollapsed(int node) const {
        if (!IsNode(node))
            return false;
        const int level = Level(node);
        for (int i = node + Step(); Inside(i) && Level(i) > level; i += Step())
            if (!Hidden(i))
                return false;
        return true;
    }

    // One row (column) of a collapse to level; whether its hidden state changed.
    bool CollapseOne(int i, int level, int mode) {
        const int own = Level(i);
        if (own == 0)
            return false;
        const bool wasHidden = Hidden(i);
        const bool node = IsNode(i);
        // The given level is the first to be hidden: with 2, levels 2 to 7 go and 1 stays. Mode 1
        // marks the hidden nodes collapsed and mode 2 marks them open, which decides whether their
        // groups reappear when an outer node is expanded; other modes leave the mark alone.
        if (own >= level) {
            SetHidden(i, true);
            if (node && (mode == 1 || mode == 2))
                SetCollapsed(i, mode == 1);
        } else {
            SetHidden(i, false);
            // A node is marked collapsed only if its direct detail starts at the hidden level.
            // With level 3, a level 2 node is marked and a level 1 node is not; rows that are not
            // nodes lose the mark.
            SetCollapsed(i, node && own == level - 1);
        }
        // A change of the collapsed flag alone does not count.
        return wasHidden != Hidden(i);
    }

    int CollapseToLevel(int level, int mode, int first, int last) {
        // Levels run from 0 to 7, so 1 hides all grouped rows in the range and 8 shows them. A 0
        // is taken as 1.
        level = std::clamp(level, 1, 8);
        last = std::min(last, Last());
        int changed = 0;
        for (int i = first; i <= last; ++i)
            changed += CollapseOne(i, level, mode) ? 1 : 0;
        return changed;
    }

    void CollapseNode(int node, bool collapse) {
        if (!IsNode(node))
            return;
        const int level = Level(node);
        SetHidden(node, false);
        SetCollapsed(node, collapse);
        if (collapse) {
            // Nested nodes are hidden with the rest but keep their collapsed flags, which
            // ShowGroup reads later to bring back the groups as they were.
            for (int i = node + Step(); Inside(i) && Level(i) > level; i += Step())
                SetHidden(i, true);
            return;
        }
        ShowGroup(node + Step(), level, true);
    }

private:
    // The rows of a group deeper than level from i on, shown when visible; a deeper run is a nested
    // group under the row before it, shown only while that node is shown and not collapsed. The
    // first row after the group.
    int ShowGroup(int i, int level, bool visible) {
        while (Inside(i) && Level(i) > level) {
            if (Level(i) == level + 1) {
                SetHidden(i, !visible);
                i += Step();
                continue;
            }
            // The row passed just before is the nested node, and this walk has already updated its
            // hidden flag. With summaries after and levels 0, 2, 2, 1, 0 in rows 1 to 5, expanding
            // row 5 shows row 4, then enters rows 3 and 2 with row 4 as their node; they appear
            // unless row 4 is collapsed.
            const int node = i - Step();
            const bool open = visible && Inside(node) && !Hidden(node) && !Collapsed(node);
            i = ShowGroup(i, Level(node), open);
        }
        return i;
    }
};

class TRowAxis : public TOutlineAxis {
public:
    explicit TRowAxis(TSheet &sheet) : FSheet(sheet) {}
    int Level(int i) const override { return FSheet.GetRowOutlineLevel(i - 1); }
    bool Hidden(int i) const override { return FSheet.GetRowHidden(i - 1); }
    bool Collapsed(int i) const override { return FSheet.GetRowOptions(i - 1) & TRowRecord::Collapsed; }
    void SetFlags(int i, bool hidden, bool collapsed) override {
        // Of the old options the low byte is carried over, less the two flags that are set anew
        // below.
        int options = FSheet.GetRowOptions(i - 1) & 0xFF & ~(TRowRecord::Hidden | TRowRecord::Collapsed);
        FSheet.SetRowOptions(i - 1,
                             options | (hidden ? TRowRecord::Hidden : 0) | (collapsed ? TRowRecord::Collapsed : 0));
    }
    int Last() const override { return FSheet.Cells().RowCount(); }
    bool SummaryAfter() const override { return WsBoolFlags(FSheet) & WsBoolRowSumsBelow; }

private:
    // Borrowed: the sheet must outlive the axis.
    TSheet &FSheet;
};

class TColAxis : public TOutlineAxis {
public:
    explicit TColAxis(TSheet &sheet) : FSheet(sheet) {}
    int Level(int i) const override { return FSheet.GetColOutlineLevel(i - 1); }
    bool Hidden(int i) const override { return FSheet.GetColOptions(i - 1) & ColHiddenBit; }
    bool Collapsed(int i) const override { return FSheet.GetColOptions(i - 1) & ColCollapsedBit; }
    void SetFlags(int i, bool hidden, bool collapsed) override {
        const int options = FSheet.GetColOptions(i - 1) & ~(ColHiddenBit | ColCollapsedBit);
        FSheet.SetColOptions(i - 1, options | (hidden ? ColHiddenBit : 0) | (collapsed ? ColCollapsedBit : 0));
    }
    // Cells can lie to the right of the used columns, so each row's last cell is looked at too.
    // That relies on the row lists being in column order. Column() is 0-based, hence the + 1, and
    // the scan runs on each call.
    int Last() const override {
        int last = FSheet.Columns.UsedColCount();
        for (int row = 0; row < FSheet.Cells().RowCount(); ++row)
            if (const TCellAndRowRecordList *list = FSheet.Cells().CellRow(row); list && list->Count() > 0)
                last = std::max(last, list->ItemAt(list->Count() - 1).Column() + 1);
        return last;
    }
    bool SummaryAfter() const override { return WsBoolFlags(FSheet) & WsBoolColSumsRight; }

private:
    TSheet &FSheet;
};

} // namespace

bool TXlsFile::RowSummaryBelowDetail() {
    RequireActiveSheet();
    return WsBoolFlags(ActiveModel()) & WsBoolRowSumsBelow;
}

void TXlsFile::SetRowSummaryBelowDetail(bool value) {
    RequireActiveSheet();
    SetWsBoolFlag(ActiveModel(), WsBoolRowSumsBelow, value);
}

bool TXlsFile::ColSummaryRightOfDetail() {
    RequireActiveSheet();
    return WsBoolFlags(ActiveModel()) & WsBoolColSumsRight;
}

void TXlsFile::SetColSummaryRightOfDetail(bool value) {
    RequireActiveSheet();
    SetWsBoolFlag(ActiveModel(), WsBoolColSumsRight, value);
}

bool TXlsFile::ApplyOutlineStyles() {
    RequireActiveSheet();
    return WsBoolFlags(ActiveModel()) & WsBoolApplyStyles;
}

void TXlsFile::SetApplyOutlineStyles(bool value) {
    RequireActiveSheet();
    SetWsBoolFlag(ActiveModel(), WsBoolApplyStyles, value);
}

int TXlsFile::RowOutlineLevel(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return ActiveModel().GetRowOutlineLevel(row - 1);
}

void TXlsFile::StoreRowOutlineLevel(int firstRow, int lastRow, int level) {
    RequireActiveSheet();
    // Level and both ends are checked before the first write, so a bad argument changes no row. A
    // last row before the first writes nothing.
    EnsureInRange(level, 0, 7, zpOutlineLevel);
    CheckRowCol(firstRow, 1);
    CheckRowCol(lastRow, 1);
    TSheet &sheet = ActiveModel();
    for (int row = firstRow; row <= lastRow; ++row)
        sheet.SetRowOutlineLevel(row - 1, level);
}

int TXlsFile::ColOutlineLevel(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ActiveModel().GetColOutlineLevel(col - 1);
}

void TXlsFile::StoreColOutlineLevel(int firstCol, int lastCol, int level) {
    RequireActiveSheet();
    EnsureInRange(level, 0, 7, zpOutlineLevel);
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    // A reversed span such as 5 to 3 is dropped here instead of being passed on; otherwise the
    // whole span goes to the sheet in one call.
    if (lastCol >= firstCol)
        ActiveModel().SetColOutlineLevel(firstCol - 1, lastCol - 1, level);
}

int TXlsFile::CollapseRowOutlineToLevel(int level, int mode, int firstRow, int lastRow) {
    RequireActiveSheet();
    CheckRowCol(firstRow, 1);
    CheckRowCol(lastRow, 1);
    TRowAxis rows(ActiveModel());
    const int changed = rows.CollapseToLevel(level, mode, firstRow, lastRow);
    // Comes after the walk, when the hidden flags are final, and runs even if changed is 0.
    RefreshActiveSheetObjects();
    return changed;
}

int TXlsFile::CollapseColOutlineToLevel(int level, int mode, int firstCol, int lastCol) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    TColAxis cols(ActiveModel());
    const int changed = cols.CollapseToLevel(level, mode, firstCol, lastCol);
    RefreshActiveSheetObjects();
    return changed;
}

bool TXlsFile::RowIsOutlineNode(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return TRowAxis(ActiveModel()).IsNode(row);
}

bool TXlsFile::ColIsOutlineNode(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return TColAxis(ActiveModel()).IsNode(col);
}

bool TXlsFile::RowOutlineNodeCollapsed(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    // False both for an open node and for a row that is no node; RowIsOutlineNode tells the two
    // apart.
    return TRowAxis(ActiveModel()).NodeCollapsed(row);
}

bool TXlsFile::ColOutlineNodeCollapsed(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return TColAxis(ActiveModel()).NodeCollapsed(col);
}

void TXlsFile::CollapseRowOutlineNode(int row, bool collapse) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    // A row that is no node is left alone without an error, and the refresh still runs.
    TRowAxis(ActiveModel()).CollapseNode(row, collapse);
    RefreshActiveSheetObjects();
}

void TXlsFile::CollapseColOutlineNode(int col, bool collapse) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    // Whether the detail lies left or right follows the column summary flag, independent of the
    // one for rows.
    TColAxis(ActiveModel()).CollapseNode(col, collapse);
    RefreshActiveSheetObjects();
}

} // namespace sheet
