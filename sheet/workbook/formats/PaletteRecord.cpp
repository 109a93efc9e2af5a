// The palette record, its colour caches and the default palette.
#include "sheet/workbook/formats/PaletteRecord.h"

#include <cmath>

#include "sheet/model/values/ExcelColor.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Keeps a 56-colour palette and finds the entry nearest to a given colour. The record body holds
// the colours as bytes; completing it on construction guarantees room for all 56, which the
// unchecked reads rely on. Each entry is also cached as a model colour, in L*a*b* and in a
// multiset of raw values, and CacheEntry refreshes these whenever an entry is set. The search then
// converts only the colour asked for and compares it with the cached ones.
double Linear(double c) {
    return c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
}

double LabF(double t) {
    return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0;
}

// Does no bounds check: callers pass an index in 0 to 55 and a completed body. Entry 3 starts at
// byte 2 + 4 * 3 = 14, with red in the lowest byte.
std::uint32_t ColorAt(const TBytes &body, int index) {
    const std::size_t o = 2 + 4 * static_cast<std::size_t>(index);
    return std::uint32_t(body[o]) | (std::uint32_t(body[o + 1]) << 8) | (std::uint32_t(body[o + 2]) << 16) |
           (std::uint32_t(body[o + 3]) << 24);
}

} // namespace

// The divisors scale X and Z to the white point; Y needs none because its weights add up to 1.
// White thus gives y = 1 and L = 116 - 16 = 100.
TLabColor RgbToLab(int red, int green, int blue) {
    const double r = Linear(red / 255.0), g = Linear(green / 255.0), b = Linear(blue / 255.0);
    const double x = 0.412453 * r + 0.357580 * g + 0.180423 * b;
    const double y = 0.212671 * r + 0.715160 * g + 0.072169 * b;
    const double z = 0.019334 * r + 0.119193 * g + 0.950227 * b;
    TLabColor lab;
    lab.L = 116 * LabF(y) - 16;
    lab.A = 500 * (LabF(x / 0.9505) - LabF(y));
    lab.B = 200 * (LabF(y) - LabF(z / 1.089));
    lab.Red = static_cast<std::uint8_t>(red);
    lab.Green = static_cast<std::uint8_t>(green);
    lab.Blue = static_cast<std::uint8_t>(blue);
    return lab;
}

// Serves for comparing only, as no root is taken. A product of zero also counts as a sign change.
// For a* of 5 and -5 the term is 100 * 100000, but equal colours still give 0 because the
// difference is 0.
double LabDistance(const TLabColor &p, const TLabColor &q) {
    const double ka = p.A * q.A <= 0 ? 100000 : 1;
    const double kb = p.B * q.B <= 0 ? 100000 : 1;
    const double dl = p.L - q.L, da = p.A - q.A, db = p.B - q.B;
    return dl * dl + ka * da * da + kb * db * db;
}

const TBytes &DefaultPaletteBody() {
    static const TBytes body = [] {
        TBytes b(PaletteBodySize);
        b[0] = PaletteColorCount;
        // StandardPaletteRgb counts from 1 and has red in its high byte, while the body stores red
        // first, hence the shifts.
        for (int i = 0; i < PaletteColorCount; ++i) {
            b[2 + 4 * i] = static_cast<std::uint8_t>(StandardPaletteRgb(i + 1) >> 16);
            b[3 + 4 * i] = static_cast<std::uint8_t>(StandardPaletteRgb(i + 1) >> 8);
            b[4 + 4 * i] = static_cast<std::uint8_t>(StandardPaletteRgb(i + 1));
        }
        return b;
    }();
    return body;
}

const TPaletteRecord &DefaultPalette() {
    static const TPaletteRecord palette(PaletteRecordId, DefaultPaletteBody());
    return palette;
}

TPaletteRecord::TPaletteRecord(int id, TBytes data, std::unique_ptr<TContinueRecord> &continueRecord)
    : TxBaseRecord(id, std::move(data), continueRecord) {
    Complete();
}

TPaletteRecord::TPaletteRecord(int id, TBytes data) : TxBaseRecord(id, std::move(data)) {
    Complete();
}

