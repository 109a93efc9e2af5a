// Laid-out screen texts: the same metrics as the font's and the same pixels as the painter's own
// text drawing, in several fonts, sizes and scripts, moved and scaled; line breaks, right-to-left
// text and text laid out off the GUI thread are left to the painter.
#include "web/viewer/model/shapes/LaidOutText.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <functional>
#include <thread>

namespace {

// Both drawings of a comparison go through this one set-up: a fresh white image, then transform,
// font and pen, and only then the callback. Two images can therefore differ only through what
// their callbacks draw.
QImage Written(const QFont &font, const QTransform &transform, const std::function<void(QPainter &)> &write) {
    QImage image(320, 90, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setTransform(transform);
    painter.setFont(font);
    painter.setPen(QColor(10, 20, 30));
    write(painter);
    return image;
}

} // namespace

TEST(LaidOutText, WritesThePaintersPixelsWithTheFontsMetrics) {
    const QStringList texts = {"Tank 1", "59.0", "level %", QString::fromUtf8("管理値計算 ﾃｽﾄ"), "  spaced  ",
                               "WAVE AV fi", QString::fromUtf8("温度 23.5 ℃"), "a\tb", ""};
    // The moves include a scale of 1.5, yet the expected metrics below come from the font alone.
    // Advance, Height and Ascent must therefore stay in unscaled units whatever transform the
    // painter has.
    const QTransform moves[] = {QTransform(), QTransform::fromTranslate(3, -2), QTransform::fromScale(1.5, 1.5)};
    for (const char *family : {"IPAGothic", "DejaVu Sans"})
        for (int pixels : {9, 13, 24})
            for (bool bold : {false, true}) {
                QFont font(family);
                font.setPixelSize(pixels);
                font.setBold(bold);
                const QFontMetrics metrics(font);
                for (const QString &text : texts)
                    for (const QTransform &move : moves) {
                        // Declared outside the callback so that the metrics and runs can be
                        // checked after the painter is gone.
                        TLaidOutText laid;
                        const QImage ours = Written(font, move, [&](QPainter &p) {
                            laid = LaidOutText(p, text);
                            DrawLaidOutText(p, 7, 40, text, laid);
                        });
                        const QImage theirs = Written(font, move, [&](QPainter &p) { p.drawText(7, 40, text); });
                        EXPECT_TRUE(ours == theirs) << family << " " << pixels << " '" << text.toStdString() << "'";
                        EXPECT_EQ(laid.Advance, metrics.horizontalAdvance(text));
                        EXPECT_EQ(laid.Height, metrics.height());
                        EXPECT_EQ(laid.Ascent, metrics.ascent());
                        // Without this check the pixel comparison could pass by leaving the text
                        // to the painter. Runs must be there for each text but the empty one,
                        // which shows that the layout itself was used.
                        EXPECT_EQ(laid.Runs.isEmpty(), text.isEmpty());
                    }
            }
}

// Empty Runs mean that nothing was laid out, so DrawLaidOutText has to fall back on the painter
// with the text it is given next to the layout. That is why the pixels must still match here.
TEST(LaidOutText, LineBreaksAndRightToLeftTextAreLeftToThePainter) {
    QFont font("DejaVu Sans");
    font.setPixelSize(14);
    for (const QString &text : {QString("two\nlines"), QString("a\rb"), QString::fromUtf8("שלום abc")}) {
        TLaidOutText laid;
        const QImage ours = Written(font, QTransform(), [&](QPainter &p) {
            laid = LaidOutText(p, text);
            DrawLaidOutText(p, 7, 40, text, laid);
        });
        EXPECT_TRUE(laid.Runs.isEmpty()) << text.toStdString();
        EXPECT_TRUE(ours == Written(font, QTransform(), [&](QPainter &p) { p.drawText(7, 40, text); }));
    }
}

TEST(LaidOutText, OffTheGuiThreadOnlyTheMetricsAreKept) {
    QFont font("DejaVu Sans");
    font.setPixelSize(14);
    TLaidOutText laid;
    // The worker has its own image and painter and writes its result into the test's variable by
    // reference.
    std::thread worker([&] {
        QImage image(40, 40, QImage::Format_RGB32);
        QPainter painter(&image);
        painter.setFont(font);
        laid = LaidOutText(painter, "Pump 1");
    });
    // The join must come before the first read of the result; reading it earlier would race with
    // the worker's write.
    worker.join();
    EXPECT_TRUE(laid.Runs.isEmpty());
    EXPECT_EQ(laid.Advance, QFontMetrics(font).horizontalAdvance("Pump 1"));
}
