// TurboJPEG straight into the image's rows: blue, green, red, 255 per pixel, top row first.
// A frame with damaged data is refused whole rather than shown half grey.
#include "web/viewer/camera/protocol/CameraJpeg.h"

#include <turbojpeg.h>

#include <climits>

namespace {

// Larger frames than any camera sends are refused before memory is reserved for them.
constexpr int MaxSide = 16384;

struct TDecompressor {
    tjhandle Handle = tjInitDecompress();
    ~TDecompressor() {
        if (Handle)
            tjDestroy(Handle);
    }
};

} // namespace

QImage DecodeJpegFrame(const unsigned char *bytes, size_t length, std::string *error) {
    auto fail = [error](const std::string &why) {
        if (error)
            *error = why;
        return QImage();
    };
    if (!bytes || length == 0 || length > ULONG_MAX)
        return fail("empty frame");
    thread_local TDecompressor decompressor;
    if (!decompressor.Handle)
        return fail("no JPEG decompressor");
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decompressor.Handle, bytes, static_cast<unsigned long>(length), &width, &height,
                            &subsampling, &colourspace) != 0)
        return fail(std::string("bad JPEG header: ") + tjGetErrorStr2(decompressor.Handle));
    if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
        return fail("JPEG size " + std::to_string(width) + "x" + std::to_string(height) + " out of range");
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return fail("no memory for the frame");
    if (tjDecompress2(decompressor.Handle, bytes, static_cast<unsigned long>(length), image.bits(), width,
                      static_cast<int>(image.bytesPerLine()), height, TJPF_BGRA, TJFLAG_FASTDCT | TJFLAG_STOPONWARNING) != 0)
        return fail(std::string("bad JPEG data: ") + tjGetErrorStr2(decompressor.Handle));
    return image;
}
