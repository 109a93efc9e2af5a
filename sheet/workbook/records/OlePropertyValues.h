// Values that property sets exchange: a property of one of several kinds, property names, strings
// kept as bytes until the set's code page is known and the lazy decoder that turns them into text,
// and the comparer that finds equal byte arrays (identical pictures) by value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/Streams.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

// Bytes of one code page; the decoder is made on the first byte that plain ASCII cannot carry.
class LazyEncoding {
public:
    explicit LazyEncoding(int codePage) : FCodePage(codePage) {}
    int CodePage() const { return FCodePage; }
    bool IsUnicode() const { return FCodePage == 1200; }
    bool HasDecoder() const { return FDecoder != nullptr; }
    // The first count bytes as text.
    std::u16string GetString(const TBytes &bytes, std::size_t count);

private:
    int FCodePage;
    std::unique_ptr<TEncoding> FDecoder;
};

struct TUnconvertedString {
    TBytes Bytes;
    bool IsUnicode = false;
    static TUnconvertedString Create(TBytes bytes, bool isUnicode) { return {std::move(bytes), isUnicode}; }
    // Trailing NULs dropped: UTF-16LE for a Unicode string, else through the encoding.
    std::u16string ToText(LazyEncoding &encoding) const;
};

struct TOlePropertyName {
    std::int32_t Id = 0;
    std::int32_t Second = 0;
    std::u16string Name;
    std::int32_t Reserved = 0;
    static TOlePropertyName Create(std::u16string name, std::int32_t id, std::int32_t second) {
        return {id, second, std::move(name), 0};
    }
    void Clear() { *this = {}; }
};

struct TUnconvertedOlePropertyName {
    std::int32_t Id = 0;
    TUnconvertedString Name;
    static TUnconvertedOlePropertyName Create(std::int32_t id, TUnconvertedString name) { return {id, std::move(name)}; }
    void Clear() { *this = {}; }
    TOlePropertyName ToName(LazyEncoding &encoding) const { return TOlePropertyName::Create(Name.ToText(encoding), Id, 0); }
};

enum TOlePropertyKind : int {
    opkEmpty = 0,
    opkString = 1,
    opkInteger = 2,
    opkReal = 3,
    opkDateTime = 4,
    opkBoolean = 5,
    opkBlob = 6,
    opkName = 7
};

struct TOleProperty {
    std::u16string Text;
    TBytes Bytes;
    std::int32_t Kind = opkEmpty;
    std::int64_t Integer = 0;
    double Real = 0;
    bool Boolean = false;
    bool IsUnconverted = false, IsUnicode = false, IsName = false;
    std::int32_t Id = 0;

    static TOleProperty FromSingle(float value) { return FromDouble(value); }
    static TOleProperty FromDouble(double value);
    static TOleProperty FromDateTime(double value);
    static TOleProperty FromInt64(std::int64_t value);
    static TOleProperty FromUnconvertedString(const TUnconvertedString &value);
    static TOleProperty FromString(std::u16string value);
    static TOleProperty FromBlob(TBytes value);
    static TOleProperty FromBoolean(bool value);
    static TOleProperty FromUnconvertedName(const TUnconvertedString &value, std::int32_t id);
    static TOleProperty FromName(std::u16string value, std::int32_t id);
    void SetEmpty() { *this = {}; }
    // The value as text; a string not yet converted gives empty text.
    std::u16string ToText() const;
};

struct TOleValAndType {
    std::int32_t VariantType = 0;
    std::vector<TOleProperty> Values; // one for a scalar, several for a vector
    static TOleValAndType Create(std::int32_t variantType, std::vector<TOleProperty> values) {
        return {variantType, std::move(values)};
    }
    void Clear() { *this = {}; }
};

class ByteArrayComparer : public IEqualityComparer<TBytes> {
public:
    bool Equals(const TBytes &a, const TBytes &b) const override { return a == b; }
    // h = h * 31 xor byte, wrapping at 32 bits.
    int GetHashCode(const TBytes &bytes) const override;
};

} // namespace sheet
