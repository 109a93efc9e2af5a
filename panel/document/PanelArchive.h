// The archive stream of panel documents: little-endian 32-bit integers and length-prefixed ANSI
// texts (one byte below 255, else 0xFF and 16 bits, else 0xFF 0xFFFF and 32 bits; a reader also
// takes the 16-bit character form 0xFF 0xFFFE). Texts are UTF-8 in memory and the system's ANSI
// code page in the stream. A read past the end or a length the stream cannot hold raises
// EPanelDocument with the byte offset.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class EPanelDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPanelArchiveReader {
public:
    explicit TPanelArchiveReader(std::string_view bytes) : FBytes(bytes) {}

    std::int32_t ReadInt32(const char *what);
    std::string ReadText(const char *what);
    std::size_t Position() const { return FPos; }
    bool AtEnd() const { return FPos == FBytes.size(); }

private:
    const char *Take(std::size_t count, const char *what);
    std::uint32_t ReadLength(const char *what, bool &wide);

    std::string_view FBytes;
    std::size_t FPos = 0;
};

class TPanelArchiveWriter {
public:
    void WriteInt32(std::int32_t value);
    void WriteText(std::string_view utf8);
    const std::string &Bytes() const { return FBytes; }

private:
    void WriteLength(std::size_t length);

    std::string FBytes;
};
