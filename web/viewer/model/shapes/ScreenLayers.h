// The screen as the viewer control paints it into its client area: the background colour, the
// background bitmap (the colour or picture with the front layer's static images), then the
// objects, scrolled; and a part of the client area painted again in bands on worker threads.
#pragma once

#include "platform/ui/Types.h"
#include "web/viewer/model/shapes/CPicture.h"

#include <QColor>
#include <QRect>
#include <QSize>

#include <vector>

class CGroup;
class QImage;
class TCanvas;
class UpdateRegion;

// The margin around each changed rectangle that its repaint covers.
inline constexpr int RepaintMargin = 5;

struct TScreenLayers {
    CGroup *Root = nullptr;
    QSize Client;
    QColor Background;
    const QImage *Bitmap = nullptr; // none when null or empty
    QSize BitmapSize;               // at the screen's scale
    TPoint Scroll;
    TPictureDrawArgs Args; // UpdateRect: the client area in screen units
};

// The layers into the client area's canvas.
void DrawScreenLayers(TCanvas &dc, const TScreenLayers &layers);

// Whether the object and all inside it draw only into the painter and their own object, so that
// bands on worker threads may draw them (the screen's live control windows may not).
bool DrawsInBands(const CData &object);

// Paints area of frame (the client area's image) with the layers in that many bands (BandCount;
// more than one only for a root that DrawsInBands); each band draws the root's members that reach
// it, sorted once per paint by the bands together. Answers the bands used.
int PaintScreenArea(QImage &frame, const QRect &area, const TScreenLayers &layers, int bands);

// Paints the rectangles of frame (a region; they may overlap) with the layers, in that many bands
// of their bounding box as PaintScreenArea does; each rectangle draws only the root's members
// that reach it, so its pixels are those of a whole repaint. Answers the bands used.
int PaintScreenRegion(QImage &frame, const std::vector<QRect> &rects, const TScreenLayers &layers, int bands);

// The rectangles an update cycle repaints: each changed rectangle of the region grown by the
// margin, less the scroll, clipped to the client area; none when nothing changed. Several whose
// areas come to half their bounding box or more give way to the box: drawing the objects that
// reach each of them would cost more.
std::vector<QRect> RepaintRects(const UpdateRegion &region, TPoint scroll, const QRect &client);
// The same rule for rectangles already in client coordinates (a paint event's).
std::vector<QRect> RepaintRects(std::vector<QRect> rects);
