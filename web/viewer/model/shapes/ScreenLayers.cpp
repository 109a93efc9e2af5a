// Painting the screen's layers, whole or in bands.
#include "web/viewer/model/shapes/ScreenLayers.h"

#include "platform/ui/BandPainting.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/ShapeKinds.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <latch>
#include <typeinfo>
#include <vector>

namespace {

// How far beyond its band a band looks for objects: an object's pixels reach past its bounds by
// its line's width, its arrows and its shadow.
constexpr int BandReach = 16;

// The bands (bit i: band i) whose update rectangles make the object draw in the normal pass, as
// each shape's own update test decides; a group draws where its members do, and everywhere while
// it shows its selection.
uint32_t ReachedBands(const CData &object, const std::vector<TRect> &updates, uint32_t all) {
    const CPicture *picture = AsPicture(&object);
    if (!picture)
        return all;
    if (typeid(object) == typeid(CGroup)) {
        const auto &group = static_cast<const CGroup &>(object);
        if (group.FMarkerState == 1)
            return all;
        uint32_t reached = 0;
        for (int i = 0; i < group.MemberCount() && reached != all; ++i)
            reached |= ReachedBands(*group.Member(i), updates, all);
        return reached;
    }
    const TRect grown = picture->UpdateTestBounds();
    uint32_t reached = 0;
    for (size_t i = 0; i < updates.size(); ++i)
        if (!IntersectRect(grown, updates[i]).IsEmpty())
            reached |= 1u << i;
    return reached;
}

// Where the object draws in the normal pass, as the bands' test above decides: everywhere for
// what is not a shape and for a group showing its selection, a group's members' box otherwise.
TRect ReachBounds(const CData &object) {
    constexpr TRect Everywhere{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};
    const CPicture *picture = AsPicture(&object);
    if (!picture)
        return Everywhere;
    if (typeid(object) == typeid(CGroup)) {
        const auto &group = static_cast<const CGroup &>(object);
        if (group.FMarkerState == 1)
            return Everywhere;
        TRect box;
        for (int i = 0; i < group.MemberCount(); ++i) {
            const TRect r = ReachBounds(*group.Member(i));
            if (r.IsEmpty())
                continue;
            box = box.IsEmpty() ? r
                                : TRect{std::min(box.Left, r.Left), std::min(box.Top, r.Top),
                                        std::max(box.Right, r.Right), std::max(box.Bottom, r.Bottom)};
        }
        return box;
    }
    return picture->UpdateTestBounds();
}

// The update rectangle, in screen units, of a part of the client area: the objects within reach.
TRect PartUpdate(const QRect &part, const TScreenLayers &layers) {
    const QRect reach = part.adjusted(-BandReach, -BandReach, BandReach, BandReach);
    return IntersectRect(layers.Args.UpdateRect,
                         {reach.left() + layers.Scroll.X, reach.top() + layers.Scroll.Y,
                          reach.right() + 1 + layers.Scroll.X, reach.bottom() + 1 + layers.Scroll.Y});
}

void DrawLayers(TCanvas &dc, const TScreenLayers &layers, const std::vector<CData *> *members) {
    QPainter &painter = *dc.Painter();
    const int w = layers.Client.width(), h = layers.Client.height();
    painter.fillRect(0, 0, w, h, layers.Background);
    if (layers.Bitmap && !layers.Bitmap->isNull())
        painter.drawImage(
            QRect(-layers.Scroll.X, -layers.Scroll.Y, layers.BitmapSize.width(), layers.BitmapSize.height()),
            *layers.Bitmap);
    painter.save();
    painter.translate(-layers.Scroll.X, -layers.Scroll.Y);
    if (members)
        layers.Root->DrawMembers(dc, layers.Args, *members);
    else
        layers.Root->Draw(dc, layers.Args);
    painter.restore();
}

} // namespace

void DrawScreenLayers(TCanvas &dc, const TScreenLayers &layers) {
    DrawLayers(dc, layers, nullptr);
}

bool DrawsInBands(const CData &object) {
    // This library's shapes draw by reading the object and writing only its own working points
    // (taking turns, see CPicture::Draw). A group's answer is kept until a member list changes:
    // walking every object of a screen costs a tenth of its repaint.
    if (&typeid(object) != &typeid(CGroup) && typeid(object) != typeid(CGroup))
        return IsPlainShape(object, true);
    struct TKept {
        const CData *Group = nullptr;
        uint64_t Changes = 0;
        bool Answer = false;
    };
    thread_local TKept kept;
    const uint64_t changes = CGroup::MemberListChanges();
    if (kept.Group != &object || kept.Changes != changes)
        kept = {&object, changes, IsPlainShape(object, true)};
    return kept.Answer;
}

