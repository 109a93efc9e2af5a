// RK numbers and the RK record.
#include "sheet/workbook/sheetdata/RkNumber.h"

#include <cmath>
#include <cstring>

#include "sheet/workbook/records/ExcelRange.h"
#include "sheet/biff/ExcelString.h"

namespace sheet {

namespace {

// Converts between doubles and the 32-bit RK form, and reads and writes the cell record that holds
// one. Encoding works by trial: TryEncodeRk builds a candidate, decodes it through RkToDouble and
// accepts it if the bits agree, so RkToDouble settles what counts as exact. The record keeps just
// the packed number and expands it when a double is wanted.
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

bool Decodes(std::uint32_t rk, double value) {
    return Bits(RkToDouble(rk)) == Bits(value);
}

} // namespace

double RkToDouble(std::uint32_t rk) {
    double value;
    if (rk & 2) {
        // The arithmetic shift keeps the sign: 0xFFFFFFFE is -2 as a signed integer and gives -1.
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, 8);
    }
    return (rk & 1) ? value / 100 : value;
}

bool TryEncodeRk(double value, std::uint32_t &rk) {
    if (!std::isfinite(value))
        return false;
    constexpr double Limit = 536870912.0; // 2^29: the 30-bit signed integer range
    // v (the value, or the value times 100) rounded to an integer; the rounding absorbs the error of
    // the multiplication, and the decode check below keeps only exact forms.
    auto asInteger = [&](double v, std::uint32_t flags) {
        const double n = std::nearbyint(v);
        // Infinite and huge products stop here, which also keeps the cast to int32 below within
        // range.
        if (n < -Limit || n >= Limit)
            return false;
        std::uint32_t candidate = (static_cast<std::uint32_t>(static_cast<std::int32_t>(n)) << 2) | 2 | flags;
        if (!Decodes(candidate, value))
            return false;
        rk = candidate;
        return true;
    };
    auto asDouble = [&](double v, std::uint32_t flags) {
        std::uint64_t bits = Bits(v);
        // The low 34 bits have no place in the RK form; a set bit there would be lost.
        if (bits & 0x3FFFFFFFFull)
            return false;
        std::uint32_t candidate = static_cast<std::uint32_t>(bits >> 32) | flags;
        if (!Decodes(candidate, value))
            return false;
        rk = candidate;
        return true;
    };
    // -0.0 fails as an integer, which decodes to +0.0, but passes as the double form 0x80000000.
    // 1.23 fails both unscaled forms; then 123 gives 123 << 2 | 3 = 495.
    if (asInteger(value, 0) || asDouble(value, 0))
        return true;
    double scaled = value * 100;
    return asInteger(scaled, 1) || asDouble(scaled, 1);
}

std::unique_ptr<TRKRecord> TRKRecord::CreateFromBiff(std::span<const std::uint8_t> body) {
    CheckBodyHolds(body, 6, 4, u"RK");
    // Little-endian, from offset 6. The top byte is cast before its shift so that it can't
    // overflow a signed int.
    return std::make_unique<TRKRecord>(static_cast<std::uint32_t>(body[6] | body[7] << 8 | body[8] << 16) |
                                       static_cast<std::uint32_t>(body[9]) << 24);
}

std::unique_ptr<TRKRecord> TRKRecord::CreateFromDouble(double value) {
    std::uint32_t rk;
    if (!TryEncodeRk(value, rk))
        return nullptr;
    return std::make_unique<TRKRecord>(rk);
}

void TRKRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    stream.WriteUInt32(Rk);
}

void TRKRecord::WritePocket(TPxlStream &stream, int, TPxlSaveData *) {
    WritePocketNumber(stream, Rk);
}

void TRKRecord::WritePocketNumber(TPxlStream &stream, std::uint32_t rk) {
    double value = RkToDouble(rk);
    TBytes bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    stream.WriteBytes(bytes, 0, 8);
}

} // namespace sheet
