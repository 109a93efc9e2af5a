// The MELOOK camera protocol: the camera address with its two ports, the 66-byte registration
// of the viewer's callback port, the pictures pushed in 1024-byte blocks, and the command frames
// with their checksum.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int MelookImagePort = 27000;
constexpr int MelookCommandPort = 28000;
constexpr size_t MelookBlockSize = 1024;
constexpr size_t MelookRegistrationSize = 66;
// Larger pictures than this end the connection as a protocol error.
constexpr uint32_t MelookMaxPicture = 16 * 1024 * 1024;

struct TMelookAddress {
    std::string Host;
    int ImagePort = MelookImagePort;
    int CommandPort = MelookCommandPort;
};

// "host[:port1[:port2]]"; ports as decimal numbers, defaults when absent.
TMelookAddress SplitMelookAddress(const std::string &address);

// cameraAddress and ownAddress are dotted IPv4 texts; refreshIndex is the settings' Refresh
// minus 1 (-1 when absent).
std::string MelookRegistration(const std::string &cameraAddress, const std::string &ownAddress, int callbackPort,
                               int refreshIndex);

// 0x02, sixteen "0", the command, 0x03 and the XOR of the command and the 0x03 in lower-case hex.
std::string MelookCommandFrame(const std::string &command);
std::string MelookPresetCommand(int preset);
// Pan, tilt and zoom by their signs: 2, 2, 2 below 0, 6, 6, 1 above 0, 0 for an axis not moved.
std::string MelookMoveCommand(int pan, int tilt, int zoom);

// One JPEG picture as the camera pushes it: its blocks, the length at byte 67, the data at 71.
std::string MelookPictureBlocks(const std::string &jpeg);

// The blocks of one picture after another: bytes 67 to 70 of a picture's first block hold the
// JPEG length L (big-endian), the picture takes (L + 1094) / 1024 blocks and its JPEG bytes
// start at byte 71.
class TMelookPictureReader {
public:
    enum TStep { NeedMore, Picture, Failed };
    // block holds MelookBlockSize bytes.
    TStep AddBlock(const char *block, std::string &jpeg, std::string &error);
    static size_t BlocksOf(uint32_t length) { return (static_cast<size_t>(length) + 1094) / MelookBlockSize; }

private:
    std::string FPicture;
    size_t FBlocksLeft = 0;
    uint32_t FLength = 0;
};
