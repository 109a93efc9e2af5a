/*
 * Builds the byte strings sent to a MELOOK camera and puts the pictures it pushes back together.
 * The registration is a fixed layout filled field by field, while the move and preset functions
 * return bare commands that MelookCommandFrame wraps. TMelookPictureReader keeps its state between
 * calls, so it must get whole blocks in stream order; MelookPictureBlocks produces the same layout
 * that it reads.
 */
#include "web/viewer/camera/protocol/MelookProtocol.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Digits are taken until the value reaches 100000, so it cannot overflow: "1234567890" stops at
// 123456. A text that starts with no digit gives the fallback.
int PortOf(const std::string &text, int fallback) {
    int port = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && port < 100000; ++i)
        port = port * 10 + (text[i] - '0');
    return i == 0 ? fallback : port;
}

// A longer text is cut at size without a terminator, a shorter one leaves the rest of the field as
// it was. The field must lie inside out.
void PutText(std::string &out, size_t offset, size_t size, const std::string &text) {
    std::memcpy(out.data() + offset, text.data(), std::min(size, text.size()));
}

} // namespace

TMelookAddress SplitMelookAddress(const std::string &address) {
    TMelookAddress result;
    const size_t colon = address.find(':');
    result.Host = address.substr(0, colon);
    if (colon == std::string::npos)
        return result;
    const std::string rest = address.substr(colon + 1);
    result.ImagePort = PortOf(rest, MelookImagePort);
    const size_t second = rest.find(':');
    if (second != std::string::npos && second > 0)
        result.CommandPort = PortOf(rest.substr(second + 1), MelookCommandPort);
    return result;
}

std::string MelookRegistration(const std::string &cameraAddress, const std::string &ownAddress, int callbackPort,
                               int refreshIndex) {
    // Zero-filled first, so bytes 2, 3 and 44 to 46 and the unused ends of the address fields stay
    // 0.
    std::string out(MelookRegistrationSize, '\0');
    out[0] = 0x10;
    out[1] = 0x02;
    PutText(out, 4, 20, cameraAddress);
    PutText(out, 24, 20, ownAddress);
    out[47] = 0x12;
    PutText(out, 48, 8, "SPNRNW1 ");
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", callbackPort);
    PutText(out, 56, 5, digits);
    std::snprintf(digits, sizeof digits, "%04d", refreshIndex + 1);
    PutText(out, 61, 4, digits);
    out[65] = 0x0D;
    return out;
}

std::string MelookCommandFrame(const std::string &command) {
    // Starting with 0x03 counts the closing byte in advance. For "DA01", D and A give 05, 0 and 1
    // give 01, and with 03 the sum is 07.
    unsigned char sum = 0x03;
    for (char c : command)
        sum ^= static_cast<unsigned char>(c);
    char check[3];
    std::snprintf(check, sizeof check, "%02x", sum);
    return "\x02" + std::string(16, '0') + command + "\x03" + check;
}

std::string MelookPresetCommand(int preset) {
    char text[16];
    // The mask keeps the number at two digits: 10 gives "DA0a", 256 gives "DA00".
    std::snprintf(text, sizeof text, "DA%02x", preset & 0xFF);
    return text;
}

std::string MelookMoveCommand(int pan, int tilt, int zoom) {
    auto digit = [](int v, char below, char above) { return v < 0 ? below : v > 0 ? above : '0'; };
    return std::string("AA") + digit(pan, '2', '6') + digit(tilt, '2', '6') + digit(zoom, '2', '1') + '0';
}

std::string MelookPictureBlocks(const std::string &jpeg) {
    const uint32_t length = static_cast<uint32_t>(jpeg.size());
    // BlocksOf rounds 71 + length up to whole blocks, so the data always fits and the rest stays
    // zero padding.
    std::string picture(TMelookPictureReader::BlocksOf(length) * MelookBlockSize, '\0');
    picture[67] = char(length >> 24);
    picture[68] = char(length >> 16);
    picture[69] = char(length >> 8);
    picture[70] = char(length);
    picture.replace(71, jpeg.size(), jpeg);
    return picture;
}

TMelookPictureReader::TStep TMelookPictureReader::AddBlock(const char *block, std::string &jpeg,
                                                          std::string &error) {
    // No blocks left means that this block begins a picture and carries its length.
    if (FBlocksLeft == 0) {
        const auto *b = reinterpret_cast<const unsigned char *>(block);
        FLength = uint32_t(b[67]) << 24 | uint32_t(b[68]) << 16 | uint32_t(b[69]) << 8 | uint32_t(b[70]);
        // Checked before FBlocksLeft is set, so after a failure the reader still expects a first
        // block.
        if (FLength == 0 || FLength > MelookMaxPicture) {
            error = "picture length " + std::to_string(FLength) + " out of range";
            return Failed;
        }
        FBlocksLeft = BlocksOf(FLength);
        FPicture.clear();
    }
    FPicture.append(block, MelookBlockSize);
    if (--FBlocksLeft > 0)
        return NeedMore;
    // Cuts off the 71 bytes before the JPEG and the padding after it.
    jpeg.assign(FPicture, 71, FLength);
    FPicture.clear();
    return Picture;
}
