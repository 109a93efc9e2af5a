// The camera wire formats: request paths, addresses, the MELOOK registration, blocks and
// command frames, and the motion-JPEG part reader fed in pieces.
#include "web/viewer/camera/protocol/MelookProtocol.h"
#include "web/viewer/camera/protocol/MjpegPartReader.h"
#include "web/viewer/camera/protocol/WebViewRequests.h"

#include <gtest/gtest.h>

namespace {

// Index 0 reaches the bare path by having its ":" trimmed, 6 and -1 by failing the range check, so
// the three rows cover two different ways to the same result.
TEST(CameraPaths, VideoPathPerResolutionIndex) {
    const struct {
        int Index;
        const char *Path;
    } cases[] = {
        {0, "/-wvhttp-01-/video.cgi?v=jpg"},           {1, "/-wvhttp-01-/video.cgi?v=jpg:320x240"},
        {2, "/-wvhttp-01-/video.cgi?v=jpg:640x480"},   {3, "/-wvhttp-01-/video.cgi?v=jpg:480x270"},
        {4, "/-wvhttp-01-/video.cgi?v=jpg:960x540"},   {5, "/-wvhttp-01-/video.cgi?v=jpg:1920x1080"},
        {6, "/-wvhttp-01-/video.cgi?v=jpg"},           {-1, "/-wvhttp-01-/video.cgi?v=jpg"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebViewVideoPath(c.Index), c.Path) << c.Index;
}

// The moves use sizes as different as 200, 2 and 1 while the speeds in the queries stay the same,
// which pins down that only the sign matters.
TEST(CameraPaths, PtzPathPerAxis) {
    const struct {
        int Pan, Tilt, Zoom;
        const char *Query;
    } cases[] = {
        {0, 0, 0, "?tilt=stop&pan=stop&zoom=stop"},
        {-200, 0, 0, "?pan.speed.dir=1000&pan=left"},
        {200, 0, 0, "?pan.speed.dir=1000&pan=right"},
        {0, -200, 0, "?tilt.speed.dir=1000&tilt=up"},
        {0, 200, 0, "?tilt.speed.dir=1000&tilt=down"},
        {0, 0, -2, "?zoom.speed.dir=500&zoom=wide"},
        {0, 0, 2, "?zoom.speed.dir=500&zoom=tele"},
        // Several axes make one query, tilt first.
        {1, 1, 0, "?tilt.speed.dir=1000&tilt=down&pan.speed.dir=1000&pan=right"},
    };
    // The fixed path is joined in front here, so the table holds just the part that varies.
    for (const auto &c : cases)
        EXPECT_EQ(WebViewPtzPath(c.Pan, c.Tilt, c.Zoom), std::string("/-wvhttp-01-/control.cgi") + c.Query);
}

TEST(CameraAddresses, WebViewAndMelookPorts) {
    std::string host;
    int port = 0;
    SplitWebViewAddress("cam1", host, port);
    EXPECT_EQ(host, "cam1");
    EXPECT_EQ(port, 80);
    // The same host and port are passed again, so this also shows that a call overwrites what the
    // one before left.
    SplitWebViewAddress("cam1:8080", host, port);
    EXPECT_EQ(host, "cam1");
    EXPECT_EQ(port, 8080);

    // Each row is split at the first colon, then the rest at the next one. In "cam:27010:28010"
    // the image port is read from "27010:28010" and ends at the colon by itself.
    const struct {
        const char *Address, *Host;
        int Image, Command;
    } cases[] = {
        {"cam", "cam", 27000, 28000},
        {"cam:27010", "cam", 27010, 28000},
        {"cam:27010:28010", "cam", 27010, 28010},
        {"cam::28010", "cam", 27000, 28000}, // a second colon at the rest's start is no port
        {"cam:65535:65535", "cam", 65535, 65535},
        {"cam:1234567890:1", "cam", 123456, 1}, // a longer number stops before it can overflow
    };
    for (const auto &c : cases) {
        const TMelookAddress a = SplitMelookAddress(c.Address);
        EXPECT_EQ(a.Host, c.Host) << c.Address;
        EXPECT_EQ(a.ImagePort, c.Image) << c.Address;
        EXPECT_EQ(a.CommandPort, c.Command) << c.Address;
    }
}

// Compares the message slice by slice at its fixed offsets, so a field that moves or changes its
// width fails at its own line.
TEST(MelookRegistration, LaysOutEveryField) {
    const std::string m = MelookRegistration("10.0.0.7", "10.0.0.99", 45123, 4);
    // Asserted rather than expected, because the slices and the index 65 below rely on the full
    // length.
    ASSERT_EQ(m.size(), 66u);
    // The explicit length is needed: without it the string would end at the first zero byte.
    EXPECT_EQ(m.substr(0, 4), std::string("\x10\x02\x00\x00", 4));
    EXPECT_EQ(m.substr(4, 20), std::string("10.0.0.7") + std::string(12, '\0'));
    EXPECT_EQ(m.substr(24, 20), std::string("10.0.0.99") + std::string(11, '\0'));
    EXPECT_EQ(m.substr(44, 4), std::string("\x00\x00\x00\x12", 4));
    EXPECT_EQ(m.substr(48, 8), "SPNRNW1 ");
    EXPECT_EQ(m.substr(56, 5), "45123");
    // Index 4 goes out as 4 + 1, padded to four digits.
    EXPECT_EQ(m.substr(61, 4), "0005");
    EXPECT_EQ(m[65], '\x0D');
    // No Refresh (index -1) sends 0000; a short port is zero-padded.
    const std::string none = MelookRegistration("1.2.3.4", "5.6.7.8", 812, -1);
    EXPECT_EQ(none.substr(56, 5), "00812");
    EXPECT_EQ(none.substr(61, 4), "0000");
}

// The checksums can be followed by hand. In "AA0000" equal characters cancel out and only the 03
// remains; in "AA2000" the 2 against a 0 leaves 02, and 02 with 03 gives 01.
TEST(MelookCommands, FramesAndChecksums) {
    const struct {
        std::string Command;
        const char *Check;
    } cases[] = {
        {MelookMoveCommand(0, 0, 0), "03"},  {MelookMoveCommand(-200, 0, 0), "01"},
        {MelookPresetCommand(1), "07"},      {MelookPresetCommand(10), nullptr},
    };
    // The command texts are settled first, so a wrong checksum below points to the frame and not
    // to the command.
    EXPECT_EQ(cases[0].Command, "AA0000");
    EXPECT_EQ(cases[1].Command, "AA2000");
    EXPECT_EQ(cases[2].Command, "DA01");
    EXPECT_EQ(cases[3].Command, "DA0a");
    for (const auto &c : cases) {
        const std::string frame = MelookCommandFrame(c.Command);
        EXPECT_EQ(frame.substr(0, 17), "\x02" + std::string(16, '0'));
        EXPECT_EQ(frame.substr(17, c.Command.size()), c.Command);
        EXPECT_EQ(frame[17 + c.Command.size()], '\x03');
        // The row with a null Check has its frame layout tested but not its checksum.
        if (c.Check) {
            // The slice runs to the end of the frame, so anything after the two check digits would
            // fail as well.
            EXPECT_EQ(frame.substr(18 + c.Command.size()), c.Check) << c.Command;
        }
    }
    // Covers the directions not used above. Zoom differs from the other axes: above 0 it sends 1
    // where pan and tilt send 6.
    const struct {
        int Pan, Tilt, Zoom;
        const char *Command;
    } moves[] = {{0, -200, 0, "AA0200"}, {200, 0, 0, "AA6000"}, {0, 200, 0, "AA0600"},
                 {0, 0, 2, "AA0010"},    {0, 0, -2, "AA0020"}};
    for (const auto &m : moves)
        EXPECT_EQ(MelookMoveCommand(m.Pan, m.Tilt, m.Zoom), m.Command);
}

TEST(MelookBlocks, PicturesAcrossBlocks) {
    // 71 bytes before the data plus 953 fill one block of 1024 exactly; one byte more needs a
    // second block.
    EXPECT_EQ(TMelookPictureReader::BlocksOf(953), 1u);
    EXPECT_EQ(TMelookPictureReader::BlocksOf(954), 2u);
    EXPECT_EQ(MelookPictureBlocks(std::string(953, 'x')).size(), 1024u);
    EXPECT_EQ(MelookPictureBlocks(std::string(954, 'x')).size(), 2048u);
    // One reader takes both pictures, which shows that it is ready for a new first block after
    // finishing one.
    TMelookPictureReader reader;
    // The first picture takes one block and the second (3000 + 1094) / 1024 = 3, so the loop runs
    // four times.
    const std::string first(953, 'a'), second(3000, 'b');
    const std::string stream = MelookPictureBlocks(first) + MelookPictureBlocks(second);
    std::vector<std::string> pictures;
    for (size_t at = 0; at < stream.size(); at += MelookBlockSize) {
        // Fresh strings for each block, so a picture can only come from the call that reports it.
        std::string jpeg, error;
        const auto step = reader.AddBlock(stream.data() + at, jpeg, error);
        ASSERT_NE(step, TMelookPictureReader::Failed) << error;
        if (step == TMelookPictureReader::Picture)
            pictures.push_back(jpeg);
    }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], first);
    EXPECT_EQ(pictures[1], second);
}

