// Where drawing objects sit on a sheet: client anchors (two cell corners with offsets in 1/1024 of
// a column and 1/255 of a row, 1-based rows and columns) and child anchors (fractions of a group's
// rectangle), built from cells or from pixel positions and turned back into pixel rectangles.
#pragma once

#include <string>

#include "sheet/model/shapes/SheetMetrics.h"
#include "sheet/model/values/DrawingColor.h"

namespace sheet {

struct TChildAnchor {
    bool Set = false;
    double Dx1 = 0, Dy1 = 0, Dx2 = 0, Dy2 = 0;

    static TChildAnchor Clear() { return {}; }
    static TChildAnchor Create(double dx1, double dy1, double dx2, double dy2) { return {true, dx1, dy1, dx2, dy2}; }
    bool IsNull() const { return !Set; }
    bool HasValue() const { return Set; }
    bool operator==(const TChildAnchor &o) const {
        return Set == o.Set && Dx1 == o.Dx1 && Dy1 == o.Dy1 && Dx2 == o.Dx2 && Dy2 == o.Dy2;
    }
};

// 0 moves and sizes with the cells, 2 moves but keeps its size, 3 neither; 1 is kept as given.
enum TZvAnchorType : int { atMoveAndResize = 0, atMoveDontResize = 2, atDontMoveDontResize = 3 };
enum TCellAnchorType : int { caAbsolute = 0, caOneCell = 1, caTwoCell = 2 };

struct TPixelBounds {
    double Top = 0, Left = 0, Height = 0, Width = 0;
};

class TClientAnchor {
public:
    bool ChartAnchor = false;
    int AnchorType = atMoveAndResize;
    int Col1 = 0, Row1 = 0, Col2 = 0, Row2 = 0;
    int CellAnchorType = caTwoCell;
    TChildAnchor Child;

    TClientAnchor() { Init(); }
    void Init();
    static TClientAnchor Null();
    bool IsNull() const { return !FSet; }
    bool HasValue() const { return FSet; }

    static TClientAnchor Create(int anchorType, int row1, int dy1, int col1, int dx1, int row2, int dy2, int col2,
                                int dx2);
    // Core error 3 or 4 for corners outside the sheet, unless it is a chart anchor.
    static TClientAnchor CreateFull(bool chartAnchor, int anchorType, int row1, int dy1, int col1, int dx1, int row2,
                                    int dy2, int col2, int dx2);
    // Core error 2 without measures.
    static TClientAnchor CreateFromSize(int anchorType, int row1, double dy1Px, int col1, double dx1Px, double heightPx,
                                        double widthPx, IRowColSize *measures);
    static TClientAnchor CreateFromCorners(int anchorType, int row1, double dy1Px, int col1, double dx1Px, int row2,
                                           double dy2Px, int col2, double dx2Px, IRowColSize *measures, bool normalize);

    // Offsets clamp to 0..1024 across a column and 0..255 down a row.
    int Dx1() const { return ClampX(FDx1); }
    int Dy1() const { return ClampY(FDy1); }
    int Dx2() const { return ClampX(FDx2); }
    int Dy2() const { return ClampY(FDy2); }
    void SetDx1(int v) { FDx1 = ClampX(v); }
    void SetDy1(int v) { FDy1 = ClampY(v); }
    void SetDx2(int v) { FDx2 = ClampX(v); }
    void SetDy2(int v) { FDy2 = ClampY(v); }

    TClientAnchor Copy() const { return *this; }
    TClientAnchor ToOneBased() const { return Shifted(1); }
    TClientAnchor ToZeroBased() const { return Shifted(-1); }
    bool Equals(const TClientAnchor &o) const; // CellAnchorType is not compared
    bool Contains(const TClientAnchor &inner) const;

    TPixelBounds PixelBounds(IRowColSize &measures) const;
    void PixelSize(IRowColSize &measures, double &height, double &width) const;
    void DisplaySize(IRowColSize &measures, double &height, double &width) const;
    double HeightTwips(IRowColSize &measures) const;
    int Dx1Px(IRowColSize &measures) const;
    int Dy1Px(IRowColSize &measures) const;
    int Dx2Px(IRowColSize &measures) const;
    int Dy2Px(IRowColSize &measures) const;
    double Dx1Display(IRowColSize &measures) const;
    double Dy1Display(IRowColSize &measures) const;
    TUIRectangle ChildRect(const TUIRectangle &parent) const;
    static constexpr int EscherSize() { return 18; }

private:
    static int ClampX(int v) { return v < 0 ? 0 : (v > 1024 ? 1024 : v); }
    static int ClampY(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
    TClientAnchor Shifted(int by) const;

    int FDx1 = 0, FDy1 = 0, FDx2 = 0, FDy2 = 0;
    bool FSet = true;
};

} // namespace sheet