// Runs once per construction, before any other method reads Data. A copy takes the filled caches
// along and does not come through here.
void TPaletteRecord::Complete() {
    const TBytes &defaults = DefaultPaletteBody();
    const std::size_t loaded = Data.size();
    // A body too short to hold the count is treated as having no colours, so it gets the whole
    // default palette.
    const int count = loaded >= 2 ? Data[0] | (Data[1] << 8) : 0;
    if (loaded < PaletteBodySize || count < PaletteColorCount) {
        // Colours past the stored count (or past the body) come from the default palette.
        const std::size_t keep = std::min<std::size_t>(loaded, 2 + 4 * static_cast<std::size_t>(std::max(count, 0)));
        // Grows the body but does not cut a longer one. With a count of 8 in a 100-byte body, keep
        // is min(100, 34) = 34, and bytes 34 to 225 take the defaults.
        Data.resize(std::max<std::size_t>(loaded, PaletteBodySize));
        for (std::size_t i = std::max<std::size_t>(keep, 2); i < PaletteBodySize; ++i)
            Data[i] = defaults[i];
        Data[0] = PaletteColorCount;
        Data[1] = 0;
    }
    for (int i = 0; i < PaletteColorCount; ++i)
        CacheEntry(i);
}

void TPaletteRecord::CacheEntry(int index) {
    const std::uint32_t c = ColorAt(Data, index);
    FColors[index] = TUIColor::FromRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    FLab[index] = ToLabColor(FColors[index]);
    // The multiset holds the full 32-bit value, fourth byte included, so PaletteHasColor matches
    // on all four bytes.
    FPresent.insert(c);
}

std::unique_ptr<TxBaseRecord> TPaletteRecord::NewOfSameClass() const {
    return std::make_unique<TPaletteRecord>(*this);
}

void TPaletteRecord::CheckIndex(int index) const {
    if (index < 0 || index >= PaletteColorCount)
        RaiseXlsAdapterError(31, {index, u"Palette Color Index", 0, PaletteColorCount - 1});
}

std::uint32_t TPaletteRecord::PaletteColor(int index) const {
    CheckIndex(index);
    return ColorAt(Data, index);
}

void TPaletteRecord::SetPaletteColor(int index, std::uint32_t color) {
    if (index < 0 || index >= PaletteColorCount)
        RaiseXlsAdapterError(1, {index, PaletteColorCount - 1});
    // The old value must be looked up while Data still holds it. Erasing by iterator removes one
    // occurrence, so the same colour in another entry stays present.
    auto old = FPresent.find(ColorAt(Data, index));
    if (old != FPresent.end())
        FPresent.erase(old);
    const std::size_t o = 2 + 4 * static_cast<std::size_t>(index);
    for (int b = 0; b < 4; ++b)
        Data[o + b] = static_cast<std::uint8_t>(color >> (8 * b));
    CacheEntry(index);
    // Counts each call, even one that sets the same colour, and adds as unsigned so that the
    // counter wraps instead of overflowing.
    FChangeCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(FChangeCount) + 1u);
}

TUIColor TPaletteRecord::PaletteUIColor(int index) const {
    CheckIndex(index);
    return FColors[index];
}

// The reference points into the cache, so a later SetPaletteColor on this entry changes what it
// shows.
const TLabColor &TPaletteRecord::PaletteLabColor(int index) const {
    CheckIndex(index);
    return FLab[index];
}

bool TPaletteRecord::IsDefaultPalette() const {
    const TBytes &defaults = DefaultPaletteBody();
    for (int i = 0; i < PaletteColorCount; ++i)
        if (ColorAt(Data, i) != ColorAt(defaults, i))
            return false;
    return true;
}

int TPaletteRecord::NearestColorIndex(TUIColor color) const {
    const TLabColor lab = ToLabColor(color);
    int best = 0;
    double bestDistance = 0;
    for (int i = 0; i < PaletteColorCount; ++i) {
        const double d = LabDistance(lab, FLab[i]);
        // The strict comparison keeps the lower index on a tie, and the first entry seeds the best
        // distance.
        if (i == 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
        if (d == 0)
            break;
    }
    return best;
}

} // namespace sheet
