// Markers of one pen stamped from a picture that TKvChart::DrawMarker draws once per colour:
// the same pixels (integer offsets do not change how the shapes rasterise), without preparing
// the canvas for each of the thousands of points a dense pen has.
#pragma once

#include "platform/ui/Canvas.h"

#include <QImage>
#include <cstdint>
#include <vector>

class QPainter;

class TKvMarkerPainter {
public:
    TKvMarkerPainter(TCanvas &c, int style, int size);
    ~TKvMarkerPainter();
    TKvMarkerPainter(const TKvMarkerPainter &) = delete;
    TKvMarkerPainter &operator=(const TKvMarkerPainter &) = delete;
    void Draw(int x, int y, TColor color);

private:
    void MakeStamp(TColor color);
    void WriteSpans(int x, int y);

    struct TSpan {
        int dy, x0, x1; // a row of the stamp, relative to its centre
    };

    TCanvas &fCanvas;
    QPainter *fPainter;
    int fStyle, fSize;
    int fExtent = 0; // the stamp reaches this far from the marker's centre
    TColor fColor = clNone;
    QImage fStamp;
    std::vector<TSpan> fSpans;
    // Straight pixel writes when the canvas is an untransformed 32-bit image.
    QImage *fImage = nullptr;
    TRect fClip;
    std::uint32_t fPixel = 0;
};
