// Client and child anchor arithmetic over the sheet measures.
#include "sheet/model/shapes/Anchors.h"

#include <cmath>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/FormatLimits.h"

namespace sheet {

namespace {

// Converts pixel positions and sizes into cell anchors and measures anchors back in pixels,
// display units or twips, with row and column sizes supplied by the caller. Normalize settles a
// corner in the cell that contains it, FindEnd walks forward from there to the opposite corner,
// and FindStartBackwards replaces the start when that walk leaves the sheet. SpanSize goes the
// other way, from two corners to a length. These two limits are the one-based last row and column.
constexpr int LastRow = MaxRowIndex + 1;
constexpr int LastCol = MaxColIndex + 1;

int RoundInt(double x) {
    return static_cast<int>(RoundDigits0(x));
}

struct TCorner {
    int Row, Col, RowOffset, ColOffset;
    double Oy, Ox; // capped pixel offsets
};

// Moves a corner to the cell its pixel offsets fall in and converts them to cell fractions. With
// columns of 64 pixels, column 2 at 100 becomes column 3 at 36, stored as 36 * 1024 / 64 = 576.
// Negative offsets walk back even without normalize; only the forward walk depends on it.
TCorner Normalize(IRowColSize &m, int r, int k, double oy, double ox, bool normalize) {
    // A NaN offset is treated as one pixel before the cell, so it lands at the end of the previous
    // cell, or at 0 in the first one.
    if (std::isnan(ox))
        ox = -1;
    if (std::isnan(oy))
        oy = -1;
    if (normalize || ox < 0 || oy < 0) {
        if (normalize)
            while (ColWidthPx(m, k) < ox && k <= LastCol + 1) {
                ox -= ColWidthPx(m, k);
                ++k;
            }
        while (k > 1 && ox < 0) {
            --k;
            ox += ColWidthPx(m, k);
        }
        if (normalize)
            while (RowHeightPx(m, r) < oy && r <= LastRow + 1) {
                oy -= RowHeightPx(m, r);
                ++r;
            }
        while (r > 1 && oy < 0) {
            --r;
            oy += RowHeightPx(m, r);
        }
    }
    // Still negative here means the position lies before the first cell, so it is pinned to the
    // sheet's edge.
    if (r <= 0 || oy < 0) {
        r = 1;
        oy = 0;
    }
    if (k <= 0 || ox < 0) {
        k = 1;
        ox = 0;
    }
    double cw = ColWidthPx(m, k), rh = RowHeightPx(m, r);
    // Without normalize an offset may exceed its cell; capping it keeps the fraction within 255 or
    // 1024. A hidden cell of size 0 gets fraction 0 instead of a division by zero.
    ox = std::min(ox, cw);
    oy = std::min(oy, rh);
    return {r, k, rh == 0 ? 0 : RoundInt(oy * 255 / rh), cw == 0 ? 0 : RoundInt(ox * 1024 / cw), oy, ox};
}

// The row (or column) in which a length that starts at `start` with `offset` ends, and its offset.
template <class F>
void FindEnd(F measure, int last, int units, int start, double offset, double length, int &end, int &endOffset) {
    int r = start;
    // Length covered from the start point to the end of cell r. With cells of 20, offset 5 and
    // length 30, it goes from 15 to 35 in the next cell; 5 of that cell is unused, so the end
    // offset is 15 / 20 of the units. A length that ends exactly on a border stays in the earlier
    // cell, at its full offset.
    double covered = measure(r) - offset;
    while (length > covered && r <= last + 1) {
        ++r;
        covered += measure(r);
    }
    double size = measure(r);
    end = r;
    endOffset = size == 0 ? 0 : RoundInt((size - (covered - length)) / size * units);
}

// Walking back from the last row (or column) until the length is used up.
template <class F> void FindStartBackwards(F measure, int last, int units, double length, int &start, int &offset) {
    int r = last;
    double rest = length;
    // An overshoot leaves rest negative, and that surplus is the offset into the start cell. With
    // columns of 64 and length 160, rest runs 96, 32, -32, so the start is two columns before the
    // last, at 32 * 1024 / 64 = 512. A length greater than the whole sheet starts at cell 1,
    // offset 0.
    while (r > 0 && rest > 0) {
        rest -= measure(r);
        --r;
    }
    start = r + 1;
    double size = measure(start);
    offset = rest > 0 || size == 0 ? 0 : RoundInt(-rest * units / size);
}

// Adds the cells strictly between, the part of the first after its offset and the part of the
// second before its offset. Within one cell the tail is subtracted instead: size 20 with offsets
// 51 and 204 of 255 gives 16 - 4 = 12. A second cell before the first gives 0.
template <class F> double SpanSize(F measure, int first, int firstOffset, int second, int secondOffset, double units) {
    if (second < first)
        return 0;
    double total = 0;
    for (int r = first + 1; r < second; ++r)
        total += measure(r);
    total += measure(first) * (units - firstOffset) / units;
    if (second != first)
        total += measure(second) * secondOffset / units;
    else
        total -= measure(second) * (units - secondOffset) / units;
    return total;
}

} // namespace

// A fresh anchor counts as set although its corners are 0; only Null clears FSet.
void TClientAnchor::Init() {
    ChartAnchor = false;
    AnchorType = 0;
    Col1 = Row1 = Col2 = Row2 = 0;
    FDx1 = FDy1 = FDx2 = FDy2 = 0;
    FSet = true;
    CellAnchorType = caTwoCell;
    Child = TChildAnchor::Clear();
}

TClientAnchor TClientAnchor::Null() {
    TClientAnchor a;
    a.FSet = false;
    a.Row1 = a.Col1 = a.Row2 = a.Col2 = -1;
    return a;
}

TClientAnchor TClientAnchor::Create(int anchorType, int row1, int dy1, int col1, int dx1, int row2, int dy2, int col2,
                                    int dx2) {
    return CreateFull(false, anchorType, row1, dy1, col1, dx1, row2, dy2, col2, dx2);
}

TClientAnchor TClientAnchor::CreateFull(bool chartAnchor, int anchorType, int row1, int dy1, int col1, int dx1,
                                        int row2, int dy2, int col2, int dx2) {
    TClientAnchor a;
    // Index 0 passes as well as the one-based range, so zero-based anchors can be built too. Chart
    // anchors skip the check altogether.
    if (!chartAnchor) {
        for (int row : {row1, row2})
            if (row < 0 || row > LastRow)
                RaiseCoreError(3, {row});
        for (int col : {col1, col2})
            if (col < 0 || col > LastCol)
                RaiseCoreError(4, {col});
    }
    a.ChartAnchor = chartAnchor;
    a.AnchorType = anchorType;
    a.Row1 = row1;
    a.Col1 = col1;
    a.Row2 = row2;
    a.Col2 = col2;
    a.SetDy1(dy1);
    a.SetDx1(dx1);
    a.SetDy2(dy2);
    a.SetDx2(dx2);
    return a;
}

TClientAnchor TClientAnchor::CreateFromSize(int anchorType, int row1, double dy1Px, int col1, double dx1Px,
                                            double heightPx, double widthPx, IRowColSize *measures) {
    TClientAnchor a;
    a.AnchorType = anchorType;
    if (!measures)
        RaiseCoreError(2);
    IRowColSize &m = *measures;
    auto rh = [&](int r) { return RowHeightPx(m, r); };
    auto cw = [&](int k) { return ColWidthPx(m, k); };
    // The walk to the end starts from the capped pixel offsets of this corner, not from the
    // rounded fractions, so rounding of the start does not shift the end.
    TCorner first = Normalize(m, row1, col1, dy1Px, dx1Px, true);
    a.Row1 = first.Row;
    a.Col1 = first.Col;
    a.FDy1 = first.RowOffset;
    a.FDx1 = first.ColOffset;
    int end, offset;
    FindEnd(rh, LastRow, 255, a.Row1, first.Oy, heightPx, end, offset);
    a.Row2 = end;
    a.SetDy2(offset);
    FindEnd(cw, LastCol, 1024, a.Col1, first.Ox, widthPx, end, offset);
    a.Col2 = end;
    a.SetDx2(offset);
    // An object that runs off the sheet is pinned just inside the end of the last row, and its
    // start is worked out again from there, so it moves up and keeps its height. Columns do the
    // same below.
    if (a.Row2 > LastRow) {
        a.Row2 = LastRow;
        a.FDy2 = 254;
        FindStartBackwards(rh, LastRow, 255, heightPx, a.Row1, offset);
        a.SetDy1(offset);
    }
    if (a.Col2 > LastCol) {
        a.Col2 = LastCol;
        a.FDx2 = 1023;
        FindStartBackwards(cw, LastCol, 1024, widthPx, a.Col1, offset);
        a.SetDx1(offset);
    }
    a.Row1 = std::max(a.Row1, 1);
    a.Col1 = std::max(a.Col1, 1);
    return a;
}

TClientAnchor TClientAnchor::CreateFromCorners(int anchorType, int row1, double dy1Px, int col1, double dx1Px, int row2,
                                               double dy2Px, int col2, double dx2Px, IRowColSize *measures,
                                               bool normalize) {
    TClientAnchor a;
    a.AnchorType = anchorType;
    if (!measures)
        RaiseCoreError(2);
    // Each corner is settled on its own. A second corner beyond the sheet is pulled back to the
    // last cell without moving the first, so here the object shrinks, unlike in CreateFromSize.
    TCorner first = Normalize(*measures, row1, col1, dy1Px, dx1Px, normalize);
    TCorner second = Normalize(*measures, row2, col2, dy2Px, dx2Px, normalize);
    a.Row1 = std::max(first.Row, 1);
    a.Col1 = std::max(first.Col, 1);
    a.SetDy1(first.RowOffset);
    a.SetDx1(first.ColOffset);
    a.Row2 = second.Row;
    a.Col2 = second.Col;
    a.SetDy2(second.RowOffset);
    a.SetDx2(second.ColOffset);
    if (a.Row2 > LastRow) {
        a.Row2 = LastRow;
        a.FDy2 = 254;
    }
    if (a.Col2 > LastCol) {
        a.Col2 = LastCol;
        a.FDx2 = 1023;
    }
    return a;
}

// Offsets are fractions of a cell and do not depend on the index base, so only the indexes move. A
// null anchor stays null, as FSet is copied.
TClientAnchor TClientAnchor::Shifted(int by) const {
    TClientAnchor a = *this;
    a.Row1 += by;
    a.Col1 += by;
    a.Row2 += by;
    a.Col2 += by;
    return a;
}

bool TClientAnchor::Equals(const TClientAnchor &o) const {
    return FSet == o.FSet && ChartAnchor == o.ChartAnchor && AnchorType == o.AnchorType && Col1 == o.Col1 &&
           FDx1 == o.FDx1 && Row1 == o.Row1 && FDy1 == o.FDy1 && Col2 == o.Col2 && FDx2 == o.FDx2 && Row2 == o.Row2 &&
           FDy2 == o.FDy2 && Child == o.Child;
}

// Offsets are compared only where both corners lie in the same row or column; elsewhere the
// indexes decide. Shared edges count as inside, so an anchor contains itself.
bool TClientAnchor::Contains(const TClientAnchor &inner) const {
    if (inner.Row1 < Row1 || inner.Col1 < Col1 || inner.Row2 > Row2 || inner.Col2 > Col2)
        return false;
    if (inner.Row1 == Row1 && inner.Dy1() < Dy1())
        return false;
    if (inner.Row2 == Row2 && inner.Dy2() > Dy2())
        return false;
    if (inner.Col1 == Col1 && inner.Dx1() < Dx1())
        return false;
    if (inner.Col2 == Col2 && inner.Dx2() > Dx2())
        return false;
    return true;
}

// Adds up all cells before the corner, starting at index 1, so the anchor must be one-based. With
// rows of 20, Row1 3 and Dy1 51 give 40 + 51 * 20 / 255 = 44.
TPixelBounds TClientAnchor::PixelBounds(IRowColSize &m) const {
    TPixelBounds b;
    for (int r = 1; r < Row1; ++r)
        b.Top += RowHeightPx(m, r);
    b.Top += Dy1() * RowHeightPx(m, Row1) / 255;
    for (int k = 1; k < Col1; ++k)
        b.Left += ColWidthPx(m, k);
    b.Left += Dx1() * ColWidthPx(m, Col1) / 1024;
    PixelSize(m, b.Height, b.Width);
    return b;
}

void TClientAnchor::PixelSize(IRowColSize &m, double &height, double &width) const {
    height = SpanSize([&](int r) { return RowHeightPx(m, r); }, Row1, Dy1(), Row2, Dy2(), 255);
    width = SpanSize([&](int k) { return ColWidthPx(m, k); }, Col1, Dx1(), Col2, Dx2(), 1024);
}

// Coinciding corners give exactly 0 without asking for any measure.
void TClientAnchor::DisplaySize(IRowColSize &m, double &height, double &width) const {
    height = Row1 == Row2 && Dy1() == Dy2()
                 ? 0
                 : SpanSize([&](int r) { return RowHeightDisplay(m, r); }, Row1, Dy1(), Row2, Dy2(), 255);
    width = Col1 == Col2 && Dx1() == Dx2()
                ? 0
                : SpanSize([&](int k) { return ColWidthDisplay(m, k); }, Col1, Dx1(), Col2, Dx2(), 1024);
}

double TClientAnchor::HeightTwips(IRowColSize &m) const {
    return SpanSize([&](int r) { return RowHeightTwips(m, r); }, Row1, Dy1(), Row2, Dy2(), 255);
}

// Turns the stored fraction back into whole pixels of the current column width, so the result
// follows a later change of width.
int TClientAnchor::Dx1Px(IRowColSize &m) const {
    return RoundInt(Dx1() * ColWidthPx(m, Col1) / 1024);
}
int TClientAnchor::Dy1Px(IRowColSize &m) const {
    return RoundInt(Dy1() * RowHeightPx(m, Row1) / 255);
}
int TClientAnchor::Dx2Px(IRowColSize &m) const {
    return RoundInt(Dx2() * ColWidthPx(m, Col2) / 1024);
}
int TClientAnchor::Dy2Px(IRowColSize &m) const {
    return RoundInt(Dy2() * RowHeightPx(m, Row2) / 255);
}
double TClientAnchor::Dx1Display(IRowColSize &m) const {
    return Dx1() * ColWidthDisplay(m, Col1) / 1024;
}
double TClientAnchor::Dy1Display(IRowColSize &m) const {
    return Dy1() * RowHeightDisplay(m, Row1) / 255;
}

TUIRectangle TClientAnchor::ChildRect(const TUIRectangle &parent) const {
    if (Child.IsNull())
        return parent;
    return TUIRectangle::Create(parent.X + parent.Width * Child.Dx1, parent.Y + parent.Height * Child.Dy1,
                                parent.Width * (Child.Dx2 - Child.Dx1), parent.Height * (Child.Dy2 - Child.Dy1));
}

} // namespace sheet
