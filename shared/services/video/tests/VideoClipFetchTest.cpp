// Clip fetches against the stand-in video service over TCP and HTTP: request bytes, the host
// list, the private clip folder, files in use, and replies that lie about their length.
#include "shared/services/video/VideoClipFetch.h"
#include "outside/videoserver/VideoServer.h"
#include "platform/registry/Registry.h"
#include "testing/TempFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Copies the bytes because the offset need not be aligned for a 32-bit read. The value comes out
// in the machine's byte order, which matches the request only on a little-endian machine.
std::uint32_t U32(const std::string &m, size_t at) {
    std::uint32_t v;
    std::memcpy(&v, m.data() + at, 4);
    return v;
}

// The offsets are tag 0, total length 4, name length 8, name 12, start 16 and duration 24. With a
// four-byte name that makes 24 fixed bytes + 4 = 28.
TEST(VideoRequest, Cam1For60SecondsIs28Bytes) {
    TDateTime start = 46000.25;
    std::string r = BuildVideoRequest("CAM1", 60, start);
    ASSERT_EQ(r.size(), 28u);
    // The length is given explicitly, since a plain literal would end at its first zero byte.
    EXPECT_EQ(r.substr(0, 4), std::string("KV\0\0", 4));
    EXPECT_EQ(U32(r, 4), 28u);
    EXPECT_EQ(U32(r, 8), 4u);
    EXPECT_EQ(r.substr(12, 4), "CAM1");
    double d;
    std::memcpy(&d, r.data() + 16, 8);
    EXPECT_EQ(d, start);
    EXPECT_EQ(U32(r, 24), 60u);
    // Lengths count bytes, not characters: each of these three characters takes three bytes in
    // UTF-8, so the name adds 9.
    EXPECT_EQ(BuildVideoRequest("カメラ", 5, 0).size(), 24u + 9);
}

