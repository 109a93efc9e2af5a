// FitTextLine and the Japanese line-break character classes. Widths come from Qt's font
// metrics at a 4096-pixel em, so proportions match the printed glyphs at any size.
#include "shared/remote/print/TextUtils.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "platform/system/CodePage.h"

namespace {

constexpr int kUnits = 4096;

// One metrics object per face and style: measuring is hot in paragraph layout.
QFontMetricsF &Metrics(const TFont &font) {
    static std::map<std::string, std::unique_ptr<QFontMetricsF>> cache;
    std::string key = font.Name + "|" + std::to_string(font.Style);
    auto &slot = cache[key];
    if (!slot) {
        TFont big = font;
        big.Height = -kUnits;
        slot = std::make_unique<QFontMetricsF>(ToQFont(big));
    }
    return *slot;
}

double Advance(QFontMetricsF &m, char32_t c) {
    return m.horizontalAdvance(QString::fromUcs4(&c, 1));
}

double Kerning(QFontMetricsF &m, char32_t a, char32_t b) {
    if (a < 33 || a > 127 || b < 33 || b > 127)
        return 0;
    char32_t pair[2] = {a, b};
    return m.horizontalAdvance(QString::fromUcs4(pair, 2)) - Advance(m, a) - Advance(m, b);
}

bool IsBreakAfter(char32_t c) {
    return IsLineSpace(c) || c >= 256;
}

} // namespace

bool IsLineSpace(char32_t c) {
    return c == U' ' || c == U'\u3000';
}

bool IsNoLineStart(char32_t c) {
    static const std::u32string kSet = U")]}.,｣）］｝．，」。、";
    return kSet.find(c) != std::u32string::npos;
}

bool IsNoLineEnd(char32_t c) {
    static const std::u32string kSet = U"([{｢（［｛「";
    return kSet.find(c) != std::u32string::npos;
}

std::u32string ToU32(const std::string &utf8) {
    std::u32string out;
    for (size_t pos = 0; pos < utf8.size();)
        out.push_back(DecodeUtf8(utf8, pos));
    return out;
}

std::string FromU32(const std::u32string &text) {
    std::string out;
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

double CharAdvance(char32_t c, const TFont &font) {
    return Advance(Metrics(font), c) * std::abs(font.Height) / kUnits;
}

TFitTextLine FitTextLine(const std::u32string &text, const TFont &font, TFormatOptions options, int width) {
    TFitTextLine r;
    int height = std::abs(font.Height);
    if (height == 0 || text.empty()) {
        r.Rest.clear();
        return r;
    }
    QFontMetricsF &m = Metrics(font);
    const double g = double(width) * kUnits / height;
    const bool kerning = options & FoBit(foKerning);
    size_t firstNonSpace = 0;
    while (firstNonSpace < text.size() && IsLineSpace(text[firstNonSpace]))
        ++firstNonSpace;

    std::vector<double> adv;
    double total = 0;
    size_t breakPos = 0; // characters before the last break position; 0: none
    size_t lineEnd = text.size(), restStart = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        double w = Advance(m, c);
        if (kerning && i > 0) {
            double k = Kerning(m, text[i - 1], c);
            adv.back() += k;
            total += k;
        }
        if (total + w > g && !IsLineSpace(c)) {
            r.Broken = true;
            if (breakPos > 0) {
                lineEnd = restStart = breakPos;
                while (lineEnd > 0 && IsLineSpace(text[lineEnd - 1]))
                    --lineEnd;
            } else if (i == 0) {
                // Not even one character fits: it makes the line on its own.
                adv.push_back(0);
                lineEnd = restStart = 1;
            } else {
                lineEnd = restStart = i;
            }
            break;
        }
        adv.push_back(w);
        total += w;
        if (IsBreakAfter(c) && i + 1 > firstNonSpace && i + 1 < text.size())
            breakPos = i + 1;
    }
    adv.resize(lineEnd);
    r.Line = text.substr(0, lineEnd);
    r.Rest = text.substr(restStart);
    r.Count = int(lineEnd);

    double used = 0;
    for (double a : adv)
        used += a;
    double missing = g - used;
    if (missing > 0 && lineEnd > 1) {
        std::vector<size_t> points; // stretch after these characters
        if (options & FoBit(foEven)) {
            for (size_t i = 0; i + 1 < lineEnd; ++i)
                points.push_back(i);
        } else if ((options & FoBit(foJustify)) && r.Broken) {
            for (size_t i = 0; i + 1 < lineEnd; ++i)
                if (IsBreakAfter(text[i]) && i + 1 > firstNonSpace)
                    points.push_back(i);
        }
        if (!points.empty()) {
            for (size_t i : points)
                adv[i] += missing / points.size();
            missing = 0;
        }
    }
    if (missing > 0) {
        int scaled = int(std::lround(missing * height / kUnits));
        if (options & FoBit(foRight))
            r.Offset = scaled;
        else if (options & FoBit(foCenter))
            r.Offset = scaled / 2;
    }
    // Rounded from the running total, so that rounding errors do not add up.
    double run = 0;
    int given = 0;
    for (double a : adv) {
        run += a;
        int next = int(std::lround(run * height / kUnits));
        r.Advances.push_back(next - given);
        given = next;
    }
    return r;
}
