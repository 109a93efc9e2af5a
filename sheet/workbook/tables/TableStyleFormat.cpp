/*
 * Lays a table style's differential formats over one cell's own format. ApplyTableStyleToCell
 * finds the style by name, works out which regions of the table the cell lies in and hands them to
 * TCellStyler::Apply, from the most general to the most specific. That order is the precedence:
 * fills, borders, colours and underlines are tested against the cell's own format, not against the
 * result so far, so a later element can replace the border or colour of an earlier one.
 */
#include "sheet/workbook/tables/TableStyleFormat.h"

#include <algorithm>

#include "sheet/workbook/condfmt/DXFRecord.h"
#include "sheet/workbook/tables/BuiltinTableStyles.h"
#include "sheet/workbook/tables/XlsxTable.h"

namespace sheet {

namespace {

// Bit masks for Font.Style and StyleMask; bold and italic are handled as one group, strike-out as
// another.
constexpr std::uint16_t BoldItalic = 3, StrikeOut = 4;

// The sides of the cell that lie on the outer edge of the element's region, which need not be the
// table's edge. In a column stripe two columns wide, the first column has Left set and Right
// clear, the second the reverse.
struct TEdges {
    bool Top, Left, Bottom, Right;
};

class TCellStyler {
public:
    TCellStyler(const TXlsxTableStyleRecord &style, const TDXFRecordList &dxfs, const ITableStyleWorkbook &workbook,
                const TZvFormat &own, TZvFormat &result)
        : FStyle(style), FDxfs(dxfs), FWorkbook(workbook), FOwn(own), FResult(result) {}

    // Stripe sizes below 1 would make the bands empty; they count as 1.
    int StripeSize(int elementType) const {
        // An element the style lacks also counts as 1, so a style with only a first stripe still
        // leaves a bare row or column between its bands.
        const TXlsxTableStyleElementRecord *element = FStyle.Element(elementType);
        return element ? std::max(1, element->StripeSize) : 1;
    }

    void Apply(int elementType, const TEdges &edges) {
        const TXlsxTableStyleElementRecord *element = FStyle.Element(elementType);
        if (!element || element->DxfId < 0 || element->DxfId >= FDxfs.Count())
            return;
        const TDXFRecord &dxf = *FDxfs[element->DxfId];
        LayFill(dxf);
        if (dxf.ApplyBorders.FirstFlag)
            LayBorders(dxf, edges);
        if (dxf.ApplyFont.FirstFlag)
            LayFont(dxf);
    }

private:
    // The first change starts from the cell's own format.
    TZvFormat &Result() {
        // A null result means that nothing was laid yet, so this may be called only when there is
        // something to write; a call just to look would make the result non-null.
        if (FResult.IsNull())
            TZvFormat::DeepCopy(FOwn, FResult);
        return FResult;
    }

    void LayFill(const TDXFRecord &dxf) {
        // The cell's own fill wins over the style's, and a format whose pattern is none cannot
        // clear the fill of an earlier element.
        if (!dxf.HasFill() || dxf.Fill.Pattern <= psNone || FOwn.FillPattern.Pattern > psNone)
            return;
        dxf.ApplyFillTo(Result().FillPattern);
    }

    // The member pointer lets one test serve all four sides; a side with its own line style keeps
    // it.
    void LaySide(TZvOneBorder TZvBorders::*side, const TZvOneBorder &border) {
        if ((FOwn.Borders.*side).Style == bsNone)
            Result().Borders.*side = border;
    }

    void LayBorders(const TDXFRecord &dxf, const TEdges &e) {
        // Within one call a side takes either the inner line or the outer one, depending on
        // whether it is on the region's edge. In the middle column of a three-column table, the
        // whole-table element gives Left and Right the inner vertical line; in the first column
        // only Right gets it.
        const TZvOutsideBorders *inner = dxf.OutsideBorders.get();
        if (inner && inner->HasVertical) {
            if (!e.Left)
                LaySide(&TZvBorders::Left, inner->Vertical);
            if (!e.Right)
                LaySide(&TZvBorders::Right, inner->Vertical);
        }
        if (inner && inner->HasHorizontal) {
            if (!e.Top)
                LaySide(&TZvBorders::Top, inner->Horizontal);
            if (!e.Bottom)
                LaySide(&TZvBorders::Bottom, inner->Horizontal);
        }
        const TZvApplyBorders &given = dxf.ApplyBorders;
        if (e.Left && given.Left)
            LaySide(&TZvBorders::Left, dxf.Borders.Left);
        if (e.Top && given.Top)
            LaySide(&TZvBorders::Top, dxf.Borders.Top);
        if (e.Right && given.Right)
            LaySide(&TZvBorders::Right, dxf.Borders.Right);
        if (e.Bottom && given.Bottom)
            LaySide(&TZvBorders::Bottom, dxf.Borders.Bottom);
    }

    // Styles are only added, never taken away.
    void AddStyles(std::uint16_t bits) {
        // Zero bits must not reach Result(), or an unchanged cell would come back non-null.
        if (bits != 0)
            Result().Font.Style |= bits;
    }

