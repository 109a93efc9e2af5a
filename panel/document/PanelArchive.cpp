// Reading and writing the archive's integers and texts, the stream bounded at every step.
#include "panel/document/PanelArchive.h"

#include "platform/system/CodePage.h"

#include <cstring>

// Integers, lengths and texts all pass through here. The position moves only after the check, so
// it never exceeds the size and a refused read leaves it in place.
const char *TPanelArchiveReader::Take(std::size_t count, const char *what) {
    // Subtracting cannot wrap because FPos never exceeds the size, whereas FPos + count could wrap
    // for a huge count.
    if (FBytes.size() - FPos < count)
        throw EPanelDocument("the document ends inside " + std::string(what) + " (byte " + std::to_string(FPos) +
                             " of " + std::to_string(FBytes.size()) + ")");
    const char *p = FBytes.data() + FPos;
    FPos += count;
    return p;
}

std::int32_t TPanelArchiveReader::ReadInt32(const char *what) {
    const auto *p = reinterpret_cast<const unsigned char *>(Take(4, what));
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

// Reads the shortest length form first and widens on each escape value. After the 16-bit character
// mark the length starts again from its one-byte form, so wide also stops a second mark.
std::uint32_t TPanelArchiveReader::ReadLength(const char *what, bool &wide) {
    auto byte = static_cast<unsigned char>(*Take(1, what));
    if (byte < 0xFF)
        return byte;
    const auto *p = reinterpret_cast<const unsigned char *>(Take(2, what));
    std::uint32_t word = p[0] | p[1] << 8;
    if (word == 0xFFFE) {
        if (wide)
            throw EPanelDocument("the length of " + std::string(what) + " at byte " + std::to_string(FPos - 3) +
                                 " marks 16-bit characters twice");
        wide = true;
        return ReadLength(what, wide);
    }
    if (word < 0xFFFF)
        return word;
    p = reinterpret_cast<const unsigned char *>(Take(4, what));
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::string TPanelArchiveReader::ReadText(const char *what) {
    bool wide = false;
    std::size_t start = FPos;
    std::uint32_t length = ReadLength(what, wide);
    std::size_t bytes = wide ? std::size_t(length) * 2 : length;
    // Checked before Take so that the error names the claimed size and the text's own start, and
    // before a damaged length can size the buffer below.
    if (FBytes.size() - FPos < bytes)
        throw EPanelDocument(std::string(what) + " at byte " + std::to_string(start) + " claims " +
                             std::to_string(bytes) + " bytes, but only " + std::to_string(FBytes.size() - FPos) +
                             " follow");
    const char *p = Take(bytes, what);
    if (!wide)
        return AnsiToUtf8(std::string_view(p, bytes));
    std::u16string units(length, u'\0');
    // Each unit is built low byte first, so the result does not depend on the machine's byte
    // order.
    for (std::uint32_t i = 0; i < length; ++i)
        units[i] = char16_t(static_cast<unsigned char>(p[2 * i]) | static_cast<unsigned char>(p[2 * i + 1]) << 8);
    return Utf16ToUtf8(units);
}

void TPanelArchiveWriter::WriteInt32(std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        FBytes.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void TPanelArchiveWriter::WriteLength(std::size_t length) {
    if (length < 0xFF) {
        FBytes.push_back(static_cast<char>(length));
        return;
    }
    FBytes.push_back('\xFF');
    // 65534 already needs the 32-bit form, because 0xFFFE in the 16-bit place would read back as
    // the character mark.
    if (length < 0xFFFE) {
        FBytes.push_back(static_cast<char>(length & 0xFF));
        FBytes.push_back(static_cast<char>(length >> 8));
        return;
    }
    FBytes.append("\xFF\xFF", 2);
    WriteInt32(static_cast<std::int32_t>(length));
}

void TPanelArchiveWriter::WriteText(std::string_view utf8) {
    std::string ansi = Utf8ToAnsi(utf8);
    // The length counts the converted ANSI bytes, not the UTF-8 bytes passed in.
    WriteLength(ansi.size());
    FBytes += ansi;
}
