// Font sizes and the face-name table that maps the suite's Windows face names to the fonts
// installed here (IPA Gothic for Japanese, DejaVu for Latin-only faces).
#include "platform/ui/Graphics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

constexpr const char *FixedJapanese = "IPAGothic";
// Also the answer for an empty face name and the second family of each font that ToQFont builds.
constexpr const char *ProportionalJapanese = "IPAPGothic";

// One row of the lookup: a requested face name and the family used in its place. The first
// matching row wins.
struct TFaceMapping {
    const char *Name;
    const char *Family;
};

// Names compare case-insensitively; the full-width forms are how Japanese settings spell them.
constexpr TFaceMapping FaceMappings[] = {
    {"ＭＳ ゴシック", FixedJapanese},
    {"MS Gothic", FixedJapanese},
    {"ＭＳ 明朝", FixedJapanese},
    {"MS Mincho", FixedJapanese},
    {"IPAGothic", FixedJapanese},
    {"IPAゴシック", FixedJapanese},
    {"Osaka－等幅", FixedJapanese},
    {"ＭＳ Ｐゴシック", ProportionalJapanese},
    {"MS PGothic", ProportionalJapanese},
    {"MS UI Gothic", ProportionalJapanese},
    {"ＭＳ Ｐ明朝", ProportionalJapanese},
    {"MS PMincho", ProportionalJapanese},
    {"Meiryo", ProportionalJapanese},
    {"メイリオ", ProportionalJapanese},
    {"Meiryo UI", ProportionalJapanese},
    {"Yu Gothic", ProportionalJapanese},
    {"Yu Gothic UI", ProportionalJapanese},
    {"游ゴシック", ProportionalJapanese},
    {"IPAPGothic", ProportionalJapanese},
    {"IPA Pゴシック", ProportionalJapanese},
    {"Arial", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Microsoft Sans Serif", "DejaVu Sans"},
    {"Helvetica", "DejaVu Sans"},
    {"Times New Roman", "DejaVu Serif"},
    {"Century", "DejaVu Serif"},
    {"Courier New", "DejaVu Sans Mono"},
    {"Courier", "DejaVu Sans Mono"},
    {"Consolas", "DejaVu Sans Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
    {"FixedSys", "DejaVu Sans Mono"},
    {"Terminal", "DejaVu Sans Mono"},
};

// -1 for a zero divisor or a result outside int, as the Windows MulDiv answers.
int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // Multiplying as doubles avoids int overflow in a * b. Halves round away from zero.
    const double result = std::round(double(a) * double(b) / double(c));
    // Tested before the cast, as converting a double outside int's range is undefined. INT_MIN is
    // refused too, so the callers can negate any result without overflow.
    if (result < -double(INT_MAX) || result > double(INT_MAX))
        return -1;
    return int(result);
}

// Em size per unit of cell height (ascent + descent) of a family, measured once.
double EmPerCellHeight(const QString &family) {
    // Held during the measurement too, so threads asking for one family at the same time do not
    // measure it twice or disturb the cache.
    static std::mutex lock;
    static QHash<QString, double> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(family);
    if (it != cache.end())
        return *it;
    QFont probe(family);
    // A large probe keeps rounding in the metrics small against the ratio.
    probe.setPixelSize(100);
    QFontMetricsF metrics(probe);
    double cell = metrics.ascent() + metrics.descent();
    // A cell of 125 for an em of 100 gives 0.8. A font without usable metrics gets 1.0 instead of
    // a division by zero.
    double ratio = cell > 0 ? 100.0 / cell : 1.0;
    cache.insert(family, ratio);
    return ratio;
}

} // namespace

// A negative Height is an em height and gives a positive size: at 96 pixels per inch, -12 answers
// 9 points. A positive Height gives a negative size.
int TFont::Size() const {
    return -MulDiv(Height, 72, PixelsPerInch);
}

// Stores a negative Height, so ToQFont takes it as the em size. At 96 pixels per inch 10 points
// become 13.33, stored as -13, and Size reads 9.75 back as 10.
void TFont::SetSize(int points) {
    Height = -MulDiv(points, PixelsPerInch, 72);
}

// Compares the whole trimmed name, so " arial " is found. A name not in the table passes through
// trimmed for Qt to resolve.
std::string MapFontFamily(const std::string &name) {
    QString wanted = QString::fromStdString(name).trimmed();
    for (const TFaceMapping &m : FaceMappings)
        if (wanted.compare(QString::fromUtf8(m.Name), Qt::CaseInsensitive) == 0)
            return m.Family;
    return wanted.isEmpty() ? ProportionalJapanese : wanted.toStdString();
}

QFont ToQFont(const TFont &font) {
    QString family = QString::fromStdString(MapFontFamily(font.Name));
    QFont result(family);
    // Japanese text in a Latin face still needs Japanese glyphs.
    result.setFamilies({family, QString::fromLatin1(ProportionalJapanese)});
    // Stays in force when Height is 0, meaning no height was chosen.
    double pixels = 12;
    // Negative heights are em sizes and need only their sign turned. Positive ones are cell
    // heights and are scaled down: 20 at a ratio of 0.8 gives 16 pixels.
    if (font.Height < 0)
        pixels = -double(font.Height);
    else if (font.Height > 0)
        pixels = std::round(font.Height * EmPerCellHeight(family));
    // Qt rejects pixel sizes of 0 or less, hence the lower bound. Clamping before the cast also
    // keeps huge heights within int.
    result.setPixelSize(int(std::clamp(pixels, 1.0, double(MaxFontPixels))));
    result.setBold(font.Style & fsBold);
    result.setItalic(font.Style & fsItalic);
    result.setUnderline(font.Style & fsUnderline);
    result.setStrikeOut(font.Style & fsStrikeOut);
    return result;
}

void ApplyFont(QWidget *widget, const TFont &font) {
    widget->setFont(ToQFont(font));
    // These three values name no colour of the font's own, so the widget's palette is left alone.
    if (font.Color != clWindowText && font.Color != clDefault && font.Color != clNone) {
        QPalette palette = widget->palette();
        // Widgets draw their text with different roles: labels use WindowText, entry fields Text
        // and buttons ButtonText. Setting all three makes the colour work for each of them.
        palette.setColor(QPalette::WindowText, ToQColor(font.Color));
        palette.setColor(QPalette::Text, ToQColor(font.Color));
        palette.setColor(QPalette::ButtonText, ToQColor(font.Color));
        widget->setPalette(palette);
    }
}