    void LayFont(const TDXFRecord &dxf) {
        const TZvApplyFont &given = dxf.ApplyFont;
        if ((given.StyleMask & BoldItalic) != 0)
            AddStyles(dxf.Font.Style & BoldItalic);
        if ((given.StyleMask & StrikeOut) != 0)
            AddStyles(dxf.Font.Style & StrikeOut);
        // A cell whose font colour equals the workbook's default counts as having no colour of its
        // own.
        if (given.Color && FOwn.Font.Color == FWorkbook.DefaultFontColor())
            Result().Font.Color = dxf.Font.Color;
        if (given.Underline && FOwn.Font.Underline == 0)
            Result().Font.Underline = dxf.Font.Underline;
    }

    const TXlsxTableStyleRecord &FStyle;
    const TDXFRecordList &FDxfs;
    const ITableStyleWorkbook &FWorkbook;
    const TZvFormat &FOwn;
    TZvFormat &FResult;
};

} // namespace

void ApplyTableStyleToCell(const TXlsxTable &table, const ITableStyleWorkbook &workbook, int row, TZvFormat &result,
                           const TZvFormat &cellFormat, int col) {
    // Cleared before the early returns, so that each of them reports no change; cellFormat must
    // therefore be a different object from result.
    result.InitNull();
    const TTableStyleInfo *info = table.StyleInfo.get();
    if (!info || info->Name.empty())
        return;
    // The DxfId of an element is an index into the list that belongs to its style, so the style
    // and dxfs must stay a pair.
    const TXlsxTableStyleRecord *style = nullptr;
    const TDXFRecordList *dxfs = &workbook.DifferentialFormats();
    if (!workbook.TableStyles().TryGetByName(info->Name, style) && !TryGetBuiltinTableStyle(info->Name, style, dxfs))
        return;

    TCellStyler styler(*style, *dxfs, workbook, cellFormat, result);
    const int r1 = table.R1, r2 = table.R2, c1 = table.C1, c2 = table.C2;
    const bool header = table.IsHeaderRow(row), totals = table.IsTotalsRow(row), data = !header && !totals;
    // With R1 = 0, R2 = 9, one header row and one shown totals row, the data rows are 1 to 8,
    // lastHeader is 0 and firstTotals is 9. firstTotals is used only when totals is true, which
    // needs the totals row to be shown.
    const int firstData = r1 + table.HeaderRowCount, lastData = r2 - table.ShownTotalsRowCount();
    const int lastHeader = r1 + table.HeaderRowCount - 1, firstTotals = r2 - table.TotalsRowCount + 1;
    const bool firstCol = col == c1, lastCol = col == c2;

    styler.Apply(tsWholeTable, {row == r1, firstCol, row == r2, lastCol});
    if (info->ShowColumnStripes && data) {
        const int s1 = styler.StripeSize(tsFirstColumnStripe), s2 = styler.StripeSize(tsSecondColumnStripe);
        // With stripe sizes 2 and 1 the pattern repeats every 3 columns: offsets 0 and 1 are in
        // the first stripe, 2 in the second, 3 in the first again.
        const int p = (col - c1) % (s1 + s2);
        if (p < s1)
            styler.Apply(tsFirstColumnStripe, {row == firstData, p == 0, row == lastData, p == s1 - 1});
        else
            styler.Apply(tsSecondColumnStripe, {row == firstData, p == s1, row == lastData, p == s1 + s2 - 1});
    }
    // Laid after the column stripes, so row stripes win where both set the same thing. Counting
    // starts at the first data row, so the header does not shift the bands.
    if (info->ShowRowStripes && data) {
        const int s1 = styler.StripeSize(tsFirstRowStripe), s2 = styler.StripeSize(tsSecondRowStripe);
        const int p = (row - firstData) % (s1 + s2);
        if (p < s1)
            styler.Apply(tsFirstRowStripe, {p == 0, firstCol, p == s1 - 1, lastCol});
        else
            styler.Apply(tsSecondRowStripe, {p == s1, firstCol, p == s1 + s2 - 1, lastCol});
    }
    // The last column goes before the first, so in a one-column table the first column's format
    // wins.
    if (info->ShowLastColumn && lastCol)
        styler.Apply(tsLastColumn, {row == r1, true, row == r2, true});
    if (info->ShowFirstColumn && firstCol)
        styler.Apply(tsFirstColumn, {row == r1, true, row == r2, true});
    if (header)
        styler.Apply(tsHeaderRow, {row == r1, firstCol, row == lastHeader, lastCol});
    if (totals)
        styler.Apply(tsTotalRow, {row == firstTotals, firstCol, row == r2, lastCol});
    // Corner cells come last, over both their row and their column, and need the matching column
    // option as well.
    if (header && firstCol && info->ShowFirstColumn)
        styler.Apply(tsFirstHeaderCell, {row == r1, true, row == lastHeader, true});
    if (header && lastCol && info->ShowLastColumn)
        styler.Apply(tsLastHeaderCell, {row == r1, true, row == lastHeader, true});
    if (totals && firstCol && info->ShowFirstColumn)
        styler.Apply(tsFirstTotalCell, {row == firstTotals, true, row == r2, true});
    if (totals && lastCol && info->ShowLastColumn)
        styler.Apply(tsLastTotalCell, {row == firstTotals, true, row == r2, true});
}

} // namespace sheet
