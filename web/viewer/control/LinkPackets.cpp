// Building and checking the session packets. Replies and frames are checked against the
// bytes actually present before anything is taken from them.
#include "web/viewer/control/LinkPackets.h"

#include "platform/system/CodePage.h"
#include "shared/remote/weblink/WebLinkPackets.h"
#include "web/viewer/control/ByteBuffer.h"

#include <cstring>

namespace {

constexpr size_t MaxTagNameBytes = 255;
constexpr size_t MaxScreenNameBytes = 1023;
constexpr size_t MaxLongTextBytes = 1023; // the viewer's ANSI buffer of a text write

// Signed, so a length word of 0x8000 or more comes out negative; DecodeTagFrame takes that as no
// text.
int16_t ReadLE16(const std::string &data, size_t at) {
    return static_cast<int16_t>(static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8));
}

// The lead byte ranges of Shift-JIS, the Japanese double-byte code page.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
}

// At most limit bytes of an ANSI text without splitting a double-byte character.
std::string CutAnsi(const std::string &ansi, size_t limit) {
    size_t at = 0;
    while (at < ansi.size()) {
        size_t width = IsLeadByte(static_cast<unsigned char>(ansi[at])) && at + 1 < ansi.size() ? 2 : 1;
        if (at + width > limit)
            break;
        at += width;
    }
    return ansi.substr(0, at);
}

} // namespace

// The long form sends names by length alone, the fixed form adds a NUL and counts it; the screen
// name has its NUL in both. Screen "A" with the single tag "T1" makes 26 bytes in the long form
// with length word 22, and 27 bytes in the fixed form with length word 19.
std::string BuildRegistrationBody(bool longStrings, uint32_t clientAddress, const std::string &screenName,
                                  const std::vector<TLinkTag> &tags) {
    std::string screen = CutAnsi(Utf8ToAnsi(screenName), MaxScreenNameBytes);
    TByteBuffer body;
    body.Append("Kv", 2);
    body.AppendInt(0, 2);
    body.AppendInt(0, 4); // the length, patched below
    body.Append(&clientAddress, 4);
    body.AppendInt(static_cast<uint32_t>(screen.size() + 1), 4);
    body.Append(screen.c_str(), screen.size() + 1);
    body.AppendInt(static_cast<uint32_t>(tags.size()), 4);
    for (const TLinkTag &tag : tags) {
        std::string name = CutAnsi(Utf8ToAnsi(tag.Name), MaxTagNameBytes);
        body.AppendInt(static_cast<uint32_t>(name.size() + (longStrings ? 0 : 1)), 2);
        body.Append(name.c_str(), name.size() + (longStrings ? 0 : 1));
    }
    // The long form's length counts itself; the fixed form's only what follows it.
    body.PatchInt32(4, static_cast<uint32_t>(body.Length() - (longStrings ? 4 : 8)));
    return body.Take();
}

// The smallest length is 16 + 8 per tag: the length word itself, flags, two digests, then id and
// type of each tag. For 2 tags that is 32, so the whole reply has 36 bytes. The upper bound keeps
// an absurd length from being taken over as a size to read.
uint32_t RegistrationReplySize(const std::string &head, size_t tagCount) {
    if (head.size() < 8 || head[0] != 'K' || head[1] != 'v')
        return 0;
    uint32_t length = static_cast<uint32_t>(ReadLE32(head, 4));
    if (length < 16 + 8 * tagCount || length > MaxLinkHeaderBytes(tagCount))
        return 0;
    return length + 4;
}

// Tags are matched by position alone, so the list must have the order and count it had at
// registration. On false neither tags nor out is changed.
bool ApplyRegistrationReply(const std::string &reply, std::vector<TLinkTag> &tags, TRegistrationReply &out) {
    uint32_t size = RegistrationReplySize(reply, tags.size());
    // The size is at least 20 + 8 per tag, which keeps all reads below inside the reply.
    if (size == 0 || reply.size() < size)
        return false;
    out.Flags = ReadLE32(reply, 8);
    out.ReadDigest = ReadLE32(reply, 12);
    out.WriteDigest = ReadLE32(reply, 16);
    for (size_t i = 0; i < tags.size(); ++i) {
        // Clearing bit 31 turns the server's -1 into UnknownTagId.
        tags[i].Id = static_cast<int32_t>(static_cast<uint32_t>(ReadLE32(reply, 20 + 8 * i)) & 0x7fffffffu);
        tags[i].Type = static_cast<uint8_t>(ReadLE32(reply, 24 + 8 * i) & 0xff);
    }
    return true;
}

// Each size test runs before its read, and at never passes the frame's end, so the unsigned
// subtractions cannot wrap. On false, entries may already hold the values decoded so far, so
// callers must look at the result first. The word at offset 4 is not examined here.
bool DecodeTagFrame(const std::string &frame, bool fixedStrings, std::vector<TFrameEntry> &entries) {
    entries.clear();
    if (frame.size() < 12 || static_cast<uint32_t>(ReadLE32(frame, 0)) != frame.size())
        return false;
    int32_t count = ReadLE32(frame, 8);
    if (count < 0)
        return false;
    size_t at = 12;
    for (int32_t i = 0; i < count; ++i) {
        if (frame.size() - at < 4)
            return false;
        uint32_t word = static_cast<uint32_t>(ReadLE32(frame, at));
        at += 4;
        TFrameEntry entry;
        entry.Index = word & 0x7fffffffu;
        // Bit 31 marks a text and the other 31 bits are the index: 0x80000003 is a text for index
        // 3.
        entry.IsText = (word & 0x80000000u) != 0;
        if (!entry.IsText) {
            if (frame.size() - at < 8)
                return false;
            std::memcpy(&entry.Number, frame.data() + at, 8);
            at += 8;
        } else if (fixedStrings) {
            if (frame.size() - at < 16)
                return false;
            // The field takes 16 bytes, but only the first 14 can hold text; strnlen stops there
            // when no NUL comes earlier.
            const char *field = frame.data() + at;
            entry.Text = AnsiToUtf8(std::string(field, strnlen(field, FixedTextBytes)));
            at += 16;
        } else {
            if (frame.size() - at < 2)
                return false;
            int16_t n = ReadLE16(frame, at);
            at += 2;
            size_t bytes = n > 0 ? static_cast<size_t>(n) : 0;
            if (frame.size() - at < bytes)
                return false;
            const char *text = frame.data() + at;
            entry.Text = AnsiToUtf8(std::string(text, strnlen(text, bytes)));
            at += bytes;
        }
        entries.push_back(std::move(entry));
    }
    // Bytes left over after the last entry also make the frame invalid.
    return at == frame.size();
}

// Copies the double as it lies in memory, which matches the little-endian protocol only on a
// little-endian machine.
void AppendWriteNumber(std::string &data, double value) {
    data.append(reinterpret_cast<const char *>(&value), 8);
}

// In the long form "AB" becomes 03 00 41 42 00, and an empty text 01 00 00. The cut at 1023 bytes
// keeps the length at 1024 or less, well within 16 bits.
void AppendWriteText(std::string &data, bool fixedStrings, const std::string &text) {
    std::string ansi = Utf8ToAnsi(text);
    if (fixedStrings) {
        std::string field = CutAnsi(ansi, FixedTextBytes);
        field.resize(FixedTextBytes, '\0');
        data += field;
        return;
    }
    ansi = CutAnsi(ansi, MaxLongTextBytes);
    uint16_t n = static_cast<uint16_t>(ansi.size() + 1);
    data += static_cast<char>(n & 0xff);
    data += static_cast<char>(n >> 8);
    data += ansi;
    data += '\0';
}
