// The cache of laid-out lines: the GUI thread's only, since the glyphs hold font engines of the
// thread that made them, and emptied when it grows past a screenful of distinct texts.
#include "web/viewer/model/shapes/LaidOutText.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include <cmath>

namespace {

constexpr qsizetype CacheLimit = 4096;

struct TTextKey {
    QString Text;
    QFont Font;
    int DpiX = 0;
    int DpiY = 0;
    friend bool operator==(const TTextKey &, const TTextKey &) = default;
};

size_t qHash(const TTextKey &key, size_t seed = 0) {
    return qHashMulti(seed, key.Text, key.Font, key.DpiX, key.DpiY);
}

bool OnGuiThread() {
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Text the painter lays out otherwise than as one left-to-right line.
bool OneLeftToRightLine(const QString &text) {
    if (text.isRightToLeft())
        return false;
    for (const QChar c : text)
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    return true;
}

TLaidOutText Layout(const QFont &font, QPaintDevice *device, const QString &text, bool runs) {
    const QFontMetrics metrics(font);
    TLaidOutText laid;
    laid.Advance = metrics.horizontalAdvance(text);
    laid.Height = metrics.height();
    laid.Ascent = metrics.ascent();
    if (!runs || text.isEmpty())
        return laid;
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (layout.lineCount() != 1 || line.textLength() != text.size())
        return laid;
    laid.Runs = layout.glyphRuns();
    laid.LineAscent = line.ascent();
    return laid;
}

// The painter maps logical units onto whole device pixels, as the laid-out glyphs assume.
bool PixelPainter(const QPainter &painter) {
    const QTransform t = painter.combinedTransform();
    return t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy()) &&
           painter.layoutDirection() != Qt::RightToLeft;
}

} // namespace

TLaidOutText LaidOutText(const QPainter &painter, const QString &text) {
    QPaintDevice *device = painter.device();
    const bool runs = device && OnGuiThread() && OneLeftToRightLine(text);
    if (!runs)
        return Layout(painter.font(), device, text, false);
    // Never destroyed: its fonts must not outlive the application at exit.
    static auto *cache = new QHash<TTextKey, TLaidOutText>;
    TTextKey key{text, painter.font(), device->logicalDpiX(), device->logicalDpiY()};
    if (const auto found = cache->constFind(key); found != cache->constEnd())
        return *found;
    if (cache->size() >= CacheLimit)
        cache->clear();
    TLaidOutText laid = Layout(key.Font, device, text, true);
    cache->insert(std::move(key), laid);
    return laid;
}

void DrawLaidOutText(QPainter &painter, int x, int baseline, const QString &text, const TLaidOutText &laid) {
    if (laid.Runs.isEmpty() || !PixelPainter(painter)) {
        painter.drawText(x, baseline, text);
        return;
    }
    const QPointF origin(x, baseline - laid.LineAscent);
    for (const QGlyphRun &run : laid.Runs)
        painter.drawGlyphRun(origin, run);
}
