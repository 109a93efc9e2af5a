// TBitmap over a QImage in 32-bit RGB. Its canvas begins a painter on the image when first
// drawn on and ends it before the image changes size or is replaced.
#include "platform/ui/Bitmap.h"

#include "platform/system/ReplaceFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <cstring>

// The canvas holds a reference to its bitmap, so it belongs to that one bitmap and cannot outlive
// it. The painter object is kept between uses, while fPainter is set only as long as it is active
// on the image.
class TBitmap::TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap &owner) : fOwner(owner) {}
    ~TBitmapCanvas() override { End(); }

    // Clearing fPainter makes the next drawing call begin again on whatever image the bitmap then
    // holds.
    void End() {
        if (fOwnPainter && fOwnPainter->isActive())
            fOwnPainter->end();
        fPainter = nullptr;
    }

protected:
    // Answers null for an empty bitmap or when the painter cannot begin. PainterStarted runs once
    // for each begin, after fPainter is set.
    QPainter *RequirePainter() override {
        if (fPainter)
            return fPainter;
        if (fOwner.fImage.isNull())
            return nullptr;
        if (!fOwnPainter)
            fOwnPainter = std::make_unique<QPainter>();
        if (!fOwnPainter->begin(&fOwner.fImage))
            return nullptr;
        fPainter = fOwnPainter.get();
        PainterStarted();
        return fPainter;
    }

private:
    TBitmap &fOwner;
};

namespace {

constexpr QImage::Format WorkFormat = QImage::Format_RGB32;

QImage WhiteImage(int width, int height) {
    QImage image(width, height, WorkFormat);
    image.fill(Qt::white);
    return image;
}

// The depth the file holds: Qt widens 24-bit pictures to 32 bits when reading, so BMP and PNG
// headers are read for it.
TPixelFormat StoredFormat(const std::string &path, const QImage &image) {
    QFile file(QString::fromStdString(path));
    QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(32) : QByteArray();
    int bits = 0;
    // BMP stores its bit count in bytes 28 and 29, low byte first: 18 00 in hex is 24.
    if (head.size() >= 30 && head.startsWith("BM"))
        bits = std::uint8_t(head[28]) | (std::uint8_t(head[29]) << 8);
    else if (head.size() >= 26 && head.startsWith("\x89PNG")) {
        int depth = std::uint8_t(head[24]);
        // PNG gives the bits per sample and a colour type: 2 is RGB with three samples, 6 is RGBA
        // with four, 3 (palette) and 0 (grey) have one. Depth 8 with type 2 gives 24 bits. Grey
        // with alpha, type 4, leaves 0 and is settled by the loaded image below.
        switch (std::uint8_t(head[25])) {
        case 2:
            bits = 3 * depth;
            break;
        case 6:
            bits = 4 * depth;
            break;
        case 3:
        case 0:
            bits = depth;
            break;
        default:
            break;
        }
    }
    // Also reached for other file formats and for a file that could not be read again.
    if (bits == 0)
        bits = image.hasAlphaChannel() ? 32 : image.depth();
    // Two bits are rounded up to four, and any depth not listed counts as 32, such as the 48 bits
    // of a 16-bit RGB PNG.
    switch (bits) {
    case 1:
        return pf1bit;
    case 2:
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 15:
        return pf15bit;
    case 16:
        return pf16bit;
    case 24:
        return pf24bit;
    default:
        return pf32bit;
    }
}

} // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) {
    SetSize(width, height);
}

// The pixels are copied deeply and the canvas is not copied: the new bitmap makes its own when
// first asked.
TBitmap::TBitmap(const TBitmap &other)
    : Transparent(other.Transparent), fImage(other.fImage.copy()), fPixelFormat(other.fPixelFormat),
      fTransparentColor(other.fTransparentColor) {}

TBitmap &TBitmap::operator=(const TBitmap &other) {
    if (this != &other) {
        EndPainting();
        fImage = other.fImage.copy();
        fPixelFormat = other.fPixelFormat;
        fTransparentColor = other.fTransparentColor;
        Transparent = other.Transparent;
    }
    return *this;
}

TBitmap::~TBitmap() {
    EndPainting();
}

void TBitmap::EndPainting() {
    if (fCanvas)
        fCanvas->End();
}

// Keeps the picture at the top left, cut or extended with white. From 100x50 to 120x40 the bottom
// 10 rows are lost and 20 white columns appear on the right. Negative sizes count as 0, which
// empties the bitmap, and an unchanged size leaves a running painter alone.
void TBitmap::SetSize(int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height())
        return;
    EndPainting();
    if (width == 0 || height == 0) {
        fImage = QImage();
        return;
    }
    QImage next = WhiteImage(width, height);
    // The inner block ends the painter before next is handed over to fImage.
    if (!fImage.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, fImage);
    }
    fImage = next;
}

TCanvas &TBitmap::Canvas() {
    if (!fCanvas)
        fCanvas = std::make_unique<TBitmapCanvas>(*this);
    return *fCanvas;
}

