// Reading picture files for the pixmap store, the picture control and the document host. The
// file is read whole and decoded from memory, so a file replaced while it is read cannot tear.
#include "web/viewer/model/shapes/PictureLoader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <array>

namespace {

// The bitmap picture kinds; the reader decides from the contents, not the file name.
bool IsBitmapFormat(const QByteArray &format) {
    static const std::array<QByteArray, 5> formats = {"jpeg", "jpg", "gif", "bmp", "png"};
    for (const QByteArray &f : formats)
        if (format == f)
            return true;
    return false;
}

} // namespace

bool TryLoadPictureBitmap(const std::string &path, int &width, int &height, bool fit, QImage &out, std::string &error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot open the picture file \"" + path + "\": " + file.errorString().toStdString();
        return false;
    }
    return TryDecodePictureBitmap(file.readAll(), path, width, height, fit, out, error);
}

bool TryDecodePictureBitmap(QByteArray bytes, const std::string &path, int &width, int &height, bool fit, QImage &out,
                            std::string &error) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (!IsBitmapFormat(reader.format())) {
        error = "the file \"" + path + "\" is no JPEG, GIF, BMP or PNG picture";
        return false;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        error = "the picture file \"" + path + "\" is damaged: " + reader.errorString().toStdString();
        return false;
    }
    const int targetWidth = fit && width > 0 && height > 0 ? width : image.width();
    const int targetHeight = fit && width > 0 && height > 0 ? height : image.height();
    width = image.width();
    height = image.height();
    // Transparent parts of GIF and PNG pictures show on white, as on a screen bitmap.
    out = QImage(targetWidth, targetHeight, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(0, 0, targetWidth, targetHeight), image);
    return true;
}

QImage LoadPictureBitmap(const std::string &path, int &width, int &height, bool fit) {
    QImage out;
    std::string error;
    TryLoadPictureBitmap(path, width, height, fit, out, error);
    return out;
}