class VideoFetch : public ::testing::Test {
protected:
    void SetUp() override {
        // Registry and runtime folder both point into the temporary folder, which keeps the tests
        // away from the user's own settings and clips.
        setenv("KORVANE_REGISTRY_DIR", FTemp.File("registry").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", FTemp.Path().c_str(), 1);
        std::filesystem::create_directories(FTemp.File("clips"));
        // The literal is split after \x18 because the f of ftyp would otherwise be read as a
        // further hex digit. The explicit 12 keeps the leading zero bytes, and the whole clip is
        // 20012 bytes long.
        FClip = std::string("\0\0\0\x18"
                            "ftypmp42",
                            12) +
                std::string(20000, 'v');
        FTemp.Write("clips/CAM1.mp4", FClip);
        FTemp.Write("clips/EMPTY.mp4", "");
        FServer = std::make_unique<TVideoServer>(FTemp.File("clips"));
        // Port 0 lets the system choose a free port, so the tests ask Port() for it.
        ASSERT_TRUE(FServer->Start(0));
        UseHost("127.0.0.1");
    }
    void TearDown() override {
        FServer.reset();
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Two lines that name no host, a blank one and one with nothing after its comma, come before
    // the wanted one, so each lookup also proves that they are passed over.
    void UseHost(const std::string &line) {
        FTemp.Write("KorNet.cnf", "   \nweb,\nweb," + line + "\n");
        TRegistry registry(THive::HKLM);
        registry.OpenKey("SOFTWARE\\Ryx\\Korvane\\Net", true);
        registry.WriteString("path", FTemp.Path());
    }
    // Returns the error text, or "fetched" on success. The 2000 ms timeout keeps a silent service
    // from holding up the test for the default 30 seconds.
    std::string ErrorOf(const std::string &camera, std::string &file) {
        try {
            FetchVideoClipTcp(camera, 60, file, 46000.5, FServer->Port(), 2000);
        } catch (const EVideoClipError &e) {
            return e.what();
        }
        return "fetched";
    }
    TTempFolder FTemp;
    std::string FClip;
    std::unique_ptr<TVideoServer> FServer;
};

TEST_F(VideoFetch, HostComesFromTheHostList) {
    std::string host;
    UseHost("  plant-video  ");
    VideoServerHost(host);
    // Blanks around the name are trimmed.
    EXPECT_EQ(host, "plant-video");
    // A line without a comma counts as a host as a whole, and the first usable line wins, so
    // "lonely" is taken before "other".
    FTemp.Write("KorNet.cnf", "lonely\nweb,other\n");
    VideoServerHost(host);
    EXPECT_EQ(host, "lonely");
    std::filesystem::remove(FTemp.File("KorNet.cnf"));
    VideoServerHost(host);
    EXPECT_EQ(host, "localhost");
}

TEST_F(VideoFetch, TcpFetchWritesThePrivateClipAndRemovesIt) {
    std::string file;
    FetchVideoClipTcp("CAM1", 60, file, 46000.5, FServer->Port());
    EXPECT_EQ(file, VideoClipFolder() + "/VMSFile0.mp4");
    EXPECT_EQ(FTemp.Read(file.substr(FTemp.Path().size() + 1)), FClip);
    struct stat st {};
    ASSERT_EQ(stat(VideoClipFolder().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(FServer->Requests().size(), 1u);
    EXPECT_EQ(FServer->Requests()[0].Camera, "CAM1");
    EXPECT_EQ(FServer->Requests()[0].Duration, 60);
    EXPECT_EQ(FServer->Requests()[0].Start, 46000.5);
    EXPECT_TRUE(IsVideoClipFile(file));
    RemoveVideoClip(file);
    EXPECT_FALSE(std::filesystem::exists(file));
    // Nothing outside the clip folder is ever removed.
    RemoveVideoClip(FTemp.File("clips/CAM1.mp4"));
    EXPECT_TRUE(std::filesystem::exists(FTemp.File("clips/CAM1.mp4")));
}

TEST_F(VideoFetch, AnEightByteReplyGivesAnEmptyFileAndAFileInUseIsSkipped) {
    std::string first, second;
    // A reply of only the 8-byte head is a valid, empty clip over TCP, unlike the web road, which
    // gives no file for it.
    FetchVideoClipTcp("EMPTY", 10, first, 46000, FServer->Port());
    EXPECT_EQ(std::filesystem::file_size(first), 0u);
    // A player holds clip 0.
    int fd = open(first.c_str(), O_RDONLY);
    // A shared lock is enough to mark the file as in use; the next fetch passes over it and takes
    // number 1.
    ASSERT_EQ(flock(fd, LOCK_SH), 0);
    FetchVideoClipTcp("CAM1", 10, second, 46000, FServer->Port());
    EXPECT_EQ(second, VideoClipFolder() + "/VMSFile1.mp4");
    // Closing the only descriptor releases the lock.
    close(fd);
    // Once free, clip 0 is taken again.
    std::string third;
    FetchVideoClipTcp("CAM1", 10, third, 46000, FServer->Port());
    EXPECT_EQ(third, first);
    // The reused file held 0 bytes and now holds exactly the new clip.
    EXPECT_EQ(std::filesystem::file_size(third), FClip.size());
}

TEST_F(VideoFetch, BrokenOffRepliesAndMissingServicesAreErrorsWithoutFiles) {
    // The head promises 5000 bytes more than are sent, so the fetch is still waiting for data when
    // the connection closes.
    FServer->AnnounceExtra = 5000;
    std::string file;
    EXPECT_EQ(ErrorOf("CAM1", file), "Recv error err=104");
    EXPECT_TRUE(file.empty());
    // The part already received must not be left behind.
    EXPECT_TRUE(std::filesystem::is_empty(VideoClipFolder()));
    // An empty clip announces 8 bytes, its head alone; 8 - 7 = 1 is shorter than the head and is
    // refused.
    FServer->AnnounceExtra = -7; // a head announcing less than itself
    EXPECT_EQ(ErrorOf("EMPTY", file), "Bad clip length 1");
    EXPECT_TRUE(std::filesystem::is_empty(VideoClipFolder()));
    int port = FServer->Port();
    FServer->Stop();
    try {
        FetchVideoClipTcp("CAM1", 60, file, 46000.5, port);
        FAIL();
    } catch (const EVideoClipError &e) {
        EXPECT_STREQ(e.what(), "Can not connect host=127.0.0.1");
    }
    // The .invalid domain is reserved and does not resolve, so this fails at the name lookup,
    // before any connection.
    UseHost("no-such-host.invalid");
    EXPECT_THROW(FetchVideoClipTcp("CAM1", 60, file, 46000.5, port), EVideoClipError);
}

TEST_F(VideoFetch, AClipFolderOthersCanEnterIsRefused) {
    std::string folder = VideoClipFolder();
    // The call above created the folder with mode 0700; now group and others may enter it, and the
    // fetch must refuse to write there.
    chmod(folder.c_str(), 0755);
    std::string file;
    EXPECT_THROW(FetchVideoClipTcp("CAM1", 60, file, 0, FServer->Port()), EVideoClipError);
    chmod(folder.c_str(), 0700);
}

TEST_F(VideoFetch, WebRoadThroughKvSVmsServer) {
    std::string file;
    std::string base = "http://127.0.0.1:" + std::to_string(FServer->Port());
    // No site location is passed, so the base address alone decides where the request goes.
    FetchVideoClipHttp({}, base, "CAM1", file, 30, 46000.5);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::filesystem::file_size(file), FClip.size());
    RemoveVideoClip(file);
    // An empty clip and a lying head give no file and no error.
    FetchVideoClipHttp({}, base, "EMPTY", file, 30, 46000.5);
    EXPECT_TRUE(file.empty());
    FServer->AnnounceExtra = 10;
    FetchVideoClipHttp({}, base, "CAM1", file, 30, 46000.5);
    EXPECT_TRUE(file.empty());
    EXPECT_TRUE(std::filesystem::is_empty(VideoClipFolder()));
    // Nobody listens on this port; even a refused connection stays silent on the web road.
    FetchVideoClipHttp({}, "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()), "CAM1", file, 30, 0);
    EXPECT_TRUE(file.empty());
}

} // namespace
