// Outline grouping of the active sheet's rows and columns: levels, which rows (columns) are the
// nodes of their groups by the summary side, collapsing the sheet to a level, and collapsing or
// expanding one node; the summary sides and automatic styles live in the sheet's WSBOOL flags.
#include "sheet/file/XlsFile.h"

#include <algorithm>
#include <functional>

#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

constexpr int RowCollapsedFlag = 0x10;
constexpr int ColCollapsedFlag = 0x1000;

// Rows or columns of one sheet, 1-based, as the outline walks see them.
struct TOutlineLine {
    std::function<int(int)> Level;
    std::function<bool(int)> Hidden;
    std::function<void(int, bool)> SetHidden;
    std::function<bool(int)> Collapsed;
    std::function<void(int, bool)> SetCollapsed;
    // The collapse rule for one line: hidden at or below level, else shown; node tells whether
    // the collapsed flag follows (mode 1 marks, 2 clears hidden nodes; shown nodes one level up
    // are marked).
    std::function<void(int, int, bool, int)> CollapseOne;
    int LastUsed = 0;
    bool SummaryAfter = true; // below (right of) the detail

    int Step() const { return SummaryAfter ? -1 : 1; }
    bool Inside(int i) const { return i >= 1 && i <= LastUsed; }

    bool IsNode(int i) const {
        if (SummaryAfter)
            return i >= 3 && Level(i - 1) > Level(i);
        return i >= 2 && Level(i + 1) > Level(i);
    }

    bool NodeCollapsed(int node) const {
        if (!IsNode(node))
            return false;
        const int level = Level(node);
        for (int i = node + Step(); Inside(i) && Level(i) > level; i += Step())
            if (!Hidden(i))
                return false;
        return true;
    }

    // The number of lines whose hidden state changed.
    int CollapseToLevel(int level, int mode, int first, int last) const {
        level = std::clamp(level, 1, 8);
        last = std::min(last, LastUsed);
        int changed = 0;
        for (int i = first; i <= last; ++i) {
            const bool hidden = Hidden(i);
            CollapseOne(i, level, IsNode(i), mode);
            changed += Hidden(i) != hidden;
        }
        return changed;
    }

    void CollapseNode(int node, bool collapse) const {
        if (!IsNode(node))
            return;
        const int level = Level(node);
        // The collapse rule leaves lines outside every group alone, but the node of a top group
        // still carries the mark that tells readers whether its group is shut.
        if (collapse) {
            CollapseOne(node, level + 1, true, 0);
            SetCollapsed(node, true);
            for (int i = node + Step(); Inside(i) && Level(i) > level; i += Step())
                CollapseOne(i, level + 1, IsNode(i), 0);
            return;
        }
        CollapseOne(node, level + 2, true, 0); // shown, and no longer marked collapsed
        SetCollapsed(node, false);
        Expand(node, level, true);
    }

    // Shows the lines deeper than level next to the node, walking away from it; a nested group's
    // lines are shown only while its node is shown and not collapsed. The first line after them.
    int Expand(int node, int level, bool shown) const {
        int i = node + Step();
        while (Inside(i) && Level(i) > level) {
            if (Level(i) == level + 1) {
                if (shown)
                    SetHidden(i, false);
                i += Step();
                continue;
            }
            // A deeper line starts a nested group whose node is the line before it in walking order.
            // Right after the node itself (levels may skip one) the deeper lines are its own detail.
            const int nested = i - Step();
            i = nested == node ? Expand(node, level + 1, shown)
                               : Expand(nested, Level(nested), shown && !Hidden(nested) && !Collapsed(nested));
        }
        return i;
    }
};

TOutlineLine RowLine(TSheet &sheet, int lastUsed) {
    TOutlineLine line;
    line.Level = [&sheet](int row) { return sheet.GetRowOutlineLevel(row - 1); };
    line.Hidden = [&sheet](int row) { return sheet.GetRowHidden(row - 1); };
    line.SetHidden = [&sheet](int row, bool hidden) { sheet.SetRowHidden(row - 1, hidden); };
    line.Collapsed = [&sheet](int row) { return (sheet.GetRowOptions(row - 1) & RowCollapsedFlag) != 0; };
    line.SetCollapsed = [&sheet](int row, bool collapsed) {
        // Row options read 256 above the record's flags, and 0 for a row without a record.
        const int stored = sheet.GetRowOptions(row - 1);
        const int flags = stored ? stored - 256 : 0;
        const int wanted = collapsed ? flags | RowCollapsedFlag : flags & ~RowCollapsedFlag;
        if (wanted != flags)
            sheet.SetRowOptions(row - 1, wanted);
    };
    line.CollapseOne = [&sheet](int row, int level, bool node, int mode) {
        sheet.CollapseRow(row - 1, level, node, mode);
    };
    line.LastUsed = lastUsed;
    line.SummaryAfter = (sheet.GetWsBoolFlags() & WsBoolSummaryBelow) != 0;
    return line;
}

