// Tertiary property tables of shapes.
#include "sheet/workbook/shapes/XlsxShapeRecord.h"

#include <utility>

#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int PropertySize = 6;
constexpr std::uint16_t ComplexBit = 0x8000, BlipBit = 0x4000, IdMask = 0x3FFF;

struct TProperty {
    int Id = 0;
    bool Complex = false;
    std::uint32_t Value = 0;
    std::size_t DataOffset = 0; // where its data starts, for complex properties
    std::size_t DataLength() const { return Complex ? Value : 0; }
};

// The properties in order with where their data lies; adapter error 20 for an entry or data past
// the body.
std::vector<TProperty> ScanProperties(const TBytes &body, int count) {
    std::vector<TProperty> properties;
    std::size_t data = static_cast<std::size_t>(count) * PropertySize;
    for (int i = 0; i < count; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * PropertySize;
        if (at + PropertySize > body.size())
            RaiseXlsAdapterError(20);
        TProperty p;
        const std::uint16_t word = ReadUInt16LE(body, at);
        p.Id = word & IdMask;
        p.Complex = (word & ComplexBit) != 0;
        p.Value = ReadUInt32LE(body, at + 2);
        p.DataOffset = data;
        if (p.DataLength() > body.size() || data > body.size() - p.DataLength())
            RaiseXlsAdapterError(20);
        data += p.DataLength();
        properties.push_back(p);
    }
    return properties;
}

TBytes Utf16(const std::u16string &text) {
    TBytes bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

void PutEntry(TBytes &body, std::size_t at, std::uint16_t word, std::uint32_t value) {
    body[at] = static_cast<std::uint8_t>(word);
    body[at + 1] = static_cast<std::uint8_t>(word >> 8);
    for (int k = 0; k < 4; ++k)
        body[at + 2 + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

} // namespace

void TEscherXlsxShapeRecord::ReadBody(const std::uint8_t *data, int count) {
    TEscherDataRecord::ReadBody(data, count);
    FDecoded = false;
}

std::unique_ptr<TEscherXlsxShapeRecord> TEscherXlsxShapeRecord::CreateWithTooltip(const std::u16string &text,
                                                                                 TEscherDwgGroupCache *groupCache,
                                                                                 TEscherDwgCache *dwgCache,
                                                                                 TEscherContainerRecord *parent) {
    const TBytes chars = Utf16(text);
    TBytes body(PropertySize, 0);
    PutEntry(body, 0, TooltipPropertyId | ComplexBit | BlipBit, static_cast<std::uint32_t>(chars.size() + 2));
    body.insert(body.end(), chars.begin(), chars.end());
    body.push_back(0);
    body.push_back(0);
    TEscherRecordHeader h;
    h.Pre = 3 | 1 << 4;
    h.Id = EscherXlsxShapeId;
    h.Size = static_cast<std::uint32_t>(body.size());
    auto record = std::make_unique<TEscherXlsxShapeRecord>(h, groupCache, dwgCache, parent);
    record->ReadBody(body.data(), static_cast<int>(body.size()));
    return record;
}

void TEscherXlsxShapeRecord::Decode() {
    if (FDecoded)
        return;
    FTooltip.clear();
    FPackage.clear();
    bool tipMet = false;
    for (const TProperty &p : ScanProperties(Body, PropertyCount())) {
        // The text ends in a zero character that is not part of it. Of two tips the first counts,
        // the one SetTooltip changes.
        if (p.Id == TooltipPropertyId && !std::exchange(tipMet, true) && p.DataLength() > 2)
            for (std::size_t k = 0; k + 2 <= p.DataLength() - 2; k += 2)
                FTooltip.push_back(static_cast<char16_t>(Body[p.DataOffset + k] | Body[p.DataOffset + k + 1] << 8));
        if (p.Id == ShapePackagePropertyId) {
            FPackage.assign(Body.begin() + static_cast<std::ptrdiff_t>(p.DataOffset),
                            Body.begin() + static_cast<std::ptrdiff_t>(p.DataOffset + p.DataLength()));
            break;
        }
    }
    FDecoded = true;
}

std::u16string TEscherXlsxShapeRecord::Tooltip() {
    Decode();
    return FTooltip;
}

TBytes TEscherXlsxShapeRecord::ShapePackage() {
    Decode();
    return FPackage;
}

void TEscherXlsxShapeRecord::SetTooltip(const std::u16string &text) {
    if (text.empty()) {
        SetComplexProperty(TooltipPropertyId, nullptr, 0);
        return;
    }
    const TBytes chars = Utf16(text);
    SetComplexProperty(TooltipPropertyId, &chars, 2);
}

void TEscherXlsxShapeRecord::SetComplexProperty(int id, const TBytes *bytes, int extra) {
    const std::vector<TProperty> properties = ScanProperties(Body, PropertyCount());
    int found = -1, before = -1;
    for (int i = 0; i < static_cast<int>(properties.size()) && found < 0; ++i) {
        if (properties[i].Id == id)
            found = i;
        else if (properties[i].Id > id && before < 0)
            before = i;
    }
    const std::size_t arrayEnd = properties.size() * PropertySize;
    if (found >= 0) {
        const TProperty &p = properties[found];
        const auto dataAt = Body.begin() + static_cast<std::ptrdiff_t>(p.DataOffset);
        const auto dataEnd = dataAt + static_cast<std::ptrdiff_t>(p.DataLength());
        if (bytes) {
            TBytes data = *bytes;
            data.insert(data.end(), static_cast<std::size_t>(extra), 0);
            const auto at = Body.erase(dataAt, dataEnd);
            Body.insert(at, data.begin(), data.end());
            PutEntry(Body, static_cast<std::size_t>(found) * PropertySize,
                     static_cast<std::uint16_t>(ReadUInt16LE(Body, static_cast<std::size_t>(found) * PropertySize) |
                                                ComplexBit),
                     static_cast<std::uint32_t>(data.size()));
        } else {
            if (p.Value < 2)
                return;
            Body.erase(dataAt, dataEnd);
            const auto entry = Body.begin() + static_cast<std::ptrdiff_t>(found * PropertySize);
            Body.erase(entry, entry + PropertySize);
            SetPropertyCount(PropertyCount() - 1);
        }
    } else {
        if (!bytes)
            return;
        TBytes data = *bytes;
        data.insert(data.end(), static_cast<std::size_t>(extra), 0);
        // Bytes a file may keep after the last property's data stay after the new data.
        const std::size_t dataEnd = properties.empty() ? arrayEnd
                                                       : properties.back().DataOffset + properties.back().DataLength();
        const std::size_t dataAt = before >= 0 ? properties[before].DataOffset : dataEnd;
        const std::size_t entryAt = before >= 0 ? static_cast<std::size_t>(before) * PropertySize : arrayEnd;
        Body.insert(Body.begin() + static_cast<std::ptrdiff_t>(dataAt), data.begin(), data.end());
        TBytes entry(PropertySize, 0);
        PutEntry(entry, 0, static_cast<std::uint16_t>(id | ComplexBit | BlipBit), static_cast<std::uint32_t>(data.size()));
        Body.insert(Body.begin() + static_cast<std::ptrdiff_t>(entryAt), entry.begin(), entry.end());
        SetPropertyCount(PropertyCount() + 1);
    }
    BodyChanged();
}

void TEscherXlsxShapeRecord::BodyChanged() {
    Size = static_cast<std::int64_t>(Body.size());
    LoadedSize = Size;
    FDecoded = false;
}

} // namespace sheet
