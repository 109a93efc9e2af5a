// TBigBitmapCanvas: the drawing surface of a TBigBitmap. Every call is carried out on all
// strips in picture coordinates (each strip sees the picture shifted up by its top row), with
// the big canvas's pen, brush, font, copy mode and clipping region.
#pragma once

#include "platform/ui/Canvas.h"

#include <QRegion>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>

class TBigBitmap;
class TBitmap;

class TBigBitmapCanvas {
public:
    explicit TBigBitmapCanvas(TBigBitmap *owner) : FBigBitmap(owner) {}

    TBrush Brush;
    TFont Font;
    TPen Pen;
    unsigned TextFlags = 0;
    TCopyMode CopyMode = cmSrcCopy; // 13369376
    // Smooth stretching when copying rectangles is halftone (4); colour-on-colour (3) keeps pixels.
    int CopyRectMode = 3;
    TPoint PenPos;

    const QRegion *ClipRgn() const { return FHasClip ? &FClipRgn : nullptr; }
    void SetClipRgn(const QRegion *region);

    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // Draws the source part with pixels of the colour replaced by the brush.
    void BrushCopy(const TRect &dest, const TBitmap &bitmap, const TRect &source, TColor color);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void CopyRect(const TRect &dest, TCanvas &source, const TRect &srcRect);
    // From another big picture: the whole source mapped so that its srcRect lands on dest.
    void CopyRect(const TRect &dest, TBigBitmap &source, const TRect &srcRect);
    void Draw(int x, int y, const TBitmap &bitmap);
    void DrawFocusRect(const TRect &r);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const TRect &r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect &r);
    // Surface fill: the area of the colour at (x, y); border fill: up to the colour.
    enum TFillStyle { fsSurface, fsBorder };
    void FloodFill(int x, int y, TColor color, TFillStyle style);
    void FrameRect(const TRect &r);
    void LineTo(int x, int y);
    void MoveTo(int x, int y);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void PolyBezier(std::span<const TPoint> points);
    void PolyBezierTo(std::span<const TPoint> points);
    void Polygon(std::span<const TPoint> points);
    void Polygon(std::initializer_list<TPoint> points) { Polygon(std::span(points.begin(), points.size())); }
    void Polyline(std::span<const TPoint> points);
    void Polyline(std::initializer_list<TPoint> points) { Polyline(std::span(points.begin(), points.size())); }
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void StretchDraw(const TRect &r, const TBitmap &bitmap);
    void TextOut(int x, int y, const std::string &text);
    void TextRect(const TRect &r, int x, int y, const std::string &text);

    // -1 outside the picture; writes outside are ignored.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // Measured with the canvas's font; EInvalidOperation without strips.
    TSize TextExtent(const std::string &text);
    int TextHeight(const std::string &text) { return TextExtent(text).cy; }
    int TextWidth(const std::string &text) { return TextExtent(text).cx; }

private:
    // Runs the drawing on every strip's canvas set up in picture coordinates.
    void Apply(const std::function<void(TCanvas &)> &draw, bool smoothStretch = false);

    TBigBitmap *FBigBitmap;
    QRegion FClipRgn;
    bool FHasClip = false;
};
