// Picture scaling of the pixmap store, one axis at a time on whole rows and columns, in 1/4096
// pixel steps.
#include "web/viewer/model/shapes/PixmapScaling.h"

#include <algorithm>
#include <vector>

namespace {

struct TRgb {
    int R = 0, G = 0, B = 0;
};

// Pixels first .. first + count - 1 of one row or column of the image scaled from n to m pixels.
// Each scaled pixel depends on its own position only, so a part comes out as in the whole line.
std::vector<TRgb> ScaleLine(std::vector<TRgb> src, int m, int first, int count) {
    int n = static_cast<int>(src.size());
    if (n >= 2 * m && n % 2 == 0) {
        for (int i = 0; i < n / 2; ++i) {
            const TRgb &a = src[2 * i], &b = src[2 * i + 1];
            src[i] = {(a.R + b.R) / 2, (a.G + b.G) / 2, (a.B + b.B) / 2};
        }
        n /= 2;
        src.resize(n);
    }
    std::vector<TRgb> out(static_cast<size_t>(count));
    if (n == m) {
        std::copy(src.begin() + first, src.begin() + first + count, out.begin());
        return out;
    }
    const long long step = static_cast<long long>(n) * 4096 / m;
    if (m > n) {
        for (int k = 0; k < count; ++k) {
            const long long pos = (first + k) * step;
            const int s = static_cast<int>(pos >> 12);
            const int f = static_cast<int>(pos & 4095);
            const TRgb &a = src[std::min(s, n - 1)], &b = src[std::min(s + 1, n - 1)];
            out[k] = {(a.R * (4096 - f) + b.R * f) >> 12, (a.G * (4096 - f) + b.G * f) >> 12,
                      (a.B * (4096 - f) + b.B * f) >> 12};
        }
        return out;
    }
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        const long long from = i * step, to = i == m - 1 ? static_cast<long long>(n) * 4096 : (i + 1) * step;
        long long r = 0, g = 0, b = 0;
        for (long long s = from >> 12; s < n && s * 4096 < to; ++s) {
            const long long w = std::min(to, (s + 1) * 4096) - std::max(from, s * 4096);
            r += src[s].R * w;
            g += src[s].G * w;
            b += src[s].B * w;
        }
        // The divisor is one unit short of the covered width, so a full channel can pass 255.
        const long long d = std::max(to - from - 1, 1LL);
        out[k] = {static_cast<int>(std::min((r + 10) / d, 255LL)), static_cast<int>(std::min((g + 10) / d, 255LL)),
                  static_cast<int>(std::min((b + 10) / d, 255LL))};
    }
    return out;
}

} // namespace

uint32_t Expand565(uint16_t p) {
    const uint32_t r = ((p >> 11) & 31) * 255 / 31, g = ((p >> 5) & 63) * 255 / 63, b = (p & 31) * 255 / 31;
    return r << 16 | g << 8 | b;
}

QImage ScaleImageRecord(const TImageRecord &record, int width, int height) {
    return ScaleImageRecord(record, width, height, QRect(0, 0, width, height));
}

QImage ScaleImageRecord(const TImageRecord &record, int width, int height, const QRect &part) {
    const int sw = record.Width, sh = record.Height;
    // The expansion table of all pixel values, made once per drawing.
    std::vector<uint32_t> table(65536);
    for (uint32_t v = 0; v < 65536; ++v)
        table[v] = Expand565(static_cast<uint16_t>(v));
    // Only the columns of the part are scaled across, and of those only the rows of the part down.
    std::vector<std::vector<TRgb>> rows(sh);
    for (int y = 0; y < sh; ++y) {
        std::vector<TRgb> line(sw);
        for (int x = 0; x < sw; ++x) {
            const uint32_t c = table[record.Pixels[static_cast<size_t>(y) * sw + x]];
            line[x] = {static_cast<int>(c >> 16 & 255), static_cast<int>(c >> 8 & 255), static_cast<int>(c & 255)};
        }
        rows[y] = ScaleLine(std::move(line), width, part.x(), part.width());
    }
    QImage out(part.width(), part.height(), QImage::Format_RGB32);
    for (int x = 0; x < part.width(); ++x) {
        std::vector<TRgb> column(sh);
        for (int y = 0; y < sh; ++y)
            column[y] = rows[y][x];
        const std::vector<TRgb> scaled = ScaleLine(std::move(column), height, part.y(), part.height());
        for (int y = 0; y < part.height(); ++y)
            out.setPixel(x, y, qRgb(scaled[y].R, scaled[y].G, scaled[y].B));
    }
    return out;
}