TEST(MelookBlocks, LengthOutOfRangeEndsTheConnection) {
    // The values just outside the accepted range at both ends: 0 and 16777217.
    for (uint32_t length : {0u, MelookMaxPicture + 1}) {
        std::string block(MelookBlockSize, '\0');
        block[67] = char(length >> 24);
        block[68] = char(length >> 16);
        block[69] = char(length >> 8);
        block[70] = char(length);
        // A new reader for each length keeps the cases independent; the first block alone must
        // already fail.
        TMelookPictureReader reader;
        std::string jpeg, error;
        EXPECT_EQ(reader.AddBlock(block.data(), jpeg, error), TMelookPictureReader::Failed) << length;
        EXPECT_NE(error.find("out of range"), std::string::npos);
    }
}

// Feeds the stream in pieces of the given size and collects pictures up to the first failure.
std::vector<std::string> ReadParts(const std::string &stream, size_t piece, std::string &error) {
    // The reader lives across all pieces, since a header or a picture may be spread over several
    // of them.
    TMjpegPartReader reader;
    std::vector<std::string> pictures;
    for (size_t at = 0; at < stream.size(); at += piece) {
        reader.Feed(stream.data() + at, std::min(piece, stream.size() - at));
        // One piece can complete several pictures, so the reader is drained before the next Feed.
        for (;;) {
            std::string picture;
            const auto step = reader.Next(picture, error);
            // Pictures read before the failure are still returned. Next writes error only when it
            // fails, so an empty error means that the stream was accepted.
            if (step == TMjpegPartReader::Failed)
                return pictures;
            if (step == TMjpegPartReader::NeedMore)
                break;
            pictures.push_back(picture);
        }
    }
    return pictures;
}

