// The viewer's side of the live session protocol with the web server: the registration body
// (long-string and fixed-string forms), the registration reply with tag ids and password
// digests, tag frames, and the values of a write request. Little-endian throughout; names and
// texts travel in the ANSI code page and are UTF-8 here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fields of a tag record the link fills: the control's record keeps the rest.
struct TLinkTag {
    std::string Name;
    int32_t Id = -1;
    uint8_t Type = 0;
};

// The id the link stores for a name the server does not know (its -1 with bit 31 cleared).
inline constexpr int32_t UnknownTagId = 0x7FFFFFFF;
// The server's text types; every other type is numeric.
inline bool IsTextTagType(uint8_t type) {
    return type == 5 || type == 8;
}
// Longest fixed-family text: 14 bytes, without NUL when it fills them.
inline constexpr size_t FixedTextBytes = 14;

std::string BuildRegistrationBody(bool longStrings, uint32_t clientAddress, const std::string &screenName,
                                  const std::vector<TLinkTag> &tags);

struct TRegistrationReply {
    int32_t Flags = 0;
    int32_t ReadDigest = 0;
    int32_t WriteDigest = 0;
};

// Length word of a reply head (the 8 bytes "Kv", 0, L): L + 4 is the whole reply; 0 when the
// head is not "Kv" or L is impossible for tagCount entries.
uint32_t RegistrationReplySize(const std::string &head, size_t tagCount);
// Checks the whole reply and stores ids (bit 31 cleared) and type bytes into tags in order.
bool ApplyRegistrationReply(const std::string &reply, std::vector<TLinkTag> &tags, TRegistrationReply &out);

struct TFrameEntry {
    uint32_t Index = 0; // position in the registration order
    bool IsText = false;
    double Number = 0;
    std::string Text;
};
// Largest frame a server may announce.
inline constexpr uint32_t MaxTagFrameBytes = 16u * 1024 * 1024;
// A whole frame (length word first). False when a length or entry overruns the frame.
bool DecodeTagFrame(const std::string &frame, bool fixedStrings, std::vector<TFrameEntry> &entries);

// Values of a write request, one per tag in id order, appended to data.
void AppendWriteNumber(std::string &data, double value);
// Fixed family: 14 bytes NUL-padded, cut at a character boundary. Long family: 16-bit length
// (text + 1), the text and its NUL.
void AppendWriteText(std::string &data, bool fixedStrings, const std::string &text);