int PaintScreenArea(QImage &frame, const QRect &area, const TScreenLayers &layers, int bands) {
    // Each band's update rectangle: the objects within reach of it.
    const std::vector<QRect> rects = BandRects(frame, area, bands);
    std::vector<TRect> updates;
    updates.reserve(rects.size());
    for (const QRect &band : rects)
        updates.push_back(PartUpdate(band, layers));
    // Several bands each walk only the root's members that draw in them; only the normal pass
    // leaves out what its update rectangle misses. Each band first finds the bands that its share
    // of the members reach (walking them all on one thread costs an eighth of the paint), and
    // none draws before all have looked.
    const bool sorted = rects.size() > 1 && layers.Args.Pass == PassNormal;
    const int count = sorted ? layers.Root->MemberCount() : 0;
    std::vector<uint32_t> reached(static_cast<size_t>(count));
    std::latch looked(sorted ? static_cast<std::ptrdiff_t>(rects.size()) : 0);
    const uint32_t all = (1u << rects.size()) - 1;
    return PaintInBands(frame, area, bands, [&](QPainter &painter, const QRect &band) {
        TCanvas canvas(&painter);
        if (!InBandPainting()) {
            DrawScreenLayers(canvas, layers);
            return;
        }
        const size_t i = static_cast<size_t>(std::find(rects.begin(), rects.end(), band) - rects.begin());
        TScreenLayers mine = layers;
        mine.Args.UpdateRect = updates[i];
        if (!sorted) {
            DrawLayers(canvas, mine, nullptr);
            return;
        }
        const long long parts = static_cast<long long>(rects.size());
        const int first = static_cast<int>(count * static_cast<long long>(i) / parts);
        const int end = static_cast<int>(count * static_cast<long long>(i + 1) / parts);
        for (int k = first; k < end; ++k)
            reached[static_cast<size_t>(k)] = ReachedBands(*layers.Root->Member(k), updates, all);
        looked.arrive_and_wait();
        std::vector<CData *> members;
        for (int k = 0; k < count; ++k)
            if (reached[static_cast<size_t>(k)] >> i & 1)
                members.push_back(layers.Root->Member(k));
        DrawLayers(canvas, mine, &members);
    });
}

int PaintScreenRegion(QImage &frame, const std::vector<QRect> &rects, const TScreenLayers &layers, int bands) {
    QRect area;
    for (const QRect &r : rects)
        area |= r;
    area &= frame.rect();
    if (area.isEmpty())
        return 0;
    // Only the normal pass leaves out what a rectangle's update misses.
    const bool culled = layers.Args.Pass == PassNormal;
    const int count = culled ? layers.Root->MemberCount() : 0;
    std::vector<TRect> reach(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        reach[static_cast<size_t>(k)] = ReachBounds(*layers.Root->Member(k));
    return PaintInBands(frame, area, bands, [&](QPainter &painter, const QRect &band) {
        TCanvas canvas(&painter);
        std::vector<CData *> members;
        for (const QRect &r : rects) {
            const QRect part = r & band;
            if (part.isEmpty())
                continue;
            painter.setClipRect(part);
            TScreenLayers mine = layers;
            mine.Args.UpdateRect = PartUpdate(part, layers);
            if (!culled) {
                DrawLayers(canvas, mine, nullptr);
                continue;
            }
            members.clear();
            for (int k = 0; k < count; ++k)
                if (!IntersectRect(reach[static_cast<size_t>(k)], mine.Args.UpdateRect).IsEmpty())
                    members.push_back(layers.Root->Member(k));
            DrawLayers(canvas, mine, &members);
        }
    });
}

std::vector<QRect> RepaintRects(const UpdateRegion &region, TPoint scroll, const QRect &client) {
    std::vector<QRect> rects;
    for (const TRect &r : region.Rects()) {
        const QRect grown = QRect(r.Left - scroll.X - RepaintMargin, r.Top - scroll.Y - RepaintMargin,
                                  r.Right - r.Left + 2 * RepaintMargin, r.Bottom - r.Top + 2 * RepaintMargin) &
                            client;
        if (!grown.isEmpty())
            rects.push_back(grown);
    }
    return RepaintRects(std::move(rects));
}

std::vector<QRect> RepaintRects(std::vector<QRect> rects) {
    constexpr double BoxShare = 0.5;
    QRect box;
    // Their areas summed, overlaps twice: a cheap upper bound of what they cover.
    double area = 0;
    for (const QRect &r : rects) {
        box |= r;
        area += static_cast<double>(r.width()) * r.height();
    }
    if (rects.size() > 1 && area >= BoxShare * box.width() * box.height())
        return {box};
    return rects;
}
