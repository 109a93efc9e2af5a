// Painting the screen's layers, whole or in bands.
#include "web/viewer/model/shapes/ScreenLayers.h"

#include "platform/ui/BandPainting.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/model/shapes/CBox.h"
#include "web/viewer/model/shapes/CChar.h"
#include "web/viewer/model/shapes/CFan.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CLine.h"
#include "web/viewer/model/shapes/CLineGrap.h"
#include "web/viewer/model/shapes/CPolySpline.h"
#include "web/viewer/model/shapes/CPolygon.h"
#include "web/viewer/model/shapes/EllipseShapes.h"

#include <QImage>
#include <QPainter>

#include <typeindex>
#include <typeinfo>

namespace {

// How far beyond its band a band looks for objects: an object's pixels reach past its bounds by
// its line's width, its arrows and its shadow.
constexpr int BandReach = 16;

} // namespace

void DrawScreenLayers(TCanvas &dc, const TScreenLayers &layers) {
    QPainter &painter = *dc.Painter();
    const int w = layers.Client.width(), h = layers.Client.height();
    painter.fillRect(0, 0, w, h, layers.Background);
    if (layers.Bitmap && !layers.Bitmap->isNull())
        painter.drawImage(
            QRect(-layers.Scroll.X, -layers.Scroll.Y, layers.BitmapSize.width(), layers.BitmapSize.height()),
            *layers.Bitmap);
    painter.save();
    painter.translate(-layers.Scroll.X, -layers.Scroll.Y);
    layers.Root->Draw(dc, layers.Args);
    painter.restore();
}

bool DrawsInBands(const CData &object) {
    // The shapes of this library: their drawing reads the object and writes its own working
    // points only (taking turns, see CPicture::Draw).
    const std::type_info &type = typeid(object);
    if (type == typeid(CGroup)) {
        const auto &group = static_cast<const CGroup &>(object);
        for (int i = 0; i < group.MemberCount(); ++i)
            if (!DrawsInBands(*group.Member(i)))
                return false;
        return true;
    }
    static const std::type_index shapes[] = {
        typeid(CBox),     typeid(CChar),     typeid(CFan),           typeid(CLine),       typeid(CLineGrap),
        typeid(CPolygon), typeid(CPolyLine), typeid(CPolySplinegon), typeid(CPolySpline), typeid(CCircle),
        typeid(CBow),     typeid(CArc),      typeid(CArch)};
    for (const std::type_index &shape : shapes)
        if (shape == std::type_index(type))
            return true;
    return false;
}

int PaintScreenArea(QImage &frame, const QRect &area, const TScreenLayers &layers, int bands) {
    return PaintInBands(frame, area, bands, [&](QPainter &painter, const QRect &band) {
        TCanvas canvas(&painter);
        if (!InBandPainting()) {
            DrawScreenLayers(canvas, layers);
            return;
        }
        TScreenLayers mine = layers;
        const QRect reach = band.adjusted(-BandReach, -BandReach, BandReach, BandReach);
        mine.Args.UpdateRect = IntersectRect(
            layers.Args.UpdateRect, {reach.left() + layers.Scroll.X, reach.top() + layers.Scroll.Y,
                                     reach.right() + 1 + layers.Scroll.X, reach.bottom() + 1 + layers.Scroll.Y});
        DrawScreenLayers(canvas, mine);
    });
}
