// Painting a large area of an image in horizontal bands at once, on worker threads kept for the
// process. Every band paints with a painter of its own on the whole image (same device, same
// origin as one painter would have) clipped to its band, so the pixels are those of one painter
// over the area; the bands write disjoint scanlines.
#pragma once

#include <QRect>

#include <functional>
#include <vector>

class QImage;
class QPainter;

// The bands an area of that many pixels would be painted in: 1 for small areas or one processor.
int BandCount(const QRect &area);

// The bands, top to bottom, that PaintInBands paints area of image in when asked for that many
// (none when the area misses the image).
std::vector<QRect> BandRects(const QImage &image, const QRect &area, int bands);

// Paints area of image (a 32-bit raster image) by calling paint once per band, each with a painter
// on the image clipped to the band (the area's part of it) and the band; the first band runs on
// the calling thread. Answers the bands used. With bands 1 the painter is the only one, clipped
// to the area (a band) unless the area is the whole image.
int PaintInBands(QImage &image, const QRect &area, int bands,
                 const std::function<void(QPainter &painter, const QRect &band)> &paint);

// The band painters' threads with the calling one: how many parts RunOnBandWorkers runs at once.
int BandWorkerCount();
// Runs run(i) for i in 0..count-1 (at most BandWorkerCount(), so that all run at once and may wait
// for each other) on the band painters' threads, 0 on the calling thread; returns when all ended,
// rethrowing the first exception. Not from a band.
void RunOnBandWorkers(int count, const std::function<void(int)> &run);

// True while the calling thread paints a band: one of several, or the one of a part of the image.
bool InBandPainting();
// The number of the paint in bands under way (counted from 1), which its bands share.
unsigned long long BandPaintNumber();
