// TKDegiPanel: a panel that shows its caption as 5x7-dot characters, like a dot-matrix display.
// It owns its glyph sheet (codes 32 to 127) and paints through one off-screen image, so a caption
// that changes every tick does not flicker.
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class TKDegiPanel : public QWidget {
public:
    enum TBevel { bvNone, bvLowered, bvRaised };

    explicit TKDegiPanel(QWidget *owner = nullptr);

    int Col = 20;
    int Row = 2;
    int Scale = 2;
    int Margin = 2;
    QColor ColorOn = Qt::black;
    QColor ColorOff = QColor(148, 156, 66);
    bool EnableH = false;
    QColor Color = QColor(165, 181, 66);
    TBevel BevelOuter = bvRaised;
    TBevel BevelInner = bvNone;
    int BevelWidth = 1;
    int BorderWidth = 0;

    const QString &Caption() const { return FCaption; }
    void SetCaption(const QString &caption);
    // The dots of the characters with the margins and frames: what the display needs.
    QSize sizeHint() const override;
    // The glyph sheet: 160 x 21 pixels, three rows of 32 glyphs; black pixels are lit dots.
    const QImage &GlyphSheet() const { return FBmp; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int FrameWidth() const;
    QString FCaption;
    QImage FBmp;
};
