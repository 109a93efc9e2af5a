// Test support of the server window: the engine fixture's documents, tags and databases, with
// the window's own engine started on a document the test may adjust after reading, a silent
// sound output, and WAV files written by the test.
#pragma once

#include "events/manager/engine/tests/EngineFixture.h"
#include "events/manager/view/SummWindow.h"
#include "shared/remote/sound/WaveOut.h"

#include <functional>
#include <memory>
#include <string>

// A mono 8-bit WAV file of n samples of the given byte, written into folder; its path.
std::string WriteWaveFile(TTempFolder &folder, const std::string &name, int n, char sample);

class SummTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Reads the document, lets adjust change the settings objects, then starts the window.
    bool StartWindow(const TKevDocument &doc, const std::function<void(TDataObject &)> &adjust = {});
    void ScanWindow(uint32_t tick);
    void WaitWindowSeen(const std::string &name, double value);
    // A mono 8-bit WAV file of n samples of the given byte.
    std::string WaveFile(const std::string &name, int n, char sample);
    // Two points over T1 and T2 with one rule each, levels 2 and 3, ack tags A1 and A2.
    static TKevDocument TwoPoints();
    static const char *const TwoPointTags;

    std::shared_ptr<TSilentWaveOut> Sound = std::make_shared<TSilentWaveOut>();
    std::unique_ptr<TFormSummWindow> Window;
};
