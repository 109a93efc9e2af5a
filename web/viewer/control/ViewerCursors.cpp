#include "web/viewer/control/ViewerCursors.h"

#include "web/viewer/controls/AniCursorFile.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <array>

namespace {

constexpr std::array<int, ViewerCursorCount> Resources = {0,   208, 207, 209, 210, 205, 211, 212,
                                                          213, 214, 215, 217, 218, 220, 222, 221};
constexpr int CursorSize = 32;

// The pointing finger of the click cursors, with a badge that tells the kind of entry.
QCursor HandWithBadge(const char *badge) {
    QImage image(CursorSize, CursorSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygon hand({{6, 0}, {9, 0}, {9, 8}, {15, 9}, {17, 10}, {17, 18}, {14, 22}, {6, 22}, {1, 13},
                         {3, 11}, {6, 13}});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(hand);
    if (badge && *badge) {
        p.setBrush(QColor(0x20, 0x50, 0xC0));
        p.drawRect(17, 19, 14, 12);
        QFont font("IPAGothic");
        font.setPixelSize(10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(17, 19, 14, 12), Qt::AlignCenter, QString::fromLatin1(badge));
    }
    p.end();
    return QCursor(QPixmap::fromImage(image), 7, 0);
}

QCursor Rotation() {
    QImage image(CursorSize, CursorSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto &[colour, width] : {std::pair{Qt::white, 4}, std::pair{Qt::black, 2}}) {
        p.setPen(QPen(colour, width));
        p.drawArc(QRect(6, 6, 20, 20), 30 * 16, 300 * 16);
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({{22, 2}, {30, 9}, {20, 11}}));
    p.end();
    return QCursor(QPixmap::fromImage(image), 16, 16);
}

uint16_t Word(const std::string &bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

} // namespace

int ViewerCursorResource(int no) {
    return no >= 0 && no < ViewerCursorCount ? Resources[static_cast<size_t>(no)] : 0;
}

QCursor DefaultViewerCursor(int no) {
    switch (no) {
    case 1:
        return QCursor(Qt::SizeAllCursor); // drag along both axes
    case 2:
        return QCursor(Qt::SizeHorCursor);
    case 3:
        return QCursor(Qt::SizeVerCursor);
    case 4:
        return Rotation();
    case 5:
        return HandWithBadge(nullptr); // write on click
    case 6:
        return HandWithBadge("2"); // write on double click
    case 7:
        return HandWithBadge("A"); // text entry
    case 8:
        return HandWithBadge("#"); // numeric entry
    case 9:
        return HandWithBadge("M"); // momentary
    case 10:
        return QCursor(Qt::PointingHandCursor); // push buttons
    case 11:
        return QCursor(Qt::CrossCursor);
    case 12:
        return QCursor(Qt::IBeamCursor); // edit fields
    case 13:
        return QCursor(Qt::ForbiddenCursor);
    case 14:
        return QCursor(Qt::WhatsThisCursor);
    case 15:
        return QCursor(Qt::BusyCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

bool CursorFileHotSpot(const std::string &bytes, int &x, int &y) {
    // Header: reserved 0, type 2 (cursor), count; then entries of 16 bytes whose planes and bit
    // count fields hold the hot spot.
    constexpr size_t Header = 6, Entry = 16;
    if (bytes.size() < Header + Entry || Word(bytes, 0) != 0 || Word(bytes, 2) != 2 || Word(bytes, 4) == 0)
        return false;
    x = Word(bytes, Header + 4);
    y = Word(bytes, Header + 6);
    return true;
}

bool LoadViewerCursor(const std::string &path, QCursor &out) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    // An animated cursor points with the picture of its first step.
    TAniCursor ani;
    std::string error;
    if (data.startsWith("RIFF")) {
        if (!ReadAniCursor(data.toStdString(), ani, error))
            return false;
        data = QByteArray::fromStdString(ani.Frames[size_t(ani.StepFrames.front())]);
    }
    QImage image;
    if (!image.loadFromData(data) || image.isNull())
        return false;
    int x = 0, y = 0;
    const std::string bytes(data.constData(), static_cast<size_t>(std::min<qsizetype>(data.size(), 64)));
    if (CursorFileHotSpot(bytes, x, y)) {
        x = std::min(x, image.width() - 1);
        y = std::min(y, image.height() - 1);
    }
    out = QCursor(QPixmap::fromImage(image), x, y);
    return true;
}
