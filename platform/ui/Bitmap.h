// TBitmap: an off-screen picture over a QImage with its own canvas, as charts paint into
// before copying to the screen, and as pictures are loaded, saved and printed.
#pragma once

#include "platform/ui/Canvas.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TBitmap {
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap &other);
    TBitmap &operator=(const TBitmap &other);
    ~TBitmap();

    int Width() const { return fImage.width(); }
    int Height() const { return fImage.height(); }
    bool Empty() const { return fImage.isNull(); }
    // Resizing keeps the picture's top-left part; new area is white.
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    void SetSize(int width, int height);

    // Drawing always works in 32 bits; the format decides the depth of saved files.
    TPixelFormat PixelFormat() const { return fPixelFormat; }
    void SetPixelFormat(TPixelFormat format) { fPixelFormat = format; }

    // The canvas is made on first use and stays valid for the bitmap's life.
    TCanvas &Canvas();

    // Pixels of this colour are left out when the bitmap is drawn. Until set, the colour is
    // the bottom-left pixel, read when drawn.
    bool Transparent = false;
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color) { fTransparentColor = color; }

    // Row y as 4 bytes per pixel, blue, green, red, unused; valid until the size changes.
    std::uint8_t *ScanLine(int y);
    const std::uint8_t *ScanLine(int y) const;

    // BMP, PNG, JPEG and the other formats Qt reads, by content. EInvalidGraphic names the file.
    bool TryLoadFromFile(const std::string &path, std::string *error = nullptr);
    void LoadFromFile(const std::string &path);
    // Format by extension (".bmp", ".png", ".jpg"); BMP when there is none.
    bool TrySaveToFile(const std::string &path, std::string *error = nullptr) const;
    void SaveToFile(const std::string &path) const;

    void Assign(const QImage &image);
    // The picture as drawn so far (the painter keeps drawing into this image).
    const QImage &Image() const { return fImage; }
    // A copy in the saved pixel format, with transparency applied when Transparent.
    QImage ToImage() const;

private:
    class TBitmapCanvas;
    friend class TBitmapCanvas;
    void EndPainting();

    QImage fImage;
    TPixelFormat fPixelFormat = pfDevice;
    TColor fTransparentColor = clDefault;
    std::unique_ptr<TBitmapCanvas> fCanvas;
};

// Writes a picture in an image format Qt knows ("PNG", "JPG", "BMP") as the whole file at path:
// an old file is replaced whole or not at all. False, with the reason in *error, when it fails.
bool WriteImageFile(const QImage &image, const char *format, const std::string &path, std::string *error = nullptr);
