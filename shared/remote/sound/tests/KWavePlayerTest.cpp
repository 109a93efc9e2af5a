// Tests of the WAV player on the silent output with files made by sox: counted and endless
// play, fact and long fmt chunks, malformed files, replacing a sound, volume; the silent
// output's workers.
#include "shared/remote/sound/KWavePlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "testing/TempFolder.h"

namespace {

QCoreApplication &App() {
    static int argc = 1;
    static char name[] = "sound_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

template <class F> bool WaitFor(F done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class WavePlayerTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
    // A WAV file made by sox; its sample bytes are what the output must see.
    std::string Sox(const std::vector<std::string> &format, const std::string &seconds = "0.05") {
        std::string path = FTemp.File("s" + std::to_string(FCount++) + ".wav");
        std::vector<std::string> argv = {"sox", "-n"};
        argv.insert(argv.end(), format.begin(), format.end());
        argv.insert(argv.end(), {path, "synth", seconds, "sine", "440"});
        EXPECT_EQ(RunProgram(argv), 0);
        return FTemp.Read(path.substr(FTemp.Path().size() + 1));
    }
    static std::string Samples(const std::string &wav) {
        TWaveFile f = ParseWave(wav);
        return wav.substr(f.DataOffset, f.DataSize);
    }
    TTempFolder FTemp;
    int FCount = 0;
    std::shared_ptr<TSilentWaveOut> FOut = std::make_shared<TSilentWaveOut>();
};

} // namespace

TEST_F(WavePlayerTest, CountedPlayPlaysTheSamplesThatManyTimesThenTurnsIdle) {
    std::string wav = Sox({"-r", "8000", "-c", "1", "-b", "16"});
    TKWavePlayer player(nullptr, FOut);
    player.Play(wav, 2);
    EXPECT_TRUE(player.Active());
    EXPECT_EQ(FOut->Format().nSamplesPerSec, 8000u);
    EXPECT_EQ(FOut->Format().wBitsPerSample, 16);
    ASSERT_TRUE(WaitFor([&] { return !player.Active(); }));
    EXPECT_EQ(FOut->Played(), Samples(wav) + Samples(wav));
    EXPECT_FALSE(FOut->IsOpen());
}

TEST_F(WavePlayerTest, EndlessPlayRunsUntilStop) {
    std::string wav = Sox({"-r", "8000", "-c", "2", "-b", "16"}, "0.02");
    for (int count : {0, -1}) {
        TKWavePlayer player(nullptr, FOut);
        player.Play(wav, count);
        size_t one = Samples(wav).size();
        ASSERT_TRUE(WaitFor([&] { return FOut->Played().size() > 3 * one; }));
        EXPECT_TRUE(player.Active());
        player.Stop();
        EXPECT_FALSE(player.Active());
        size_t after = FOut->Played().size();
        QCoreApplication::processEvents();
        EXPECT_EQ(FOut->Played().size(), after);
    }
}

TEST_F(WavePlayerTest, FactChunkAndLongFmtChunkAreAccepted) {
    // sox writes float files with an 18-byte "fmt " chunk and a "fact" chunk.
    std::string wav = Sox({"-r", "8000", "-c", "1", "-e", "floating-point", "-b", "32"});
    ASSERT_NE(wav.find("fact"), std::string::npos);
    TWaveFile f = ParseWave(wav);
    EXPECT_EQ(f.Format.wFormatTag, WAVE_FORMAT_IEEE_FLOAT);
    EXPECT_EQ(f.Format.cbSize, 0);
    TKWavePlayer player(nullptr, FOut);
    player.Play(wav, 1);
    ASSERT_TRUE(WaitFor([&] { return !player.Active(); }));
    EXPECT_EQ(FOut->Played(), Samples(wav));
}

TEST_F(WavePlayerTest, MalformedFilesAreErrorsAndPlayNothing) {
    std::string wav = Sox({"-r", "8000", "-c", "1", "-b", "8", "-e", "unsigned"});
    size_t data = wav.find("data");
    std::string withList = wav.substr(0, data) + std::string("LIST\4\0\0\0abcd", 12) + wav.substr(data);
    std::string cut = wav.substr(0, wav.size() - 10);
    std::string notWave = wav;
    notWave.replace(8, 4, "AVI ");
    std::string aLaw = Sox({"-r", "8000", "-c", "1", "-e", "a-law"});
    TKWavePlayer player(nullptr, FOut);
    for (const std::string *bad : {&withList, &cut, &notWave, &aLaw}) {
        EXPECT_THROW(player.Play(*bad, 1), EWaveError);
        EXPECT_FALSE(player.Active());
    }
    std::string error;
    EXPECT_FALSE(player.TryPlay(withList, 1, &error));
    EXPECT_NE(error.find("LIST"), std::string::npos) << error;
    EXPECT_EQ(FOut->Played(), "");
}

TEST_F(WavePlayerTest, PlayStopsTheFirstSoundAndVolumeScalesBothChannels) {
    std::string a = Sox({"-r", "8000", "-c", "1", "-b", "16"}, "1");
    std::string b = Sox({"-r", "11025", "-c", "1", "-b", "16"}, "0.02");
    TKWavePlayer player(nullptr, FOut);
    player.Volume(50); // no device yet: nothing
    EXPECT_EQ(FOut->Volume(), 0xFFFFFFFFu);
    player.Play(a, -1);
    EXPECT_EQ(FOut->Volume(), (49151u << 16) | 49151u); // 75 % on open
    player.Volume(100);
    EXPECT_EQ(FOut->Volume(), 0xFFFFFFFFu);
    player.Volume(50);
    EXPECT_EQ(FOut->Volume(), (32767u << 16) | 32767u);
    // Past either end the percentage holds at that end instead of spilling into the other channel.
    player.Volume(101);
    EXPECT_EQ(FOut->Volume(), 0xFFFFFFFFu);
    player.Volume(-1);
    EXPECT_EQ(FOut->Volume(), 0u);
    player.Volume(1);
    EXPECT_EQ(FOut->Volume(), (655u << 16) | 655u);
    player.Play(b, 1);
    EXPECT_EQ(FOut->Opens(), 2);
    EXPECT_EQ(FOut->Format().nSamplesPerSec, 11025u);
    ASSERT_TRUE(WaitFor([&] { return !player.Active(); }));
    std::string played = FOut->Played();
    EXPECT_LT(played.size(), Samples(a).size());
    EXPECT_EQ(played.substr(played.size() - Samples(b).size()), Samples(b));
}

// A sink that is written again and reset from its own worker's notification still joins every
// worker it started before it goes (none may run on after it, the leak checker's tracer needs a
// quiet process at exit).
TEST(SilentWaveOut, WorkersThatRestartThemselvesEndWithTheSink) {
    TWaveFormatEx format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 8000;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    const std::string data(80, '\x11'); // 10 ms
    std::atomic<int> rounds{0};
    {
        auto out = std::make_unique<TSilentWaveOut>();
        ASSERT_TRUE(out->Open(format));
        std::function<void()> again = [&] {
            if (++rounds < 3) {
                out->Reset();
                out->Write(&data, 1, again);
            }
        };
        out->Write(&data, 1, again);
        QElapsedTimer t;
        t.start();
        while (rounds < 3 && t.elapsed() < 5000)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(rounds, 3);
        EXPECT_EQ(out->Played(), data + data + data);
    }
    EXPECT_EQ(rounds, 3);
}
