// Text encoded in large pieces: one converter call per character buffer, bytes written out
// whenever the byte buffer passes a quarter full.
#include "sheet/storage/xml/XmlStreamWriter.h"

#include <cstring>
#include <exception>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/storage/xml/CodePageEncoding.h"
#include "sheet/storage/xml/XmlMessages.h"

namespace sheet {

// Text passes through two buffers on its way out: Write gathers UTF-16 in FChars, EncodeChars
// turns it into bytes in FBytes, and WriteBytes hands those to the stream. EncodeChars picks its
// route by code page: UTF-16 and UTF-8 are encoded in place, other pages go through the encoding
// object and Append. Flush empties both buffers in that order. The stream and a passed encoding
// are not owned, so both must outlive the writer.
TXmlStreamWriter::TXmlStreamWriter(TStream &stream, bool writePreamble, int bufferSize, const TEncoding *encoding)
    : FStream(stream), FBytes(std::max(bufferSize, 16)), FEncoding(encoding ? encoding : &Utf8Encoding()) {
    FCodePage = FEncoding->CodePage();
    FChars.reserve(FCharCapacity);
    // A stream already past its start gets no preamble, since the mark would land behind existing
    // content.
    if (writePreamble && FStream.Position() == 0) {
        TBytes preamble = FEncoding->Preamble();
        Append(preamble.data(), preamble.size());
    }
}

TXmlStreamWriter::~TXmlStreamWriter() {
    if (std::uncaught_exceptions() > 0)
        return;
    try {
        Flush();
    } catch (...) {
        // A destructor cannot report it; Flush and Close do.
    }
}

void TXmlStreamWriter::Write(std::u16string_view text) {
    if (FChars.size() + text.size() > FCharCapacity) {
        // Encoding can leave one high surrogate in FChars, so the buffer is not always empty after
        // this call.
        EncodeChars();
        if (text.size() > FCharCapacity) {
            FCharCapacity = text.size() + 1024;
            FChars.reserve(FCharCapacity);
        }
    }
    FChars.append(text);
}

void TXmlStreamWriter::Write(std::int64_t value) {
    Write(std::u16string_view(IntToString(value)));
}

void TXmlStreamWriter::Write(std::uint64_t value) {
    std::string digits = std::to_string(value);
    Write(std::u16string_view(std::u16string(digits.begin(), digits.end())));
}

void TXmlStreamWriter::Write(double) {
    throw Exception(XmlMessages::NotImplemented);
}

void TXmlStreamWriter::Write(const TZoduVerObject *) {
    throw Exception(XmlMessages::NotImplemented);
}

void TXmlStreamWriter::WriteBytes() {
    if (FByteCount == 0)
        return;
    WriteFully(FStream, FBytes.data(), static_cast<std::int64_t>(FByteCount));
    FByteCount = 0;
}

void TXmlStreamWriter::Append(const std::uint8_t *bytes, std::size_t count) {
    if (count == 0)
        return;
    // When the piece does not fit, the waiting bytes go out first to keep the order; FByteCount is
    // then 0, so a resized buffer has room for the whole piece.
    if (FByteCount + count > FBytes.size()) {
        WriteBytes();
        if (count > FBytes.size())
            FBytes.resize(count + 1024);
    }
    std::memcpy(FBytes.data() + FByteCount, bytes, count);
    FByteCount += count;
}

void TXmlStreamWriter::EncodeUtf8(std::u16string_view chars) {
    // Package parts are UTF-8 and mostly ASCII: encoded straight into the buffer. A surrogate
    // without its partner becomes U+FFFD, as the encoding object does it.
    std::size_t i = 0;
    while (i < chars.size()) {
        if (FBytes.size() - FByteCount < 4)
            WriteBytes();
        std::uint8_t *out = FBytes.data() + FByteCount;
        // With at least 4 bytes free, room is at least 1. Stopping at n < room leaves space for
        // the longest sequence: with 10 bytes free, room is 7, so the last character starts at
        // offset 6 at the latest and ends by offset 9.
        const std::size_t room = FBytes.size() - FByteCount - 3;
        std::size_t n = 0;
        while (i < chars.size() && n < room) {
            char32_t c = chars[i++];
            if (c < 0x80) {
                out[n++] = static_cast<std::uint8_t>(c);
                continue;
            }
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The size test keeps the
            // look at the partner inside the view.
            if (c >= 0xD800 && c <= 0xDBFF && i < chars.size() && chars[i] >= 0xDC00 && chars[i] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (chars[i++] - 0xDC00);
            else if (c >= 0xD800 && c <= 0xDFFF)
                c = 0xFFFD;
            if (c < 0x800) {
                out[n++] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
            } else if (c < 0x10000) {
                out[n++] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
                out[n++] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
            } else {
                out[n++] = static_cast<std::uint8_t>(0xF0 | (c >> 18));
                out[n++] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
                out[n++] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
            }
            // The last byte is formed alike for sequences of two, three and four bytes: U+00E9
            // gives C3 in the lead branch and A9 here.
            out[n++] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
        }
        FByteCount += n;
    }
}

void TXmlStreamWriter::EncodeChars() {
    if (FByteCount > FBytes.size() / 4)
        WriteBytes();
    std::u16string_view chars = FChars;
    // A surrogate pair split between two buffers must be encoded whole.
    bool keepLast = !chars.empty() && chars.back() >= 0xD800 && chars.back() <= 0xDBFF;
    if (keepLast)
        chars.remove_suffix(1);
    if (FCodePage == 1200 || FCodePage == 1201) {
        bool swap = FCodePage == 1201;
        while (!chars.empty()) {
            std::size_t room = (FBytes.size() - FByteCount) / 2;
            if (room == 0) {
                WriteBytes();
                continue;
            }
            std::size_t n = std::min(room, chars.size());
            for (std::size_t i = 0; i < n; ++i) {
                char16_t c = chars[i];
                // Page 1200 puts the low byte first, 1201 the high one: 'A' becomes 41 00 or 00
                // 41.
                FBytes[FByteCount++] = static_cast<std::uint8_t>(swap ? c >> 8 : c & 0xFF);
                FBytes[FByteCount++] = static_cast<std::uint8_t>(swap ? c & 0xFF : c >> 8);
            }
            chars.remove_prefix(n);
            if (FByteCount > FBytes.size() / 4)
                WriteBytes();
        }
    } else if (FCodePage == 65001) {
        EncodeUtf8(chars);
    } else if (!chars.empty()) {
        TBytes bytes = FEncoding->GetBytes(chars);
        Append(bytes.data(), bytes.size());
    }
    // The held-back high surrogate stays in FChars, ahead of the low one that the next Write
    // brings.
    if (keepLast)
        FChars.erase(0, FChars.size() - 1);
    else
        FChars.clear();
}

void TXmlStreamWriter::Flush() {
    EncodeChars();
    // Flushing between the halves of a pair encodes each alone, so flush only at a character
    // boundary.
    if (!FChars.empty()) {
        // A lone high surrogate at the very end has no partner left to wait for.
        TBytes bytes = FEncoding->GetBytes(FChars);
        Append(bytes.data(), bytes.size());
        FChars.clear();
    }
    WriteBytes();
}

} // namespace sheet
