/*
 * Reduces pictures to a fixed 216-colour palette and writes indexed pictures as GIF files.
 * ToColorCube produces the Format_Indexed8 image that SaveGif demands, though SaveGif accepts
 * other palettes too. SaveGif builds the whole file in memory in the order the format requires:
 * header, colour table, image descriptor, compressed pixels and trailer. LzwEncode compresses the
 * pixels and passes its codes through TBitPacker, and the bytes reach the disk in a single write
 * at the end.
 */
#include "platform/ui/PaletteImage.h"

#include "platform/system/ReplaceFile.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Rounds a channel from 0..255 to the nearest of six levels 51 apart: 25 gives 252 / 255 = 0 and
// 26 gives 257 / 255 = 1.
int CubeLevel(int c) {
    return (c * 5 + 127) / 255;
}

// Packs codes of varying width into GIF's little-endian bit order.
class TBitPacker {
public:
    explicit TBitPacker(std::vector<uint8_t> &out) : FOut(out) {}
    // New bits go above those still waiting. Fewer than 8 wait between calls, so a 12-bit code
    // needs at most 19 of the 32 bits.
    void Put(uint32_t code, int width) {
        FBits |= code << FCount;
        FCount += width;
        while (FCount >= 8) {
            FOut.push_back(static_cast<uint8_t>(FBits & 0xFF));
            FBits >>= 8;
            FCount -= 8;
        }
    }
    // Writes the last partial byte, its unused high bits zero; without it the final code would be
    // cut short.
    void Flush() {
        if (FCount > 0)
            FOut.push_back(static_cast<uint8_t>(FBits & 0xFF));
        FBits = 0;
        FCount = 0;
    }

private:
    std::vector<uint8_t> &FOut;
    uint32_t FBits = 0;
    int FCount = 0;
};

// Variable-width LZW over 8-bit pixels; the table restarts when it holds 4096 codes.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t> &pixels) {
    constexpr int minCodeSize = 8;
    constexpr uint32_t clearCode = 1u << minCodeSize, endCode = clearCode + 1;
    std::vector<uint8_t> out;
    TBitPacker bits(out);
    // next[code * 256 + byte]: the code of the string code + byte, 0 when not in the table.
    std::vector<uint16_t> next(4096 * 256, 0);
    int codeSize = minCodeSize + 1;
    // The last code handed out. Strings start at 258, so 0 in the table can mean "absent".
    uint32_t maxCode = endCode;
    bits.Put(clearCode, codeSize);
    if (pixels.empty()) {
        bits.Put(endCode, codeSize);
        bits.Flush();
        return out;
    }
    // Code of the longest string matched so far; a single pixel's code is its own value.
    uint32_t cur = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const uint8_t b = pixels[i];
        if (uint16_t n = next[cur * 256 + b]) {
            cur = n;
            continue;
        }
        bits.Put(cur, codeSize);
        next[cur * 256 + b] = static_cast<uint16_t>(++maxCode);
        // Widens as soon as the newest code does not fit, because the next Put may use it: adding
        // 512 moves from 9 to 10 bits.
        if (maxCode >= (1u << codeSize))
            ++codeSize;
        if (maxCode == 4095) {
            // The clear code still goes out in the old 12-bit width; only then do the table and
            // width start over, and the reader follows the same order.
            bits.Put(clearCode, codeSize);
            std::fill(next.begin(), next.end(), 0);
            codeSize = minCodeSize + 1;
            maxCode = endCode;
        }
        cur = b;
    }
    // The string being matched when the pixels run out has not been written yet.
    bits.Put(cur, codeSize);
    bits.Put(endCode, codeSize);
    bits.Flush();
    return out;
}

// GIF stores words low byte first: 800 (0x0320) becomes 0x20, 0x03.
void PutWord(std::vector<uint8_t> &out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

} // namespace

QImage ToColorCube(const QImage &image) {
    // In this format each pixel is one QRgb, which the scan-line cast below relies on.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage out(rgb.size(), QImage::Format_Indexed8);
    QList<QRgb> table(256, qRgb(0, 0, 0));
    // Index = red level * 36 + green * 6 + blue, the formula the pixel loop must share: entry 198
    // has levels 5, 3, 0, so it is (255, 153, 0).
    for (int i = 0; i < 216; ++i)
        table[i] = qRgb(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            dst[x] = static_cast<uchar>(CubeLevel(qRed(src[x])) * 36 + CubeLevel(qGreen(src[x])) * 6 +
                                        CubeLevel(qBlue(src[x])));
    }
    return out;
}

bool SaveGif(const QImage &indexed, const std::string &path, std::string *error) {
    // GIF holds width and height in 16 bits. A null image fails here too, as its format is not
    // Indexed8.
    if (indexed.format() != QImage::Format_Indexed8 || indexed.width() > 0xFFFF || indexed.height() > 0xFFFF) {
        if (error)
            *error = "not an 8-bit picture of at most 65535 x 65535 pixels";
        return false;
    }
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(file, indexed.width());
    PutWord(file, indexed.height());
    file.insert(file.end(), {0xF7, 0, 0}); // a global table of 256 colours
    const QList<QRgb> table = indexed.colorTable();
    // The header promises 256 entries, so a shorter table is filled up with black.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        file.insert(file.end(), {static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                                 static_cast<uint8_t>(qBlue(c))});
    }
    // The image descriptor: one picture at (0, 0) covering the whole screen area, with no colour
    // table of its own.
    file.push_back(0x2C);
    PutWord(file, 0);
    PutWord(file, 0);
    PutWord(file, indexed.width());
    PutWord(file, indexed.height());
    file.push_back(0);
    // The minimum code size the reader starts from; it must equal minCodeSize in LzwEncode.
    file.push_back(8);
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(indexed.width()) * static_cast<size_t>(indexed.height()));
    // Copies only width bytes of each row, since Qt pads scan lines to a multiple of four bytes.
    for (int y = 0; y < indexed.height(); ++y)
        pixels.insert(pixels.end(), indexed.constScanLine(y), indexed.constScanLine(y) + indexed.width());
    const std::vector<uint8_t> data = LzwEncode(pixels);
    // Data goes out in blocks of at most 255 bytes, each after its length: 600 bytes make 255, 255
    // and 90. The zero after the loop ends the chain.
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        file.push_back(static_cast<uint8_t>(n));
        file.insert(file.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                    data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    file.push_back(0);
    file.push_back(0x3B);
    // A nonzero result is an error number, turned into text for the caller.
    if (const int code =
            WriteWholeFile(path, std::string_view(reinterpret_cast<const char *>(file.data()), file.size()))) {
        if (error)
            *error = path + ": " + std::strerror(code);
        return false;
    }
    return true;
}
