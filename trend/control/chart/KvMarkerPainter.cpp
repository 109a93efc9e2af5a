// Stamped marker drawing of the chart's pens.
#include "trend/control/chart/KvMarkerPainter.h"

#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvSeriesAttributes.h"

#include <QPainter>
#include <algorithm>

TKvMarkerPainter::TKvMarkerPainter(TCanvas &c, int style, int size)
    : fCanvas(c), fPainter(c.Painter()), fStyle(style), fSize(size) {
    // Room for the widest shape plus two pixels: size 3 gives max(4, 4, 4, 8) + 2 = 10.
    fExtent = std::max({size * 15 / 10, size * 12 / 10 * 4 / 3, size + 1, 8}) + 2;
    QImage *image = c.Image();
    // Direct writes need canvas coordinates that equal image pixels; otherwise fImage stays null
    // and Draw goes through the painter. The clip is read once here, so a painter must not outlive
    // a change of the canvas clip.
    if (fPainter && image && fPainter->deviceTransform().isIdentity() &&
        (image->format() == QImage::Format_RGB32 || image->format() == QImage::Format_ARGB32_Premultiplied ||
         image->format() == QImage::Format_ARGB32)) {
        fImage = image;
        fClip = IntersectRect(c.ClipRect(), Rect(0, 0, image->width(), image->height()));
    }
}

TKvMarkerPainter::~TKvMarkerPainter() = default;

void TKvMarkerPainter::MakeStamp(TColor color) {
    // An odd side puts the marker's centre on one pixel, (fExtent, fExtent).
    const int side = 2 * fExtent + 1;
    fStamp = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
    fStamp.fill(Qt::transparent);
    TCanvas stamp(&fStamp);
    // The chart's own marker shapes, centred on the stamp.
    TKvChart::DrawMarker(stamp, fExtent, fExtent, fStyle, fSize, color);
}

void TKvMarkerPainter::WriteSpans(int x, int y) {
    const int bpl = static_cast<int>(fImage->bytesPerLine());
    uchar *bits = fImage->bits();
    for (const TSpan &span : fSpans) {
        int Y = y + span.dy;
        if (Y < fClip.Top || Y >= fClip.Bottom)
            continue;
        // x1 is exclusive. A span wholly outside the clip ends with X0 >= X1 and writes nothing.
        int X0 = std::max(x + span.x0, fClip.Left), X1 = std::min(x + span.x1, fClip.Right);
        auto *row = reinterpret_cast<std::uint32_t *>(bits + static_cast<std::ptrdiff_t>(Y) * bpl);
        for (int X = X0; X < X1; ++X)
            row[X] = fPixel;
    }
}

void TKvMarkerPainter::Draw(int x, int y, TColor color) {
    if (!fPainter || fStyle == mkNone)
        return;
    // The stamp is rebuilt only on a change of colour. The null test covers a first call in
    // clNone, which equals the initial fColor.
    if (color != fColor || fStamp.isNull()) {
        fColor = color;
        MakeStamp(color);
        // The stamp's opaque pixels as row spans, for the straight writes.
        fSpans.clear();
        for (int row = 0; row < fStamp.height(); ++row) {
            const auto *line = reinterpret_cast<const QRgb *>(fStamp.constScanLine(row));
            for (int col = 0; col < fStamp.width();) {
                if (qAlpha(line[col]) == 0) {
                    ++col;
                    continue;
                }
                int start = col;
                while (col < fStamp.width() && qAlpha(line[col]) != 0)
                    ++col;
                // Stored relative to the centre: with fExtent 10, opaque columns 9 to 11 of row 10
                // become {0, -1, 2}.
                fSpans.push_back({row - fExtent, start - fExtent, col - fExtent});
            }
        }
        // The spans carry no colour, so this one opaque value is written for each of their pixels.
        fPixel = 0xFF000000u | ToQColor(color).rgb();
    }
    if (fImage) {
        WriteSpans(x, y);
        return;
    }
    fPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    fPainter->drawImage(x - fExtent, y - fExtent, fStamp);
}
