// TBigBitmap: a picture of any size held as a vertical stack of strips, each an ordinary
// device-independent bitmap of at most 8 MiB of pixels, so that screen captures and large
// pictures are loaded, drawn on and printed without one huge bitmap. It reads and writes BMP
// files, exchanges device-independent bitmaps with the clipboard, and prints in bands that
// never build a device-sized copy. The hard copy control prints through it.
#pragma once

#include "platform/ui/Bitmap.h"
#include "platform/ui/Canvas.h"
#include "shared/services/imaging/BigBitmapCanvas.h"
#include "shared/services/imaging/Stream.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

enum TBigBitmapPixelFormat { bbpf1bit, bbpf4bit, bbpf8bit, bbpf24bit };
enum TBigBitmapDrawMode { dmUseOriginalDraw, dmUseBanding };

class EBigBitmapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EInvalidOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One strip: rows top-down, each ((bits x width + 31) div 32) x 4 bytes, with its own palette.
class TDIBStrip {
public:
    TDIBStrip(int width, int height, int bits, std::vector<std::uint32_t> palette);
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Bits() const { return FBits; }
    std::int64_t Stride() const { return FStride; }
    std::uint8_t *ScanLine(int row) { return FPixels.data() + row * FStride; }
    const std::uint8_t *ScanLine(int row) const { return FPixels.data() + row * FStride; }
    const std::vector<std::uint32_t> &Palette() const { return FPalette; }
    void SetPalette(std::vector<std::uint32_t> palette);

    // The strip as Qt draws it (4-bit rows widened to 8); shares nothing with the strip.
    QImage ToImage() const;
    // Takes a painted picture of the strip's size back into its format (nearest palette colour).
    void FromImage(const QImage &image);
    // 0xAARRGGBB of a pixel, and writing one as the nearest colour the strip holds.
    std::uint32_t PixelRgb(int x, int row) const;
    void SetPixelRgb(int x, int row, std::uint32_t rgb);

private:
    int FWidth, FHeight, FBits;
    std::int64_t FStride;
    std::vector<std::uint8_t> FPixels;
    std::vector<std::uint32_t> FPalette;
};

using TBitmapArray = std::vector<std::unique_ptr<TDIBStrip>>;

TPixelFormat BBPixelFormatToPixelFormat(TBigBitmapPixelFormat format);
TBigBitmapPixelFormat PixelFormatToBBPixelFormat(TPixelFormat format);
int BBPixelBits(TBigBitmapPixelFormat format);

class TBigBitmap {
public:
    TBigBitmap();
    ~TBigBitmap();
    TBigBitmap(const TBigBitmap &) = delete;
    TBigBitmap &operator=(const TBigBitmap &) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int width) { SetBitmaps(width, FHeight, FPixelFormat); }
    void SetHeight(int height) { SetBitmaps(FWidth, height, FPixelFormat); }
    void SetSize(int width, int height) { SetBitmaps(width, height, FPixelFormat); }
    TBigBitmapPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TBigBitmapPixelFormat format) { SetBitmaps(FWidth, FHeight, format); }
    bool Empty() const { return FBitmaps.empty(); }
    TBigBitmapCanvas &Canvas() { return *FCanvas; }
    TBigBitmapDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TBigBitmapDrawMode mode);
    bool Preview() const { return FPreview; }
    void SetPreview(bool preview);
    bool Modified() const { return FModified; }
    void SetModified(bool modified) { FModified = modified; }

    // The strips, top first; every one but the last is StripHeight() rows high.
    const TBitmapArray &Bitmaps() const { return FBitmaps; }
    int StripHeight() const;
    // The first strip's colours (none without strips); setting gives every strip a copy.
    std::vector<std::uint32_t> Palette() const;
    void SetPalette(const std::vector<std::uint32_t> &palette);
    std::uint8_t *GetScanline(int index);

    void Assign(const TBigBitmap &source);
    void Assign(const TBitmap &source);
    void AssignNone() { SetBitmaps(0, 0, FPixelFormat); }
    // The clipboard's device-independent bitmap; EInvalidGraphic when there is none.
    void AssignFromClipboard();
    // Into an ordinary bitmap, through a bitmap file.
    void AssignTo(TBitmap &target) const;

    void LoadFromStream(TStream &stream);
    void SaveToStream(TStream &stream) const;
    void LoadFromFile(const std::string &path);
    void SaveToFile(const std::string &path) const;
    // Format 8 (device-independent bitmap) only; the block is the bitmap file without its
    // 14-byte file header. Saving an empty picture, or a failure, gives an empty block.
    void LoadFromClipboardFormat(unsigned format, const std::vector<std::uint8_t> &block);
    void SaveToClipboardFormat(unsigned &format, std::vector<std::uint8_t> &block) const;
    // Puts the picture on the clipboard as a device-independent bitmap (and as an image).
    void CopyToClipboard() const;

    // Stretched onto r (mirrored when r is), strip by strip or in bands by DrawMode.
    void Draw(TCanvas &canvas, const TRect &r);

    bool WorkAsCopyRect = false;

private:
    friend class TBigBitmapCanvas;
    void SetBitmaps(int width, int height, TBigBitmapPixelFormat format);
    void DrawOriginal(TCanvas &canvas, const TRect &r);
    void DrawBanding(TCanvas &canvas, const TRect &r);

    TBitmapArray FBitmaps;
    TBigBitmapPixelFormat FPixelFormat = bbpf8bit;
    int FWidth = 0;
    int FHeight = 0;
    std::unique_ptr<TBigBitmapCanvas> FCanvas;
    TBigBitmapDrawMode FDrawMode = dmUseOriginalDraw;
    bool FPreview = false;
    bool FModified = false;
};

// The image rectangle r, mirrored when r is, drawn through the canvas (its copy mode applies).
void StretchImage(TCanvas &canvas, const TRect &r, const QImage &image);
// The horizontal (or vertical) band factor for a destination extent and the picture's extent.
int BandFactor(int destExtent, int imageExtent, bool preview, bool vertical);
