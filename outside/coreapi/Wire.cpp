// Encoding and decoding of the tag server's frames.
#include "outside/coreapi/Wire.h"

#include <algorithm>

TWireWriter::TWireWriter(TWireKind kind) {
    FBytes.resize(5);
    FBytes[4] = static_cast<unsigned char>(kind);
}

void TWireWriter::PutText(std::string_view text) {
    size_t n = std::min<size_t>(text.size(), 0xFFFF);
    Put(static_cast<uint16_t>(n));
    FBytes.insert(FBytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
}

void TWireWriter::PutValue(const TStoredTagValue &value) {
    Put(static_cast<uint8_t>(value.Type));
    switch (value.Type) {
    case TTagType::Double:
        Put(value.Number);
        break;
    case TTagType::Byte:
        Put(static_cast<uint8_t>(value.Number));
        break;
    case TTagType::Text:
        PutText(value.Text);
        break;
    }
}

const std::vector<unsigned char> &TWireWriter::Frame() {
    uint32_t length = static_cast<uint32_t>(FBytes.size() - 4);
    std::memcpy(FBytes.data(), &length, 4);
    return FBytes;
}

void TWireReader::Need(size_t n) const {
    if (FSize - FPos < n)
        throw EWireError("frame too short");
}

std::string TWireReader::GetText() {
    uint16_t n = Get<uint16_t>();
    Need(n);
    std::string text(reinterpret_cast<const char *>(FData + FPos), n);
    FPos += n;
    return text;
}

TStoredTagValue TWireReader::GetValue() {
    uint8_t type = Get<uint8_t>();
    switch (type) {
    case static_cast<uint8_t>(TTagType::Double):
        return TStoredTagValue::FromNumber(Get<double>());
    case static_cast<uint8_t>(TTagType::Byte):
        return {TTagType::Byte, static_cast<double>(Get<uint8_t>()), {}};
    case static_cast<uint8_t>(TTagType::Text):
        return TStoredTagValue::FromText(GetText()); // the table refuses what is too long
    default:
        throw EWireError("unknown value type " + std::to_string(type));
    }
}

uint32_t TWireReader::GetCount(size_t itemSize) {
    uint32_t n = Get<uint32_t>();
    if (itemSize && n > (FSize - FPos) / itemSize)
        throw EWireError("count " + std::to_string(n) + " beyond the frame");
    return n;
}

bool TakeWireFrame(std::vector<unsigned char> &buffer, size_t &consumed, TWireKind &kind,
                   std::vector<unsigned char> &payload) {
    if (buffer.size() - consumed < 4)
        return false;
    uint32_t length;
    std::memcpy(&length, buffer.data() + consumed, 4);
    if (length == 0 || length > MaxWireFrame)
        throw EWireError("bad frame length " + std::to_string(length));
    if (buffer.size() - consumed - 4 < length)
        return false;
    kind = static_cast<TWireKind>(buffer[consumed + 4]);
    payload.assign(buffer.begin() + static_cast<std::ptrdiff_t>(consumed + 5),
                   buffer.begin() + static_cast<std::ptrdiff_t>(consumed + 4 + length));
    consumed += 4 + length;
    return true;
}
