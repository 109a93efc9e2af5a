// MurmurHash3 and the hash helpers of the spreadsheet component.
#include "sheet/model/core/Hash.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "sheet/model/core/StrUtils.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

// Reduces texts, numbers, byte runs and argument lists to 32-bit hashes through one mixing
// routine. Single values start from seed 0, while sequences chain: the running hash is the seed
// for the next value, which makes order count. Argument lists first turn each argument into an
// integer by its kind and then chain those integers in the same way.
static_assert(std::endian::native == std::endian::little, "texts are hashed as their in-memory UTF-16LE units");

std::uint32_t MurmurHash3(const void *data, std::size_t length, std::uint32_t seed) {
    const auto *bytes = static_cast<const std::uint8_t *>(data);
    constexpr std::uint32_t c1 = 0xcc9e2d51, c2 = 0x1b873593;
    std::uint32_t h = seed;
    const std::size_t blocks = length / 4;
    for (std::size_t i = 0; i < blocks; ++i) {
        std::uint32_t k;
        // Copying the four bytes lets the data start at any address; a direct integer read would
        // need alignment.
        std::memcpy(&k, bytes + i * 4, 4);
        k *= c1;
        k = std::rotl(k, 15);
        k *= c2;
        h ^= k;
        h = std::rotl(h, 13);
        h = h * 5 + 0xe6546b64;
    }
    const std::uint8_t *tail = bytes + blocks * 4;
    std::uint32_t k = 0;
    // Up to three bytes remain after the blocks: a length of 7 leaves three, and the cases fall
    // through to gather them into one word, first byte lowest.
    switch (length & 3) {
    case 3:
        k ^= std::uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= std::uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = std::rotl(k, 15);
        k *= c2;
        h ^= k;
    }
    h ^= static_cast<std::uint32_t>(length);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

int StrHash(std::u16string_view text) {
    // Agrees with the general path, since zero length with seed 0 also yields 0.
    if (text.empty())
        return 0;
    return static_cast<int>(MurmurHash3(text.data(), text.size() * 2, 0));
}

int StrHashIgnoreCase(std::u16string_view text) {
    if (text.empty())
        return 0;
    return StrHash(StrToLowerInvariant(text));
}

int HashCombine(int seed, int value) {
    return static_cast<int>(MurmurHash3(&value, 4, static_cast<std::uint32_t>(seed)));
}

int HashIntegers(std::span<const int> values) {
    // An empty span returns this start value, not 0.
    int h = 17;
    for (int v : values)
        h = HashCombine(h, v);
    return h;
}

int HashInt64(std::int64_t value) {
    return static_cast<int>(MurmurHash3(&value, 8, 0));
}

int HashBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty())
        return 0;
    return static_cast<int>(MurmurHash3(bytes.data(), bytes.size(), 0));
}

int HashDouble(double x) {
    int e = 0;
    // Splits x into mantissa and exponent: 8.0 becomes 0.5 and 4. The mantissa's hash then seeds
    // that of the exponent.
    double m = std::frexp(x, &e);
    if (m == 0)
        m = 0.0; // +0 and -0 hash alike
    std::uint32_t seed = MurmurHash3(&m, 8, 0);
    return static_cast<int>(MurmurHash3(&e, 4, seed));
}

int HashArgument(const TZvArg &arg) {
    switch (arg.Kind) {
    case TZvArgKind::Integer:
        // Keeps the low 32 bits unmixed; HashArguments mixes them when folding.
        return static_cast<int>(arg.Int);
    case TZvArgKind::Boolean:
        return HashBoolean(arg.Int != 0);
    case TZvArgKind::Char: {
        char16_t c = static_cast<char16_t>(arg.Int);
        // A character hashes as a one-unit text, so it matches a String argument holding the same
        // character.
        return StrHash(std::u16string_view(&c, 1));
    }
    case TZvArgKind::Float:
        return HashDouble(arg.Float);
    case TZvArgKind::String:
        return StrHash(arg.Text);
    case TZvArgKind::Object:
        return arg.Object ? arg.Object->GetHashCode() : 0;
    case TZvArgKind::Int64:
        return HashInt64(arg.Int);
    case TZvArgKind::WideChar: // wide characters fold as 0, which the settings hash relies on
    case TZvArgKind::Ignored:
        break;
    }
    return 0;
}

int HashArguments(TZvArgList args) {
    int h = 17;
    for (const TZvArg &arg : args)
        h = HashCombine(h, HashArgument(arg));
    return h;
}

} // namespace sheet
