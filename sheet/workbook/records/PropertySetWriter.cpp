// Property-set streams written from typed values.
#include "sheet/workbook/records/PropertySetWriter.h"

#include <cmath>
#include <cstring>

namespace sheet {

const TFormatId SummaryInformationFormatId = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                              0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
const TFormatId DocumentSummaryFormatId = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                           0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};
const TFormatId UserDefinedPropertiesFormatId = {0x05, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                 0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

namespace {

constexpr int UnicodeCodePage = 1200;
constexpr double FileTimeEpochDays = 109205; // 1601-01-01 to 1899-12-30

void Put16(TBytes &b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(TBytes &b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void Put64(TBytes &b, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutDouble(TBytes &b, double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, 8);
    Put64(b, bits);
}

void Pad4(TBytes &b) {
    while (b.size() % 4)
        b.push_back(0);
}

void PutUtf16(TBytes &b, const std::u16string &text) {
    for (char16_t c : text)
        Put16(b, c);
    Put16(b, 0);
}

// The types written; a text read as VT_BSTR goes out as VT_LPSTR.
int WrittenType(int type) {
    switch (type) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 11: case 18: case 20: case 31: case 64: case 65:
        return type;
    case 8:
    case 30:
        return 30;
    default:
        return -1;
    }
}

// One value without its type, not padded.
void PutValue(TBytes &b, int type, const TPropertyValue &v) {
    switch (type) {
    case 2:
    case 18:
        Put16(b, static_cast<std::uint16_t>(v.Integer));
        break;
    case 3:
        Put32(b, static_cast<std::uint32_t>(v.Integer));
        break;
    case 20:
        Put64(b, static_cast<std::uint64_t>(v.Integer));
        break;
    case 4: {
        const float f = static_cast<float>(v.Number);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Put32(b, bits);
        break;
    }
    case 5:
        PutDouble(b, v.Number);
        break;
    case 6:
        Put64(b, static_cast<std::uint64_t>(std::llround(v.Number * 10000)));
        break;
    case 7: // the reader moves serials before the 1900 system's missing day one day on
        PutDouble(b, v.Number < 61 ? v.Number - 1 : v.Number);
        break;
    case 11:
        Put16(b, v.Integer ? 0xFFFF : 0);
        break;
    case 30: {
        // In a UTF-16 set the size counts the padding to 4 bytes as well.
        const std::size_t size = (2 * (v.Text.size() + 1) + 3) / 4 * 4;
        Put32(b, static_cast<std::uint32_t>(size));
        PutUtf16(b, v.Text);
        b.resize(b.size() + size - 2 * (v.Text.size() + 1), 0);
        break;
    }
    case 31:
        Put32(b, static_cast<std::uint32_t>(v.Text.size() + 1));
        PutUtf16(b, v.Text);
        break;
    case 64:
        // Whole milliseconds, as every date-time of the system.
        Put64(b, static_cast<std::uint64_t>(std::llround((v.Number + FileTimeEpochDays) * 86400000.0) * 10000));
        break;
    case 65:
        Put32(b, static_cast<std::uint32_t>(v.Bytes.size()));
        b.insert(b.end(), v.Bytes.begin(), v.Bytes.end());
        break;
    default:
        break;
    }
}

// The typed value of a property; false when its type cannot be written.
bool PutProperty(TBytes &b, const TPropertyValues &values) {
    if (values.Values.empty())
        return false;
    if (values.Type & 0x1000) {
        const int element = values.Type & ~0x1000;
        const bool variants = element == 12;
        if (!variants && WrittenType(element) < 0)
            return false;
        TBytes body;
        for (const TPropertyValue &v : values.Values) {
            if (variants) {
                const int type = WrittenType(v.Type);
                Put32(body, static_cast<std::uint32_t>(type < 0 ? 0 : type));
                if (type >= 0)
                    PutValue(body, type, v);
                Pad4(body);
            } else {
                PutValue(body, WrittenType(element), v);
                if (WrittenType(element) == 31 || element == 65)
                    Pad4(body);
            }
        }
        Put32(b, static_cast<std::uint32_t>(variants ? 0x100C : (0x1000 | WrittenType(element))));
        Put32(b, static_cast<std::uint32_t>(values.Values.size()));
        b.insert(b.end(), body.begin(), body.end());
        Pad4(b);
        return true;
    }
    const TPropertyValue &v = values.Values[0];
    const int type = WrittenType(values.Type == 12 ? v.Type : values.Type);
    if (type < 0)
        return false;
    Put32(b, static_cast<std::uint32_t>(type));
    PutValue(b, type, v);
    Pad4(b);
    return true;
}

TBytes SectionBytes(const TPropertySection &section) {
    std::vector<std::pair<std::uint32_t, TBytes>> items;
    if (!section.Dictionary.empty()) {
        TBytes d;
        Put32(d, static_cast<std::uint32_t>(section.Dictionary.size()));
        for (const auto &[id, name] : section.Dictionary) {
            Put32(d, id);
            Put32(d, static_cast<std::uint32_t>(name.size() + 1));
            PutUtf16(d, name);
            Pad4(d); // names of a UTF-16 set end on a 4-byte boundary
        }
        items.emplace_back(TOle2Properties::DictionaryId, std::move(d));
    }
    TBytes codePage;
    Put32(codePage, 2);
    Put16(codePage, UnicodeCodePage);
    Put16(codePage, 0);
    items.emplace_back(TOle2Properties::CodePageId, std::move(codePage));
    for (const auto &[id, values] : section.Properties) {
        if (id == TOle2Properties::DictionaryId || id == TOle2Properties::CodePageId)
            continue;
        TBytes value;
        if (PutProperty(value, values))
            items.emplace_back(id, std::move(value));
    }
    TBytes b;
    const std::size_t headerSize = 8 + 8 * items.size();
    std::size_t offset = headerSize;
    std::size_t total = headerSize;
    for (const auto &item : items)
        total += item.second.size();
    Put32(b, static_cast<std::uint32_t>(total));
    Put32(b, static_cast<std::uint32_t>(items.size()));
    for (const auto &[id, value] : items) {
        Put32(b, id);
        Put32(b, static_cast<std::uint32_t>(offset));
        offset += value.size();
    }
    for (const auto &item : items)
        b.insert(b.end(), item.second.begin(), item.second.end());
    return b;
}

} // namespace

TBytes WritePropertySet(const std::vector<TPropertySection> &sections) {
    TBytes b;
    Put16(b, 0xFFFE); // byte order
    Put16(b, 0);      // version
    Put32(b, 0x00020006);
    b.insert(b.end(), 16, 0); // class id
    Put32(b, static_cast<std::uint32_t>(sections.size()));
    std::vector<TBytes> bodies;
    for (const TPropertySection &s : sections)
        bodies.push_back(SectionBytes(s));
    std::size_t offset = 28 + 20 * sections.size();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        b.insert(b.end(), sections[i].FormatId.begin(), sections[i].FormatId.end());
        Put32(b, static_cast<std::uint32_t>(offset));
        offset += bodies[i].size();
    }
    for (const TBytes &body : bodies)
        b.insert(b.end(), body.begin(), body.end());
    return b;
}

TPropertyValues TextProperty(std::u16string text) {
    TPropertyValue v;
    v.Type = 30;
    v.Kind = TPropertyValue::pvText;
    v.Text = std::move(text);
    return {30, {std::move(v)}};
}

TPropertyValues FileTimeProperty(double serial) {
    TPropertyValue v;
    v.Type = 64;
    v.Kind = TPropertyValue::pvDate;
    v.Number = serial;
    return {64, {std::move(v)}};
}

} // namespace sheet