TEST(MjpegParts, ReadsPartsWhateverTheReceiveSizes) {
    // These headers have no Content-Length, so the first search runs past them to the first part's
    // key.
    const std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=b\r\n\r\n";
    const std::string parts = "--b\r\nContent-Type: image/jpeg\r\nContent-Length: 5\r\n\r\nABCDE\r\n"
                              "--b\r\nContent-Length: 3\r\n\r\nXYZ\r\n";
    // Pieces of 1 byte split the key, the number and the blank line at every position, while 4096
    // delivers the whole stream in one Feed. The line break after XYZ stays behind as the start of
    // a header that never completes.
    for (size_t piece : {1u, 7u, 64u, 4096u}) {
        std::string error;
        const auto pictures = ReadParts(reply + parts, piece, error);
        // Asserted because the lines below index both pictures.
        ASSERT_EQ(pictures.size(), 2u) << piece << " " << error;
        EXPECT_EQ(pictures[0], "ABCDE");
        EXPECT_EQ(pictures[1], "XYZ");
    }
}

// The number of 20 nines is given up at its ninth digit, and "x" has no digits and counts as 0. In
// the last row the key starts at byte 1020 and crosses the 1024-byte limit, so it is not found
// although the header is complete.
TEST(MjpegParts, BadHeadersEndTheConnection) {
    const struct {
        std::string Stream;
        const char *Error;
        size_t Pictures;
    } cases[] = {
        {"--b\r\nContent-Length: 0\r\n\r\n", "jpg size err", 0},
        {"--b\r\nContent-Length: 1\r\n\r\nA", "", 1},
        {"--b\r\nContent-Length: 134217728\r\n\r\n", "", 0}, // the largest: its body is awaited
        {"--b\r\nContent-Length: 134217729\r\n\r\n", "jpg size err", 0},
        {"--b\r\nContent-Length: 99999999999999999999\r\n\r\n", "jpg size err", 0},
        {"--b\r\nContent-Length: x\r\n\r\n", "jpg size err", 0},
        {"--b\r\n" + std::string(1100, 'h') + "\r\n\r\n", "format err 001", 0},
        {std::string(1020, 'h') + "Content-Length: 5\r\n\r\nABCDE", "format err 001", 0},
    };
    for (const auto &c : cases) {
        std::string error;
        // Only the first 40 characters are printed, as some streams are over a thousand long.
        EXPECT_EQ(ReadParts(c.Stream, 100, error).size(), c.Pictures) << c.Stream.substr(0, 40);
        EXPECT_EQ(error, c.Error) << c.Stream.substr(0, 40);
    }
}

} // namespace

// The limit itself, 16777216, passes because only larger lengths are refused. It needs 16385
// blocks, so the first one must answer NeedMore.
TEST(MelookBlocks, TheLargestPictureLengthIsTaken) {
    const uint32_t length = MelookMaxPicture;
    std::string block(MelookBlockSize, '\0');
    block[67] = char(length >> 24);
    block[68] = char(length >> 16);
    block[69] = char(length >> 8);
    block[70] = char(length);
    TMelookPictureReader reader;
    std::string jpeg, error;
    EXPECT_EQ(reader.AddBlock(block.data(), jpeg, error), TMelookPictureReader::NeedMore) << error;
}
