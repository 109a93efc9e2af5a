// The picture button: group toggling, the picture strip and painting over the style's button.
#include "shared/services/widgets/KBmpButton.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOption>

TKBmpButton::TKBmpButton(QWidget *parent, const std::string &name, const std::string &caption)
    : QPushButton(QString::fromStdString(caption), parent) {
    setObjectName(QString::fromStdString(name));
    // Qt's clicked signal also comes from the keyboard and from click(), so those take the same
    // path through Clicked as the mouse.
    connect(this, &QPushButton::clicked, this, [this] { Clicked(); });
}

void TKBmpButton::SetDown(bool down) {
    fbDown = down;
    update();
}

void TKBmpButton::SetGroupIndex(int index) {
    fGroupIndex = index;
    update();
}

// With a group index above 0, a click presses this button, or toggles it if AllowAllup is set, and
// then releases its siblings of the same index. OnClick runs last, so its handler sees the group
// already settled; SetDown itself does not raise it.
void TKBmpButton::Clicked() {
    if (fGroupIndex > 0) {
        SetDown(AllowAllup ? !fbDown : true);
        if (QWidget *parent = parentWidget())
            for (TKBmpButton *other : parent->findChildren<TKBmpButton *>(Qt::FindDirectChildrenOnly))
                if (other != this && other->fGroupIndex == fGroupIndex)
                    other->SetDown(false);
    }
    if (OnClick)
        OnClick(this);
}

// Pictures are appended to those already held, so call ClearGlyph first to replace them. A null
// strip changes nothing.
void TKBmpButton::LoadFromBitmap(const QImage &strip) {
    if (strip.isNull() || strip.height() == 0)
        return;
    QImage image = strip.convertToFormat(QImage::Format_ARGB32);
    // Taken before the loop, because the loop clears this very pixel.
    QRgb transparent = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
    }
    int side = image.height();
    // Only whole squares are cut: a strip 50 wide and 16 high gives pictures at 0, 16 and 32, and
    // the last 2 columns are dropped.
    for (int x = 0; x + side <= image.width(); x += side)
        fImg.push_back(QPixmap::fromImage(image.copy(x, 0, side, side)));
    update();
}

bool TKBmpButton::LoadFromResourceName(const std::string &name) {
    QImage strip(QString::fromStdString(name));
    if (strip.isNull())
        return false;
    LoadFromBitmap(strip);
    return true;
}

void TKBmpButton::ClearGlyph() {
    fImg.clear();
    update();
}

void TKBmpButton::paintEvent(QPaintEvent *event) {
    QPushButton::paintEvent(event);
    if (!((fGroupIndex > 0 && fbDown) || !fImg.empty()))
        return;
    QPainter p(this);
    if (fbDown) {
        // A sunken edge around the client area.
        QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        p.setPen(palette().color(QPalette::Shadow));
        p.drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        p.drawLine(r.left() + 1, r.top() + 1, r.left() + 1, r.bottom() - 1);
    }
    if (fImg.empty())
        return;
    const QPixmap &pic = fImg[fImg.size() >= 2 && fbDown ? 1 : 0];
    // Two or more pictures sit 4 pixels from the left; a single one sits at the right, at x = 80
    // for a 16-pixel picture on a button 100 wide. Without a caption the picture is centred.
    int x = fImg.size() >= 2 ? 4 : width() - pic.width() - 4;
    if (text().isEmpty())
        x = width() / 2 - pic.width() / 2;
    int y = height() / 2 - pic.height() / 2;
    p.drawPixmap(x, y, pic);
}
