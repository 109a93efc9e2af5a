/*
 * Unpacks the icon stream into square images. WalkStream steps through the entries and hands each
 * PNG to a callback, which decodes it with DecodeIconStrip. BuildKindIcons keeps one image per
 * point kind, while BuildIconLists cuts whole strips. A PNG that fails to decode affects its own
 * kind alone, but a broken stream structure raises EBaFormat out of both builders.
 */
#include "building/viewer/model/IconStrip.h"

#include "building/viewer/model/BaCodec.h"

#include <QPainter>

#include <functional>

namespace {

// Walks the 205 entries: the leading total, then size and PNG of each kind.
void WalkStream(std::string_view stream, const std::function<void(int kind, std::string_view png)> &visit) {
    TBaReader reader(stream);
    // The total is read only to move past it; the walk relies on the individual sizes.
    reader.ReadInt32();
    for (int kind = 1; kind <= BaIconKinds; ++kind) {
        int32_t size = reader.ReadInt32();
        // Must precede the cast to size_t, which would turn a negative size into a huge count. A
        // size of 0 is valid and still visits the kind with an empty PNG.
        if (size < 0)
            throw EBaFormat("the icon of kind " + std::to_string(kind) + " has a negative size");
        visit(kind, reader.ReadRaw(size_t(size)));
    }
}

// Takes whole squares only: a strip 100 wide with size 32 gives images at 0, 32 and 64 and drops
// the last 4 columns. size must be positive, as x advances by it.
void Cut(const QImage &strip, int size, TBaImageList &list) {
    for (int x = 0; x + size <= strip.width(); x += size)
        list.Images.push_back(strip.copy(x, 0, size, size));
}

} // namespace

QImage DecodeIconStrip(std::string_view png, int width, bool widen, int height) {
    QImage source;
    if (!png.empty() && !source.loadFromData(reinterpret_cast<const uchar *>(png.data()), int(png.size()), "PNG"))
        throw EBaFormat("an icon image of " + std::to_string(png.size()) + " bytes is not a readable PNG");
    if (widen && source.width() > width)
        width = source.width();
    QImage strip(width, height, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, and the copy below covers only the area shared with the
    // PNG.
    strip.fill(Qt::transparent);
    if (source.isNull())
        return strip;
    QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    const bool alpha = source.hasAlphaChannel();
    int w = std::min(width, argb.width()), h = std::min(height, argb.height());
    for (int y = 0; y < h; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(strip.scanLine(y));
        // Alpha becomes all or nothing: 127 gives a clear pixel, 128 an opaque one with its colour
        // unchanged.
        for (int x = 0; x < w; ++x)
            out[x] = alpha && qAlpha(in[x]) < 128 ? qRgba(0, 0, 0, 0) : (in[x] | 0xFF000000u);
    }
    return strip;
}

TBaImageList BuildKindIcons(std::string_view stream) {
    TBaImageList list;
    list.Size = 24;
    WalkStream(stream, [&](int kind, std::string_view png) {
        // Returning skips only the image; the walk still checks the remaining entries.
        if (kind > 200)
            return;
        QImage image;
        try {
            image = DecodeIconStrip(png, 24, false, 24);
        } catch (const EBaFormat &) {
            // A blank image keeps the place, so later kinds stay at index kind - 1.
            image = DecodeIconStrip({}, 24, false, 24);
        }
        list.Images.push_back(image);
    });
    return list;
}

TBaIconLists BuildIconLists(std::string_view stream, int size) {
    TBaIconLists lists;
    WalkStream(stream, [&](int kind, std::string_view png) {
        if (png.empty())
            return;
        const bool alarm = kind >= 201 && kind <= 204;
        QImage strip;
        try {
            // With size 32, an ordinary strip is 224 wide and gives 7 images; an alarm PNG 128
            // wide gives 4.
            strip = DecodeIconStrip(png, alarm ? size : 7 * size, alarm, size);
        } catch (const EBaFormat &) {
            return; // one broken icon costs that kind its symbol, not the whole connection
        }
        auto list = std::make_unique<TBaImageList>();
        list->Size = size;
        Cut(strip, size, *list);
        lists[size_t(kind - 1)] = std::move(list);
    });
    return lists;
}
