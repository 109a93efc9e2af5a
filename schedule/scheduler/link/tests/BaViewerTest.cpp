// The building-automation viewer library's dialogs and operations through the scheduler's
// binding: absent, then found by the path registered for the viewer control's class.
#include "platform/registry/Registry.h"
#include "platform/system/CodePage.h"
#include "schedule/scheduler/link/BaViewerLibrary.h"
#include "schedule/scheduler/model/TimeEntry.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace scheduler;

// Runs the binding twice: with an empty registry, where the schedule dialog answers 2 and the
// other calls answer false, then with the test library's path under the class's InprocServer32
// key. Both environment variables point into the temporary folder and have to be set before the
// calls that read them. The later expectations build on the time and command left by the first
// successful dialog.
TEST(BaViewer, DialogsAndOperationsOfTheRegisteredLibrary) {
    TTempFolder temp;
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    setenv("KV_BA_RECORD", temp.File("operations").c_str(), 1);
    int time = 600;
    std::string command = "old", result;
    EXPECT_EQ(BaShowScheDialog(nullptr, "T", time, "P1;P2", "G1:Hall", command), 2);
    EXPECT_FALSE(BaShowCGroupDialog(nullptr, "Hall [G1]", result, "CG1"));
    EXPECT_FALSE(BaDoOperation(nullptr, "", "INCONTROL", "P1"));

    {
        TRegistry registry(THive::HKCR);
        ASSERT_TRUE(registry.OpenKey(std::string("\\CLSID\\") + BaViewerClassId + "\\InprocServer32", true));
        registry.WriteString("", KV_BA_VIEWER_TEST);
    }
    ComboTimeEntry() = true;
    EXPECT_EQ(BaShowScheDialog(nullptr, "T", time, "P1;P2", "G1:Hall", command), 1);
    ComboTimeEntry() = false;
    EXPECT_EQ(time, 605);
    // The 7 is what the library's ConnectHost returns, and the 1 is the calendar mode set while
    // ComboTimeEntry() was true.
    EXPECT_EQ(command, "old|T|G1:Hall|P1;P2|7|1");
    EXPECT_EQ(BaShowScheDialog(nullptr, "Cancel", time, "P1", "G1:Hall", command), 0);
    // The library has already added five minutes when it answers 0, so 605 instead of 610 shows
    // the change was dropped.
    EXPECT_EQ(time, 605);
    EXPECT_EQ(command, "old|T|G1:Hall|P1;P2|7|1");
    EXPECT_EQ(BaShowScheDialog(nullptr, "Delete", time, "P1", "G1:Hall", command), 6);
    EXPECT_EQ(time, 605);
    EXPECT_EQ(command, "old|T|G1:Hall|P1;P2|7|1");
    ASSERT_TRUE(BaShowCGroupDialog(nullptr, "Hall [G1]", result, "CG1"));
    EXPECT_EQ(result, "CG1,CG9 (Hall [G1])");
    EXPECT_TRUE(BaDoOperation(nullptr, "", "INCONTROL", "P1;P2"));
    EXPECT_TRUE(BaDoOperation(nullptr, "計画", "INSCHEDULE", "G1,P1;"));
    // An empty title reaches the library as null, hence "(none)", and operations go out with
    // connection 0.
    EXPECT_EQ(temp.Read("operations"), "(none)|INCONTROL|P1;P2|0\n" + Utf8ToAnsi("計画") + "|INSCHEDULE|G1,P1;|0\n");
    unsetenv("KV_BA_RECORD");
    unsetenv("KORVANE_REGISTRY_DIR");
}
