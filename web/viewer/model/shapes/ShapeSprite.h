// The fill and one-pixel outline of a plain shape kept as a small picture: a screen repaints
// its unchanged shapes again and again, and copying their pixels costs a fraction of
// rasterising them. The picture is made when a look is drawn a second time running, and drawn
// until the outline or a colour changes.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Types.h"

#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TCanvas;

// What a kept picture shows: the device outline and the fill and line colours it was made with.
struct TSpriteLook {
    const TPoint *Outline = nullptr;
    int Count = 0;
    TColor Fill = -1; // -1 none
    TColor Line = -1; // -1 none
};

class TShapeSprite {
public:
    // Draws the shape on the painter from the kept picture, painting the picture first with
    // paint (on a canvas of the picture, in the same logical units) the second time a look is
    // drawn. False, with nothing drawn, for a look new since the last drawing, and where copying
    // might not give the direct drawing's pixels (a painter that is clipped but to its band, not a raster image
    // in whole-pixel units, or a shape that reaches the image's edge) and for shapes of more than
    // 48 x 48 pixels.
    bool Draw(QPainter &painter, const TSpriteLook &look, const std::function<void(TCanvas &)> &paint);

private:
    std::vector<TPoint> FOutline;
    TColor FFill = -1;
    TColor FLine = -1;
    QPoint FOrigin;
    QImage FImage;
    bool FMade = false;                  // the image shows the look above
    unsigned long long FSeenInPaint = 0; // the paint in bands that drew the look first, else 0
};

// A shape's kept picture, made on its first drawing; copies of the shape start without one.
class TSpriteSlot {
public:
    TSpriteSlot() = default;
    TSpriteSlot(const TSpriteSlot &) {}
    TSpriteSlot &operator=(const TSpriteSlot &) {
        FSprite.reset();
        return *this;
    }
    TShapeSprite &Get() {
        if (!FSprite)
            FSprite = std::make_unique<TShapeSprite>();
        return *FSprite;
    }

private:
    std::unique_ptr<TShapeSprite> FSprite;
};
