// CPolySplinegon and CPolySpline: a closed curve of cubic Bezier segments (anchor, two control
// points, next anchor, ...) and the same curve drawn open. They keep the picture base's looks,
// states and level but fill and stroke the curve itself; an open spline bound to a level
// shows that share of the flattened curve's length.
#pragma once

#include "web/viewer/model/shapes/CPicture.h"

#include <QPainterPath>

class CPolySplinegon : public CPicture {
public:
    static const CRuntimeClass classCPolySplinegon;
    static constexpr int InitialCapacity = 48;

    CPolySplinegon();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCPolySplinegon; }
    // The picture base's fields, then the point count and the points.
    void Serialize(CScreenArchive &ar) override;
    bool IsOpenLine() override { return false; }
    // Outline modes as the picture base's, on the curve: 1 solid black for hit tests, 2 turned
    // by the matrix about (dx, dy), 3 moved by (dx, dy) in halftone, 4 turned and halftone; -1
    // with segments flattens in software and lists the chords as x << 16 | y.
    void DrawCurveOutline(TCanvas &dc, int mode, int dx, int dy, const std::array<double, 4> &matrix,
                          std::vector<uint32_t> *segments);
    void DrawForHitTest(TCanvas &dc, int x, int y, int flags) override;

    // The curve through the points: Bezier segments, or for an open spline cut by its level the
    // polyline through the trimmed points.
    QPainterPath TraceCurve(const TPoint *points, int count);
    // Flattens the curve through the points into the flat buffers and cuts it to the level;
    // answers the number of flat points to draw.
    int FlattenLine(const TPoint *points, int count);

    int32_t FSegmentCount = 0;
    std::vector<int> FFlatLengths;
    std::vector<TPoint> FFlatPoints; // pixels
    int32_t FFlatCount = 0;

protected:
    int PrepareLinePoints(const TPoint *points, int count) override;
    void DrawLine(const TLineLook &look, TCanvas &dc, const TPoint *points, int phase) override;
    void FillShape(TCanvas &dc, const TPoint *points, int count) override;
    QRegion FillRegion(const TPoint *points, int count) override;
    TColor MissingPictureColour() const override { return 0x808080; }
    bool AllGradientBands() const override { return true; }
    int UpdateTestMargin() const override { return 0; }
    bool BorrowsGroupLooks() const override { return false; }

private:
    // Styles 1 to 5: pens that trace the curve, several shades for a shaded line.
    void StrokeCurve(const TLineLook &look, TCanvas &dc, const QPainterPath &curve, int phase);
};

class CPolySpline : public TNeverFilled<CPolySplinegon> {
public:
    static const CRuntimeClass classCPolySpline;

    const CRuntimeClass *GetRuntimeClass() const override { return &classCPolySpline; }
    bool IsOpenLine() override { return true; }
};
