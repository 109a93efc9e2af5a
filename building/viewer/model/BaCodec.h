// The field codec of the BA server's messages: little-endian integers, 8-byte doubles, one-byte
// Booleans and short strings (one length byte, or 255 and a 16-bit length, then ANSI bytes).
// Text is UTF-8 on this side and the system code page on the wire. Every read is checked
// against the end of the bytes, so a short or lying message raises EBaFormat instead of
// reading past its end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class EBaFormat : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The longest text a 16-bit length can carry.
inline constexpr size_t BaStringLimit = 32767;

class TBaWriter {
public:
    std::string Bytes;

    void WriteInt32(int32_t value);
    void WriteInt16(int16_t value);
    void WriteByte(uint8_t value);
    void WriteDouble(double value);
    // Raises EBaFormat for a text longer than BaStringLimit bytes in ANSI.
    void WriteBaString(std::string_view utf8);
    void WriteRaw(std::string_view bytes) { Bytes.append(bytes); }
};

class TBaReader {
public:
    explicit TBaReader(std::string_view bytes) : FBytes(bytes) {}

    int32_t ReadInt32();
    int16_t ReadInt16();
    uint8_t ReadByte();
    bool ReadBool() { return ReadByte() == 1; }
    double ReadDouble();
    // A length of 0 or less gives the empty text.
    std::string ReadBaString();
    std::string_view ReadRaw(size_t count);

    size_t Position() const { return FPos; }
    // Moves to an offset inside the bytes (the end included).
    void Seek(size_t position);
    size_t Remaining() const { return FBytes.size() - FPos; }
    std::string_view Bytes() const { return FBytes; }

private:
    void Need(size_t count, const char *what) const;
    std::string_view FBytes;
    size_t FPos = 0;
};

void AppendBaInt32(std::string &out, int32_t value);
int32_t BaInt32At(std::string_view bytes, size_t offset);
