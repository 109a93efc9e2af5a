// TCanvas: the drawing surface of forms, charts, bitmaps and printed pages, over a QPainter
// on any paint device. Coordinates are logical units the caller's painter transform sets
// (pixels on screen, 0.1 mm on the printed page). On raster devices (bitmaps, widgets) without
// a scaling transform the shapes follow the Windows pixel rules: right and bottom edges
// exclusive, LineTo leaving out its last pixel, one-pixel pens without antialiasing. Recorded
// pictures, printers and scaled painters draw geometrically: a pen of width 1 is one logical
// unit, width 0 one device pixel, and rectangles span exactly their coordinates.
#pragma once

#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>

class QImage;
class QPaintDevice;
class QPainter;
class TBitmap;

enum TBkMode { bkTransparent = 1, bkOpaque = 2 };

// Raster operations of CopyRect and Draw, by their Windows values.
enum TCopyMode : unsigned {
    cmBlackness = 0x00000042,
    cmDstInvert = 0x00550009,
    cmMergePaint = 0x00BB0226,
    cmNotSrcCopy = 0x00330008,
    cmNotSrcErase = 0x001100A6,
    cmSrcAnd = 0x008800C6,
    cmSrcCopy = 0x00CC0020,
    cmSrcErase = 0x00440328,
    cmSrcInvert = 0x00660046,
    cmSrcPaint = 0x00EE0086,
    cmWhiteness = 0x00FF0062,
};

// DrawText flags, by their Windows values.
enum : unsigned {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
    DT_END_ELLIPSIS = 0x8000,
};

class TCanvas {
public:
    // Paints on the device with a painter of its own, ended when the canvas goes.
    explicit TCanvas(QPaintDevice *device);
    // Paints through the caller's active painter (its transform sets the logical units).
    explicit TCanvas(QPainter *painter);
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;
    virtual ~TCanvas();

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint PenPos;
    TCopyMode CopyMode = cmSrcCopy;

    // The painter, ready for direct Qt drawing; null on a canvas with nothing to paint on.
    QPainter *Painter();
    // The image under the canvas (a bitmap's canvas), else null: Pixels and CopyRect read it.
    QImage *Image();

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polyline(std::span<const TPoint> points);
    void Polyline(std::initializer_list<TPoint> points) { Polyline(std::span(points.begin(), points.size())); }
    // Each pair of points (0-1, 2-3, ...) as a polyline of its own, the pen made ready once: the
    // dashes of a styled line.
    void Segments(std::span<const TPoint> ends);
    void Polygon(std::span<const TPoint> points); // filled with the brush, outlined with the pen
    void Polygon(std::initializer_list<TPoint> points) { Polygon(std::span(points.begin(), points.size())); }

    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect &r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void FillRect(const TRect &r);  // brush only
    void FrameRect(const TRect &r); // one-unit frame in the brush colour
    void DrawFocusRect(const TRect &r);
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect &r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // Bounding box, then start and end points that fix two radial lines; counter-clockwise.
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

    // Text with its top-left corner at (x, y), turned by Font.Orientation; moves PenPos to its end.
    void TextOut(int x, int y, const std::string &text);
    // Text at (x, y), clipped to r; in opaque mode r is first filled with the brush.
    void TextRect(const TRect &r, int x, int y, const std::string &text);
    // Text laid out in r by DT_ flags; answers the text's height. With DT_CALCRECT nothing is
    // drawn and r's right and bottom are set to the text's extent.
    int DrawText(const std::string &text, TRect &r, unsigned flags);
    int TextWidth(const std::string &text);
    int TextHeight(const std::string &text);
    TSize TextExtent(const std::string &text);

    void Draw(int x, int y, const TBitmap &bitmap); // at its size, honouring its transparent colour
    void StretchDraw(const TRect &r, const TBitmap &bitmap);
    void Draw(int x, int y, const QImage &image);
    void StretchDraw(const TRect &r, const QImage &image);
    // Copies source's srcRect into dest (stretched when sizes differ) with CopyMode.
    void CopyRect(const TRect &dest, TCanvas &source, const TRect &srcRect);

    // The colour at a point of the image under the canvas; -1 outside or without an image.
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

    // The clip in logical units; the whole device (or a huge rectangle) when none is set.
    TRect ClipRect();
    void SetClipRect(const TRect &r); // replaces the clip
    void IntersectClipRect(const TRect &r);
    void RemoveClip();

    // Text and hatch background. Setting the brush style resets it (solid opaque, else
    // transparent), as selecting a brush does on Windows; SetBkMode after that wins.
    void SetBkMode(TBkMode mode);
    TBkMode BkMode();
    void SetBrushOrigin(int x, int y);
    TPoint BrushOrigin() const { return fBrushOrigin; }

protected:
    TCanvas();
    // Supplies the painter; a bitmap's canvas begins it on demand.
    virtual QPainter *RequirePainter();
    // A painter begun on a new device takes the canvas's clip and origin.
    void PainterStarted();

    std::unique_ptr<QPainter> fOwnPainter;
    QPainter *fPainter = nullptr;

private:
    struct TFontCache;
    // The Qt font and metrics of Font, made again only when Font or the device changes.
    TFontCache &CurrentFont();
    bool PixelMode();
    QPainter *Prepare(bool pen, bool brush);
    void ApplyFont(QPainter *p);
    void ApplyMode(QPainter *p, TPenMode mode);
    void ArcShape(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void FillTextBackground(QPainter *p, const TRect &r);

    struct TPenCache;
    // The Qt pen and brush last made from Pen and Brush (a line drawn dash by dash makes them
    // once) and the point buffer that every polyline and polygon reuses.
    TPenCache &Made();
    TBkMode fBkMode = bkOpaque;
    TBrushStyle fLastBrushStyle = bsSolid;
    TPoint fBrushOrigin;
    std::optional<TRect> fClip;
    std::unique_ptr<TFontCache> fFontCache;
    std::unique_ptr<TPenCache> fPenCache;
};