TOutlineLine ColLine(TSheet &sheet, int lastUsed) {
    TOutlineLine line;
    line.Level = [&sheet](int col) { return sheet.GetColOutlineLevel(col - 1); };
    line.Hidden = [&sheet](int col) { return sheet.GetColHidden(col - 1); };
    line.SetHidden = [&sheet](int col, bool hidden) { sheet.SetColHidden(col - 1, hidden); };
    line.Collapsed = [&sheet](int col) { return (sheet.GetColOptions(col - 1) & ColCollapsedFlag) != 0; };
    line.SetCollapsed = [&sheet](int col, bool collapsed) {
        const int options = sheet.GetColOptions(col - 1);
        const int wanted = collapsed ? options | ColCollapsedFlag : options & ~ColCollapsedFlag;
        if (wanted != options)
            sheet.SetColOptions(col - 1, wanted);
    };
    line.CollapseOne = [&sheet](int col, int level, bool node, int mode) {
        sheet.CollapseCol(col - 1, level, node, mode);
    };
    line.LastUsed = lastUsed;
    line.SummaryAfter = (sheet.GetWsBoolFlags() & WsBoolSummaryRight) != 0;
    return line;
}

} // namespace

bool TXlsFile::RowSummaryBelowDetail() {
    RequireActiveSheet();
    return (ActiveModel().GetWsBoolFlags() & WsBoolSummaryBelow) != 0;
}

void TXlsFile::SetRowSummaryBelowDetail(bool value) {
    RequireActiveSheet();
    ActiveModel().SetWsBoolFlag(WsBoolSummaryBelow, value);
}

bool TXlsFile::ColSummaryRightOfDetail() {
    RequireActiveSheet();
    return (ActiveModel().GetWsBoolFlags() & WsBoolSummaryRight) != 0;
}

void TXlsFile::SetColSummaryRightOfDetail(bool value) {
    RequireActiveSheet();
    ActiveModel().SetWsBoolFlag(WsBoolSummaryRight, value);
}

bool TXlsFile::ApplyOutlineStyles() {
    RequireActiveSheet();
    return (ActiveModel().GetWsBoolFlags() & WsBoolApplyStyles) != 0;
}

void TXlsFile::SetApplyOutlineStyles(bool value) {
    RequireActiveSheet();
    ActiveModel().SetWsBoolFlag(WsBoolApplyStyles, value);
}

int TXlsFile::RowOutlineLevel(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return ActiveModel().GetRowOutlineLevel(row - 1);
}

void TXlsFile::StoreRowOutlineLevel(int firstRow, int lastRow, int level) {
    RequireActiveSheet();
    CheckRowCol(firstRow, 1);
    CheckRowCol(lastRow, 1);
    EnsureInRange(level, 0, 7, zpOutlineLevel);
    for (int row = firstRow; row <= lastRow; ++row)
        ActiveModel().SetRowOutlineLevel(row - 1, level);
}

int TXlsFile::ColOutlineLevel(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ActiveModel().GetColOutlineLevel(col - 1);
}

void TXlsFile::StoreColOutlineLevel(int firstCol, int lastCol, int level) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    EnsureInRange(level, 0, 7, zpOutlineLevel);
    if (lastCol >= firstCol)
        ActiveModel().SetColOutlineLevel(firstCol - 1, lastCol - 1, level);
}

int TXlsFile::CollapseRowOutlineToLevel(int level, int mode, int firstRow, int lastRow) {
    RequireActiveSheet();
    CheckRowCol(firstRow, 1);
    CheckRowCol(lastRow, 1);
    Changed();
    return RowLine(ActiveModel(), RowCount()).CollapseToLevel(level, mode, firstRow, lastRow);
}

int TXlsFile::CollapseColOutlineToLevel(int level, int mode, int firstCol, int lastCol) {
    RequireActiveSheet();
    CheckRowCol(1, firstCol);
    CheckRowCol(1, lastCol);
    Changed();
    return ColLine(ActiveModel(), ColCountWithFormats()).CollapseToLevel(level, mode, firstCol, lastCol);
}

bool TXlsFile::RowIsOutlineNode(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return RowLine(ActiveModel(), RowCount()).IsNode(row);
}

bool TXlsFile::ColIsOutlineNode(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ColLine(ActiveModel(), ColCountWithFormats()).IsNode(col);
}

bool TXlsFile::RowOutlineNodeCollapsed(int row) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    return RowLine(ActiveModel(), RowCount()).NodeCollapsed(row);
}

bool TXlsFile::ColOutlineNodeCollapsed(int col) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    return ColLine(ActiveModel(), ColCountWithFormats()).NodeCollapsed(col);
}

void TXlsFile::CollapseRowOutlineNode(int row, bool collapse) {
    RequireActiveSheet();
    CheckRowCol(row, 1);
    Changed();
    RowLine(ActiveModel(), RowCount()).CollapseNode(row, collapse);
}

void TXlsFile::CollapseColOutlineNode(int col, bool collapse) {
    RequireActiveSheet();
    CheckRowCol(1, col);
    Changed();
    ColLine(ActiveModel(), ColCountWithFormats()).CollapseNode(col, collapse);
}

// The summary sides and automatic styles as the sheet's WSBOOL bits.
int TXlsFile::ActiveSheetOutlineSettings() {
    RequireActiveSheet();
    return ActiveModel().GetWsBoolFlags() & (WsBoolApplyStyles | WsBoolSummaryBelow | WsBoolSummaryRight);
}

} // namespace sheet
