/*
 * Turns numbers and texts into the little-endian bytes of a BA message and back. The writer
 * appends to Bytes; the reader moves FPos through FBytes and checks with Need before it touches a
 * byte, so a truncated message ends in EBaFormat. Texts are UTF-8 in the program and
 * length-prefixed ANSI in the message. Nothing marks a value's type, so reads must follow the
 * order of the writes.
 */
#include "building/viewer/model/BaCodec.h"

#include "platform/system/CodePage.h"

#include <cstring>

void AppendBaInt32(std::string &out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Checks no bounds: the caller must ensure that four bytes exist from offset on.
int32_t BaInt32At(std::string_view bytes, size_t offset) {
    uint32_t v = 0;
    // Without the unsigned char step a byte such as 0xFF could sign-extend and set all higher
    // bits.
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(v);
}

void TBaWriter::WriteInt32(int32_t value) {
    AppendBaInt32(Bytes, value);
}

void TBaWriter::WriteInt16(int16_t value) {
    uint16_t v = static_cast<uint16_t>(value);
    Bytes.push_back(static_cast<char>(v & 0xFF));
    Bytes.push_back(static_cast<char>(v >> 8));
}

void TBaWriter::WriteByte(uint8_t value) {
    Bytes.push_back(static_cast<char>(value));
}

void TBaWriter::WriteDouble(double value) {
    uint64_t v;
    std::memcpy(&v, &value, 8);
    for (int i = 0; i < 8; ++i)
        Bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void TBaWriter::WriteBaString(std::string_view utf8) {
    std::string ansi = Utf8ToAnsi(utf8);
    // The limit counts ANSI bytes, so it is tested after conversion.
    if (ansi.size() > BaStringLimit)
        throw EBaFormat("a text of " + std::to_string(ansi.size()) + " bytes is longer than the " +
                        std::to_string(BaStringLimit) + " bytes a BA message can carry");
    // 255 marks the long form, so a 255-byte text needs it too: 254 bytes give the prefix FE, 300
    // give FF 2C 01.
    if (ansi.size() < 255) {
        WriteByte(static_cast<uint8_t>(ansi.size()));
    } else {
        WriteByte(255);
        WriteInt16(static_cast<int16_t>(ansi.size()));
    }
    Bytes.append(ansi);
}

void TBaReader::Need(size_t count, const char *what) const {
    // Subtracting avoids the overflow FPos + count could have, but relies on FPos never passing
    // the end.
    if (FBytes.size() - FPos < count)
        throw EBaFormat(std::string("the BA message ends inside ") + what + " at byte " + std::to_string(FPos) +
                        " of " + std::to_string(FBytes.size()));
}

int32_t TBaReader::ReadInt32() {
    Need(4, "an integer");
    int32_t v = BaInt32At(FBytes, FPos);
    FPos += 4;
    return v;
}

int16_t TBaReader::ReadInt16() {
    Need(2, "a 16-bit length");
    uint16_t v = uint16_t(static_cast<unsigned char>(FBytes[FPos])) |
                 uint16_t(uint16_t(static_cast<unsigned char>(FBytes[FPos + 1])) << 8);
    FPos += 2;
    return static_cast<int16_t>(v);
}

uint8_t TBaReader::ReadByte() {
    Need(1, "a byte");
    return static_cast<uint8_t>(FBytes[FPos++]);
}

double TBaReader::ReadDouble() {
    Need(8, "a real number");
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(static_cast<unsigned char>(FBytes[FPos + i])) << (8 * i);
    FPos += 8;
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

std::string TBaReader::ReadBaString() {
    int length = ReadByte();
    if (length == 255)
        length = ReadInt16();
    // A 16-bit length from 0x8000 up reads as negative and yields an empty text; cast to size_t it
    // would be huge.
    if (length <= 0)
        return std::string();
    return AnsiToUtf8(ReadRaw(static_cast<size_t>(length)));
}

std::string_view TBaReader::ReadRaw(size_t count) {
    Need(count, "a text");
    std::string_view v = FBytes.substr(FPos, count);
    FPos += count;
    return v;
}

void TBaReader::Seek(size_t position) {
    // The end itself is allowed.
    if (position > FBytes.size())
        throw EBaFormat("a BA entry claims " + std::to_string(position) + " bytes of a message of " +
                        std::to_string(FBytes.size()));
    FPos = position;
}
