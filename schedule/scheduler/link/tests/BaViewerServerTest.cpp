// The scheduler's binding of the building-automation viewer library against the suite's own
// library (libKvBuildingView.so, found by its class registration) and the BA server stand-in: the
// announcement of the points under schedule control reaches the server as its direct operation,
// and the command and control-group dialogs fetch from the server and, cancelled, change nothing.
// The binding is the process's once made, so the run has a process of its own.
#include "building/viewer/link/BaMessages.h"
#include "building/viewer/model/BaCodec.h"
#include "outside/baserver/BaServer.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "schedule/scheduler/link/BaViewerLibrary.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace scheduler;

namespace {

int Failures = 0;

void Check(bool ok, const std::string &what) {
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what.c_str());
        ++Failures;
    }
}

// Title, targets and command of the last direct operation (8289 with the count -4) the server got.
std::string LastDirectOperation(TBaServer &server) {
    std::string text = "(none)";
    for (const TBaRecord &r : server.Records())
        if (r.Code == BaCode::Operation) {
            TBaReader reader(r.Payload);
            if (reader.ReadInt32() != -4 || reader.ReadInt32() != 0)
                continue;
            text = reader.ReadBaString();
            text += "|" + reader.ReadBaString();
            text += "|" + reader.ReadBaString();
        }
    return text;
}

bool Asked(TBaServer &server, int32_t code) {
    std::vector<int32_t> codes = server.RequestCodes();
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

int RunAgainstTheSuitesLibrary() {
    TApplication::Ensure();
    TTempFolder temp;
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    TBaServer server(ParseBaServerModel("[points]\nAHU-01\t空調機1\tAHU1\t1F\t0\t1\t0\t0\n"
                                        "AHU-02\t空調機2\tAHU2\t1F\t0\t2\t0\t0\n"
                                        "[groups]\nC_0001\t1F空調\t1F\t3\t0\t0\tAHU-01,AHU-02\n"));
    server.SetHeartbeatMs(0);
    Check(server.Start(0), "the BA server starts");
    {
        TRegistry classes(THive::HKCR);
        classes.OpenKey(std::string("\\CLSID\\") + BaViewerClassId + "\\InprocServer32", true);
        classes.WriteString("", KV_BIN_DIR "/libKvBuildingView.so");
        TRegistry user(THive::HKCU);
        user.OpenKey("\\Software\\Ryx\\Korvane\\BAServer", true);
        user.WriteString("DefaultHost", "127.0.0.1:" + std::to_string(server.Port()));
    }

    // The announcements of the schedule monitor, as it makes them.
    Check(BaDoOperation(nullptr, "", "INCONTROL", "AHU-01;AHU-02"), "INCONTROL is sent");
    Check(LastDirectOperation(server) == "|AHU-01;AHU-02|INCONTROL", "INCONTROL: " + LastDirectOperation(server));
    Check(BaDoOperation(nullptr, "計画", "INSCHEDULE", "Hall (G1),AHU-01;"), "INSCHEDULE is sent");
    Check(LastDirectOperation(server) == "計画|Hall (G1),AHU-01;|INSCHEDULE",
          "INSCHEDULE: " + LastDirectOperation(server));

    // Nobody answers the dialogs here: each closes as Cancel, after the library fetched the
    // lists it offers from the server over the connection the binding keeps.
    std::string result = "kept";
    Check(!BaShowCGroupDialog(nullptr, "Hall [G1]", result, "C_0001"), "the control-group dialog is cancelled");
    Check(result == "kept", "a cancelled control-group dialog leaves the result: " + result);
    Check(Asked(server, BaCode::ControlGroups), "the control groups are fetched");
    int time = 605;
    std::string command = "ON;";
    const int answer = BaShowScheDialog(nullptr, "", time, "C_0001", "G1:Hall", command);
    Check(answer == 2, "a cancelled command dialog answers 2: " + std::to_string(answer));
    Check(time == 605 && command == "ON;", "a cancelled command dialog changes nothing: " + command);
    Check(Asked(server, BaCode::PointStates), "the command dialog takes the point states");

    // Without the server the announcement is still handed to the library, which drops it.
    server.Stop();
    Check(BaDoOperation(nullptr, "", "INCONTROL", "AHU-01"), "the library takes the call without its server");
    unsetenv("KORVANE_REGISTRY_DIR");
    return Failures;
}

} // namespace

TEST(BaViewerServer, TheSuitesLibraryCarriesTheAnnouncementsAndTheDialogsToTheBaServer) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(RunAgainstTheSuitesLibrary()), testing::ExitedWithCode(0), "");
}
