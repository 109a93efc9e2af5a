// Encoding guess and byte conversions for the settings-file layer; code page work goes through
// platform/system/CodePage.
#include "shared/services/xml/Encoding.h"

#include "platform/system/CodePage.h"
#include "platform/system/ReplaceFile.h"
#include "platform/system/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>

// Guesses how a settings file's bytes are encoded and converts between those bytes and UTF-8 text.
// DetectEncoding tries byte-order marks first, then a declaration, then the bytes themselves, with
// Shift_JIS as the last resort. DecodeFileText chains that guess, removal of the mark and
// DecodeText; EncodeText is the way back and leaves any mark to its caller. Nothing is kept
// between calls. A TEncoding value doubles as the index into EncodingNames, so both must keep the
// same order.
const char *const EncodingNames[4] = {"Shift_JIS", "UTF-8", "UTF-16", "UTF-16"};

std::string_view ByteOrderMark(TEncoding encoding) {
    switch (encoding) {
    case enUTF8:
        return "\xEF\xBB\xBF";
    case enUTF16:
        return "\xFF\xFE";
    case enUTF16BE:
        return "\xFE\xFF";
    default:
        // An empty mark spares DecodeFileText a special case: every text starts with it, and zero
        // bytes are removed.
        return {};
    }
}

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The encoding named in the declaration head, as the writer produces it ("<?xml0 ... encoding=").
// Returns -1 when the head names none of the encodings.
int NamedEncoding(std::string_view head) {
    size_t end = head.find("?>");
    // Cutting at the end of the declaration keeps an encoding name in later content from matching.
    std::string upper = Upper(end == std::string_view::npos ? head : head.substr(0, end + 1));
    // Index 3 is left out because it repeats the name at 2; the name cannot tell the byte order.
    for (int i = 0; i < 3; ++i)
        if (upper.find(Upper(EncodingNames[i])) != std::string::npos)
            return i;
    return -1;
}

} // namespace

TEncoding DetectEncoding(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return enUTF8;
    if (bytes.starts_with("\xFF\xFE"))
        return enUTF16;
    if (bytes.starts_with("\xFE\xFF"))
        return enUTF16BE;

    // A UTF-16 little-endian document without mark is told by the writer's own "<?xml0" head.
    std::string wide;
    for (size_t i = 0; i + 1 < std::min<size_t>(bytes.size(), 100) && wide.size() < 50; i += 2) {
        // Low byte first: 3C 00 gives 0x003C, '<'. Eight-bit text pairs up differently: "<?" gives
        // 0x3F3C, which is stored as 0x7F and cannot match.
        char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (unit == 0)
            break;
        wide.push_back(unit < 0x80 ? static_cast<char>(unit) : '\x7F');
    }
    if (wide.find("<?xml0") != std::string::npos) {
        if (wide.find("encoding") == std::string::npos)
            return enUTF8;
        int named = NamedEncoding(wide);
        return named < 0 ? enShiftJIS : static_cast<TEncoding>(named);
    }

    // Eight-bit files: a declaration naming Shift_JIS or UTF-8 decides; otherwise bytes that
    // are valid UTF-8 (and not plain ASCII) are UTF-8, everything else is the ANSI code page.
    std::string_view head = bytes.substr(0, 100);
    if (head.find("<?xml") != std::string_view::npos && head.find("encoding") != std::string_view::npos) {
        int named = NamedEncoding(head.substr(0, head.find('\0')));
        // A declared UTF-16 does not count here, since the declaration was readable as single
        // bytes; the content check decides instead.
        if (named == enShiftJIS || named == enUTF8)
            return static_cast<TEncoding>(named);
    }
    if (IsUtf8Text(bytes))
        return enUTF8;
    return enShiftJIS;
}

// The whole file is loaded, not just its head, because the UTF-8 test runs over all bytes.
TEncoding DetectFileEncoding(const std::string &fileName) {
    return DetectEncoding(ReadFileBytes(fileName));
}

std::string DecodeText(std::string_view bytes, TEncoding encoding) {
    switch (encoding) {
    case enShiftJIS:
        return AnsiToUtf8(bytes);
    case enUTF8:
        // Valid text is copied unchanged; the detour through UTF-16 serves to replace bad
        // sequences.
        if (IsValidUtf8(bytes))
            return std::string(bytes);
        return Utf16ToUtf8(Utf8ToUtf16(bytes));
    case enUTF16:
    case enUTF16BE: {
        // The division drops an odd last byte.
        std::u16string units(bytes.size() / 2, u'\0');
        // Offset of the high byte within a pair: 42 30 in little-endian and 30 42 in big-endian
        // both give 0x3042. The unsigned char casts below keep bytes from 0x80 up from
        // sign-extending over the other half.
        const int high = encoding == enUTF16 ? 1 : 0;
        for (size_t i = 0; i < units.size(); ++i)
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i + 1 - high]) |
                                             (static_cast<unsigned char>(bytes[2 * i + high]) << 8));
        return Utf16ToUtf8(units);
    }
    }
    return std::string(bytes);
}

std::string DecodeFileText(std::string_view bytes) {
    const TEncoding encoding = DetectEncoding(bytes);
    // The mark must go before decoding, as DecodeText would treat it as part of the text.
    if (bytes.starts_with(ByteOrderMark(encoding)))
        bytes.remove_prefix(ByteOrderMark(encoding).size());
    return DecodeText(bytes, encoding);
}

std::string EncodeText(std::string_view utf8, TEncoding encoding) {
    switch (encoding) {
    case enShiftJIS:
        return Utf8ToAnsi(utf8);
    case enUTF8:
        return std::string(utf8);
    case enUTF16:
    case enUTF16BE: {
        std::u16string units = Utf8ToUtf16(utf8);
        std::string out(units.size() * 2, '\0');
        const int high = encoding == enUTF16 ? 1 : 0;
        for (size_t i = 0; i < units.size(); ++i) {
            out[2 * i + high] = static_cast<char>(units[i] >> 8);
            out[2 * i + 1 - high] = static_cast<char>(units[i] & 0xFF);
        }
        return out;
    }
    }
    return std::string(utf8);
}

std::string ReadFileBytes(const std::string &fileName) {
    // Binary mode, since newline translation could alter CR LF and shift UTF-16 pairs.
    FILE *file = std::fopen(fileName.c_str(), "rb");
    if (!file)
        throw std::system_error(errno, std::generic_category(), fileName);
    std::string bytes;
    char buffer[65536];
    size_t n;
    // fread gives 0 both at the end and on an error, so ferror tells them apart, and it must be
    // asked before the file is closed.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    bool failed = std::ferror(file);
    std::fclose(file);
    if (failed)
        throw std::system_error(EIO, std::generic_category(), fileName);
    return bytes;
}

void WriteFileBytes(const std::string &fileName, std::string_view bytes) {
    if (const int code = WriteWholeFile(fileName, bytes))
        throw std::system_error(code, std::generic_category(), fileName);
}
