// Block decoding: UTF-8 and UTF-16 by hand, any other code page through the platform converter.
#include "sheet/storage/xml/XmlStreamReader.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/CodePageEncoding.h"
#include "sheet/storage/xml/XmlMessages.h"

namespace sheet {

namespace {

// Every encoding we decode yields at most one UTF-16 unit per byte.
constexpr int CharCapacity = TXmlStreamReader::ByteBufferSize + 1;

bool IsXmlSpace(std::uint8_t b) {
    return b == ' ' || b == '\t' || b == '\n' || b == '\r';
}

} // namespace

// An empty stream is not an error: the reader starts out ended and Next() gives -1, while one or
// two bytes raise InvalidXmlFile. Otherwise the first two bytes pick the decoder: 3C 00 gives
// little-endian UTF-16, while 3C 3F stays UTF-8 until the declaration has been looked at.
TXmlStreamReader::TXmlStreamReader(TStream &stream) : FStream(stream) {
    Allocate();
    std::int64_t left = FStream.Size() - FStream.Position();
    if (left <= 0) {
        FStreamEnded = true;
        return;
    }
    if (left < 3)
        throw Exception(XmlMessages::InvalidXmlFile);
    std::uint8_t head[2];
    ReadFully(FStream, head, 2);
    if (head[0] == 0x00) {
        FKind = ekUtf16BE;
    } else if (head[0] == '<' && head[1] == 0x00) {
        FKind = ekUtf16LE;
    } else if (head[0] == 0xEF) {
        // Taking the third byte of the mark leaves the stream at the text with FByteCount still 0,
        // so no part of the mark is decoded.
        std::uint8_t third;
        ReadFully(FStream, &third, 1);
        return;
    } else if (head[0] == 0xFE) {
        FKind = ekUtf16BE;
        return;
    } else if (head[0] == 0xFF) {
        FKind = ekUtf16LE;
        return;
    }
    // These two bytes are text, not a mark, so they go to the front of the byte buffer and
    // ReadMore() appends after them.
    FBytes[0] = head[0];
    FBytes[1] = head[1];
    FByteCount = 2;
    if (FKind == ekUtf8)
        UseDeclaredEncoding();
}

// A null encoding means UTF-8. Without detectBom a mark is dropped when it matches the given
// encoding and otherwise stays in the text; with it, FF FE turns a reader given 1252 into a 1200
// one.
TXmlStreamReader::TXmlStreamReader(TStream &stream, const TEncoding *encoding, bool detectBom) : FStream(stream) {
    Allocate();
    int codePage = encoding ? encoding->CodePage() : 65001;
    if (FStream.Size() - FStream.Position() >= 3) {
        std::uint8_t head[3];
        ReadFully(FStream, head, 2);
        int kept = 2;
        if (head[0] == 0xFF && head[1] == 0xFE && (detectBom || codePage == 1200)) {
            codePage = 1200, kept = 0;
        } else if (head[0] == 0xFE && head[1] == 0xFF && (detectBom || codePage == 1201)) {
            codePage = 1201, kept = 0;
        } else if (head[0] == 0xEF && head[1] == 0xBB && (detectBom || codePage == 65001) &&
                   FStream.Size() - FStream.Position() >= 2) {
            ReadFully(FStream, head + 2, 1);
            if (head[2] == 0xBF)
                codePage = 65001, kept = 0;
            else
                kept = 3;
        }
        // `kept` is 0 after a recognised mark; otherwise the bytes looked at are text and must be
        // decoded first.
        std::memcpy(FBytes.data(), head, kept);
        FByteCount = kept;
    }
    switch (codePage) {
    case 65001:
        FKind = ekUtf8;
        break;
    case 1200:
        FKind = ekUtf16LE;
        break;
    case 1201:
        FKind = ekUtf16BE;
        break;
    default:
        FKind = ekCodePage;
        // The caller's encoding is borrowed here and used again by DecodeBlock(), so it must
        // outlive the reader. A null one cannot arrive here, having become 65001 above.
        FEncoding = encoding;
        return;
    }
    FOwnedEncoding = EncodingForCodePage(codePage);
    FEncoding = FOwnedEncoding.get();
}

void TXmlStreamReader::Allocate() {
    FBytes.resize(ByteBufferSize);
    // One slot for push-back, 33,536 for a decoded block and 4,096 for kept characters make 37,633
    // units. DecodeBlock() writes through a raw pointer and relies on this total.
    FChars.resize(CharCapacity + MaxKept);
}

// Takes back the character just read, which must be passed unchanged. It is normally still in the
// buffer, so stepping back is enough; after a Refill() has moved FPos to 1 it is gone, and slot 0
// receives it.
void TXmlStreamReader::PushBack(char16_t c) {
    --FPos;
    if (FPos == 0)
        FChars[0] = c;
}

void TXmlStreamReader::ReadMore() {
    std::int64_t wanted = ByteBufferSize - FByteCount;
    if (wanted <= 0)
        return;
    std::int64_t got = FStream.Read(FBytes.data() + FByteCount, wanted);
    // A short read counts as the end of the input, and the stream is not asked again.
    if (got < wanted)
        FStreamEnded = true;
    FByteCount += static_cast<int>(std::max<std::int64_t>(got, 0));
}

// Without a byte-order mark the declaration names the encoding: a single-byte or Shift_JIS
// document would otherwise lose every non-ASCII character to U+FFFD.
void TXmlStreamReader::UseDeclaredEncoding() {
    // The bytes stay in FBytes after the search, so the declaration itself is still decoded as
    // text later.
    ReadMore();
    std::string_view head(reinterpret_cast<const char *>(FBytes.data()), FByteCount);
    if (head.substr(0, 5) != "<?xml" || head.size() < 6 || !IsXmlSpace(static_cast<std::uint8_t>(head[5])))
        return;
    std::size_t end = head.find("?>");
    std::size_t at = head.find("encoding", 5);
    if (end == std::string_view::npos || at == std::string_view::npos || at > end)
        return;
    // Steps over the eight letters of "encoding"; spaces may stand on both sides of the equals
    // sign, as in encoding = 'x'.
    at += 8;
    while (at < end && IsXmlSpace(static_cast<std::uint8_t>(head[at])))
        ++at;
    if (at >= end || head[at] != '=')
        return;
    ++at;
    while (at < end && IsXmlSpace(static_cast<std::uint8_t>(head[at])))
        ++at;
    if (at >= end || (head[at] != '"' && head[at] != '\''))
        return;
    // The closing quote must be the same character as the opening one and lie before the "?>".
    std::size_t close = head.find(head[at], at + 1);
    if (close == std::string_view::npos || close > end)
        return;
    std::string_view name = head.substr(at + 1, close - at - 1);
    int codePage = CodePageFromEncodingName(std::u16string(name.begin(), name.end()));
    // UTF-16 and UTF-32 documents start with a zero byte or a mark, so a declaration that names
    // them over single-byte text is wrong and is ignored.
    if (codePage == 0 || codePage == 65001 || codePage == 1200 || codePage == 1201 || codePage == 12000 ||
        codePage == 12001)
        return;
    FOwnedEncoding = EncodingForCodePage(codePage);
    if (FOwnedEncoding) {
        FEncoding = FOwnedEncoding.get();
        FKind = ekCodePage;
    }
}

bool TXmlStreamReader::Refill() {
    FKept = 0;
    // A pass can decode nothing while the stream goes on, for instance when the block holds just
    // part of a character; the loop then reads more.
    for (;;) {
        if (FStreamEnded && FByteCount == 0)
            return false;
        if (!FStreamEnded)
            ReadMore();
        if (DecodeBlock(FStreamEnded) > 0)
            return true;
        if (FStreamEnded) {
            // A last odd byte of UTF-16 has no character.
            FByteCount = 0;
            return false;
        }
    }
}

bool TXmlStreamReader::RefillKeeping(int from) {
    const int kept = FEnd - from;
    if (kept < 0 || kept > MaxKept)
        throw Exception(XmlMessages::UnexpectedError);
    // The kept characters move to slot 1, leaving slot 0 for PushBack(). The ranges may overlap,
    // hence memmove.
    std::memmove(FChars.data() + 1, FChars.data() + from, kept * sizeof(char16_t));
    // DecodeBlock() writes after FKept characters and counts them in FEnd. With 10 kept and 100
    // decoded, the new ones start at slot 11 and FEnd is 111.
    FKept = kept;
    FPos = 1;
    FEnd = 1 + kept;
    for (;;) {
        if (FStreamEnded && FByteCount == 0)
            break;
        if (!FStreamEnded)
            ReadMore();
        if (DecodeBlock(FStreamEnded) > 0)
            break;
        if (FStreamEnded) {
            FByteCount = 0;
            break;
        }
    }
    FKept = 0;
    return FEnd > 1 + kept;
}

int TXmlStreamReader::DecodeBlock(bool streamDone) {
    int length = FByteCount;
    char16_t *out = FChars.data() + 1 + FKept;
    int count = 0;
    switch (FKind) {
    case ekUtf8: {
        if (!streamDone) {
            // Keep an incomplete character for the next block (at most three continuation bytes).
            int back = 0;
            // A block ending in E2 82 gives back = 1, then the lead byte E2 is dropped too, so
            // both bytes wait for the next read. A complete character at the very end waits the
            // same way.
            while (back < 3 && length > 0 && FBytes[length - 1] >= 0x80 && FBytes[length - 1] <= 0xBF)
                --length, ++back;
            if (length > 0 && FBytes[length - 1] >= 0xC0)
                --length;
            else if (back > 0 && length > 0 && FBytes[length - 1] < 0x80)
                length += back; // stray continuation bytes after ASCII: nothing to wait for
        }
        std::string_view bytes(reinterpret_cast<const char *>(FBytes.data()), length);
        std::size_t i = 0;
        while (i < bytes.size()) {
            // Runs of ASCII, nearly all of a part, widen sixteen bytes at a time.
#if defined(__SSE2__)
            while (i + 16 <= bytes.size()) {
                const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes.data() + i));
                // The mask gathers the top bit of each byte, so zero means all sixteen are ASCII.
                // Otherwise the code below handles one character and the run is tried again.
                if (_mm_movemask_epi8(sixteen) != 0)
                    break;
                const __m128i zero = _mm_setzero_si128();
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + count), _mm_unpacklo_epi8(sixteen, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + count + 8), _mm_unpackhi_epi8(sixteen, zero));
                count += 16;
                i += 16;
            }
#else
            while (i + 8 <= bytes.size()) {
                std::uint64_t eight;
                std::memcpy(&eight, bytes.data() + i, 8);
                if (eight & 0x8080808080808080u)
                    break;
                for (int k = 0; k < 8; ++k)
                    out[count + k] = static_cast<std::uint8_t>(bytes[i + k]);
                count += 8;
                i += 8;
            }
#endif
            if (i >= bytes.size())
                break;
            auto b = static_cast<std::uint8_t>(bytes[i]);
            if (b < 0x80) {
                out[count++] = b;
                ++i;
                continue;
            }
            // DecodeUtf8() must move i past the character, as nothing else here advances it.
            char32_t c = DecodeUtf8(bytes, i);
            if (c >= 0x10000) {
                // U+1F600 leaves F600, which splits into D83D and DE00. Four bytes become two
                // units, within the one unit per byte the buffer allows for.
                c -= 0x10000;
                out[count++] = static_cast<char16_t>(0xD800 + (c >> 10));
                out[count++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            } else {
                out[count++] = static_cast<char16_t>(c);
            }
        }
        break;
    }
    case ekUtf16LE:
    case ekUtf16BE: {
        // An odd last byte is half a unit and stays in FBytes: of 5 bytes, 4 are decoded now.
        length &= ~1;
        bool little = FKind == ekUtf16LE;
        for (int i = 0; i < length; i += 2)
            out[count++] = little ? static_cast<char16_t>(FBytes[i] | FBytes[i + 1] << 8)
                                  : static_cast<char16_t>(FBytes[i] << 8 | FBytes[i + 1]);
        break;
    }
    case ekCodePage: {
        std::u16string text;
        std::string_view bytes(reinterpret_cast<const char *>(FBytes.data()), length);
        bool whole = streamDone || FByteCount == ByteBufferSize;
        long long used = CodePageToUtf16(FEncoding->CodePage(), bytes, text, whole);
        // On a negative result the encoding object converts the block instead, and all its bytes
        // count as used.
        if (used < 0) {
            text = FEncoding->GetString({FBytes.data(), static_cast<std::size_t>(length)});
            used = length;
        }
        if (length > 0 && text.empty() && whole)
            throw Exception(XmlMessages::InvalidCharsForEncoding);
        if (static_cast<int>(text.size()) > CharCapacity - 1)
            throw Exception(XmlMessages::UnexpectedError);
        std::memcpy(out, text.data(), text.size() * 2);
        count = static_cast<int>(text.size());
        length = static_cast<int>(used);
        break;
    }
    }
    // Undecoded bytes move to the front, where ReadMore() continues after them. This must precede
    // the change of FByteCount, which gives the number to move.
    std::memmove(FBytes.data(), FBytes.data() + length, FByteCount - length);
    FByteCount -= length;
    FPos = 1;
    FEnd = 1 + FKept + count;
    return count;
}

} // namespace sheet
