// The server window fixture: the window's engine on the stepped clock of the engine fixture.
#include "SummFixture.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// The core API stand-in and the user-security library load from the build's bin folder.
class TSummEnvironment : public ::testing::Environment {
public:
    // The last argument of 1 makes setenv replace a value inherited from the shell, so the run
    // does not depend on how the tests are launched. GoogleTest calls this once, before the first
    // test.
    void SetUp() override { setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 1); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TSummEnvironment);

// Appends the low bytes of value, least significant first, whatever the host's byte order.
// PutLE(out, 8000, 4) appends 40 1F 00 00 in hex. bytes must not exceed 4, as a larger shift of a
// 32-bit value is undefined.
void PutLE(std::string &out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

const char *const SummTest::TwoPointTags =
    "T1,double,0\nT2,double,0\nA1,double,0\nA2,double,0\nMute,double,0\nAllAck,double,0\n";

TKevDocument SummTest::TwoPoints() {
    TKevDocument doc;
    doc.Root = {{"SilentButton", "0"}};
    doc.DB = {{"SuspendSound", "Mute"}, {"AllAckTag", "AllAck"}};
    // A value above 50 meets Rule and one below 45 meets RepRule; at 47 neither expression holds.
    const auto rule = [](const char *id, const char *tag, const char *level, const char *caption) {
        return TAttributes{{"ID", id},
                           {"Enabled", "1"},
                           {"RuleID", id},
                           {"RuleID2", id},
                           {"LogCaption", caption},
                           {"Rule", std::string("[") + tag + "] > 50"},
                           {"DeadBand", "0"},
                           {"EnableRep", "1"},
                           {"RepRule", std::string("[") + tag + "] < 45"},
                           {"RepDeadBand", "0"},
                           {"DbLevel", level},
                           {"DbCode", "H"},
                           {"DbExp1", std::string("[") + tag + "]"}};
    };
    doc.Rules = {rule("1", "T1", "2", "High 1"), rule("2", "T2", "3", "High 2")};
    const auto point = [](const char *id, const char *comment, const char *ruleId, const char *ack, const char *cv) {
        return TAttributes{{"ID", id},           {"Enabled", "1"},
                           {"EnableLog", "0"},   {"EnableSum", "1"},
                           {"COMMENT", comment}, {"RuleID", ruleId},
                           {"ACK_TAG", ack},     {"CV", cv},
                           {"PRECISION", "1"},   {"FilePath", std::string("/plant/") + comment + ".kda"}};
    };
    doc.Points = {point("1", "Tank A", "1", "A1", "[T1]"), point("2", "Tank B", "2", "A2", "[T2]")};
    doc.Levels[2] = {{"CAPTION", "Warning"}, {"COLOR", "65535"}};
    doc.Levels[3] = {{"CAPTION", "Alarm"}, {"COLOR", "255"}};
    return doc;
}

void SummTest::SetUp() {
    EngineTest::SetUp();
    Window = std::make_unique<TFormSummWindow>(nullptr, Sound);
    TFormSumm &e = Window->Engine();
    // The lambda reads Tick at each call, so a test moves the engine's time just by changing Tick.
    e.fTickCount = [this] { return Tick; };
    e.fFilename = Temp.File("events.kev2");
    e.fbDoWt = true;
}

void SummTest::TearDown() {
    // The window was started on a raw pointer to Doc and its clock captures this fixture, so it
    // goes before the base fixture is taken down.
    Window.reset();
    EngineTest::TearDown();
}

bool SummTest::StartWindow(const TKevDocument &doc, const std::function<void(TDataObject &)> &adjust) {
    TKevDocument stepped = doc;
    // The very long interval keeps the engine's own timer out of the test, leaving ScanWindow to
    // decide when a scan runs.
    stepped.DB.emplace_back("ScanInterval", "3600000");
    Doc->LoadFromStream(stepped.Xml(), nullptr);
    // An empty function is the default and would throw if called. The change comes after the read,
    // which could overwrite it, and before DoStart, which has to see it.
    if (adjust)
        adjust(*Doc);
    std::string message;
    int page = 0, line = 0;
    const bool started = Window->DoStart(Doc.get(), message, page, line);
    // ASSERT cannot be used in a function that returns a value, so callers wrap the result in
    // ASSERT_TRUE to stop there.
    EXPECT_TRUE(started) << message;
    return started;
}

void SummTest::ScanWindow(uint32_t tick) {
    // The tick is set first because the scan reads the clock through fTickCount.
    Tick = tick;
    Window->Engine().Timer1Timer();
}

void SummTest::WaitWindowSeen(const std::string &name, double value) {
    TFormSumm &e = Window->Engine();
    const int i = e.fTagList->IndexOf(name);
    // A missing name must stop here, before the negative index is cast to size_t. A failed ASSERT
    // leaves only this helper, not the calling test.
    ASSERT_GE(i, 0) << name;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (e.fpTagValues[static_cast<size_t>(i)].val0 != value) {
        ASSERT_LT(std::chrono::steady_clock::now(), end) << name;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

std::string SummTest::WaveFile(const std::string &name, int n, char sample) {
    return WriteWaveFile(Temp, name, n, sample);
}

std::string WriteWaveFile(TTempFolder &folder, const std::string &name, int n, char sample) {
    std::string body;
    body += "fmt ";
    // 16 is the byte length of the six fields that follow: 2+2+4+4+2+2.
    PutLE(body, 16, 4);
    PutLE(body, 1, 2);    // PCM
    PutLE(body, 1, 2);    // mono
    PutLE(body, 8000, 4); // samples per second
    PutLE(body, 8000, 4); // bytes per second
    PutLE(body, 1, 2);    // block align
    PutLE(body, 8, 2);    // bits
    body += "data";
    PutLE(body, static_cast<uint32_t>(n), 4);
    body += std::string(static_cast<size_t>(n), sample);
    std::string file = "RIFF";
    // The body is built first because its length is needed here; the 4 counts "WAVE". With n = 200
    // the body has 24+8+200 = 232 bytes, so 236 is written.
    PutLE(file, static_cast<uint32_t>(4 + body.size()), 4);
    file += "WAVE" + body;
    folder.Write(name, file);
    return folder.File(name);
}