// clDefault means that no colour was chosen; the bottom left pixel then decides, (0, 15) in a
// picture 16 high. It is read at each call, so drawing over that pixel changes the answer.
TColor TBitmap::TransparentColor() const {
    if (fTransparentColor != clDefault || fImage.isNull())
        return fTransparentColor;
    return FromQColor(QColor(fImage.pixel(0, fImage.height() - 1)));
}

// The pointer reaches one row of 32-bit pixels and holds only until the image is resized, assigned
// or loaded again.
std::uint8_t *TBitmap::ScanLine(int y) {
    if (y < 0 || y >= Height())
        throw EInvalidGraphic("Scan line index out of range: " + std::to_string(y));
    // Writes go straight into the image the painter draws on; it never shares its data.
    return fImage.scanLine(y);
}

const std::uint8_t *TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= Height())
        throw EInvalidGraphic("Scan line index out of range: " + std::to_string(y));
    return fImage.constScanLine(y);
}

bool TBitmap::TryLoadFromFile(const std::string &path, std::string *error) {
    QImageReader reader(QString::fromStdString(path));
    // The content decides the format, so a picture with the wrong suffix still loads. On failure
    // the bitmap keeps its old picture.
    reader.setDecideFormatFromContent(true);
    QImage loaded = reader.read();
    if (loaded.isNull()) {
        if (error)
            *error = "Cannot load picture \"" + path + "\": " + reader.errorString().toStdString();
        return false;
    }
    Assign(loaded);
    // Assign has turned the pixels into 32 bits and does not touch fPixelFormat, so the depth
    // comes from the file and from the image as it was read.
    fPixelFormat = StoredFormat(path, loaded);
    return true;
}

void TBitmap::LoadFromFile(const std::string &path) {
    std::string error;
    if (!TryLoadFromFile(path, &error))
        throw EInvalidGraphic(error);
}

QImage TBitmap::ToImage() const {
    QImage image = Transparent ? fImage.convertToFormat(QImage::Format_ARGB32) : fImage.copy();
    if (Transparent) {
        // The top byte is masked off on both sides, so only the colours are compared. A match
        // becomes 0, fully transparent black.
        QRgb key = ToQColor(TransparentColor()).rgb() & 0xFFFFFF;
        for (int y = 0; y < image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if ((row[x] & 0xFFFFFF) == key)
                    row[x] = 0;
        }
        // A transparent bitmap leaves here as 32-bit ARGB whatever its pixel format, because the
        // formats below would lose the alpha.
        return image;
    }
    switch (fPixelFormat) {
    case pf1bit:
        return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    case pf4bit:
        // QImage has no 4-bit format, so an 8-bit indexed image stands in for it.
        return image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    case pf8bit: {
        // A full palette, so that writers keep 8 bits rather than packing few colours into 4.
        QImage indexed = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
        if (indexed.colorCount() < 256)
            indexed.setColorCount(256);
        return indexed;
    }
    case pf15bit:
        return image.convertToFormat(QImage::Format_RGB555);
    case pf16bit:
        return image.convertToFormat(QImage::Format_RGB16);
    case pf24bit:
        return image.convertToFormat(QImage::Format_RGB888);
    default:
        return image;
    }
}

bool TBitmap::TrySaveToFile(const std::string &path, std::string *error) const {
    if (fImage.isNull()) {
        if (error)
            *error = "Cannot save an empty picture to \"" + path + "\"";
        return false;
    }
    QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    // The suffix names the format, so "A.PNG" is written as png; a path without one becomes a BMP.
    QByteArray format = suffix.isEmpty() ? QByteArray("BMP") : suffix.toLatin1();
    if (!WriteImageFile(ToImage(), format.constData(), path, error)) {
        // WriteImageFile has already put the reason into *error; the path is added in front of it.
        if (error)
            *error = "Cannot save picture to \"" + path + "\": " + *error;
        return false;
    }
    return true;
}

void TBitmap::SaveToFile(const std::string &path) const {
    std::string error;
    if (!TrySaveToFile(path, &error))
        throw EInvalidGraphic(error);
}

void TBitmap::Assign(const QImage &image) {
    EndPainting();
    fImage = image.isNull() ? QImage() : image.convertToFormat(WorkFormat);
    // convertToFormat may share the caller's pixels when the format already matches. Detaching
    // gives the bitmap its own, so that writes through ScanLine stay in the image being painted.
    fImage.detach();
}

bool WriteImageFile(const QImage &image, const char *format, const std::string &path, std::string *error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is encoded in memory first, so a format that Qt cannot write fails before the
    // file is touched.
    if (!image.save(&buffer, format)) {
        if (error)
            *error = std::string("the picture cannot be written as ") + format;
        return false;
    }
    // Zero means success; another answer is a system error number, turned into text by strerror.
    if (const int code = WriteWholeFile(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
        if (error)
            *error = std::strerror(code);
        return false;
    }
    return true;
}
