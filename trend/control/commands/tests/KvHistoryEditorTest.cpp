// "&Edit": the trend monitor program found from the server's ExeFile and started with the
// definition file as one argument, whatever characters its name holds.
#include "trend/control/commands/KvHistoryEditor.h"
#include "platform/registry/Registry.h"
#include "platform/system/Process.h"
#include "testing/TempFolder.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/commands/KvTrendCommands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {

TEST(HistoryEditor, StartsTheMonitorWithTheFileAsOneArgument) {
    TTempFolder folder;
    // Keeps the registry in the temporary folder and has to come before the first registry access.
    setenv("KORVANE_REGISTRY_DIR", folder.File("registry").c_str(), 1);
    TKvChart chart;
    chart.fbEdit = true;
    // Spaces, quotes, $( ) and a semicolon would be split or run by a shell; the name must reach
    // the program untouched.
    chart.fFilename = folder.File("a \"b\" $(touch x); c.kdt");
    folder.Write("a \"b\" $(touch x); c.kdt", "<KorvaneTrendDef/>");
    EXPECT_FALSE(CanEditDefinition(chart)); // no ExeFile yet

    // The script writes its argument count and first argument to args.txt beside itself. It needs
    // the execute bit set below to be startable.
    folder.Write("KvHistView", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.txt\"\n");
    chmod(folder.File("KvHistView").c_str(), 0755);
    {
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Ryx\\Korvane\\Server", true));
        registry.WriteString("ExeFile", folder.File("KvServer"));
    }
    // Only the directory of ExeFile counts: KvServer itself is never created here, and the monitor
    // is looked for next to it.
    EXPECT_EQ(HistoryEditorPath(), folder.File("KvHistView"));
    ASSERT_TRUE(CanEditDefinition(chart));
    TProcess process;
    std::string error;
    ASSERT_TRUE(StartHistoryEditor(chart, process, error)) << error;
    // args.txt is complete only once the script has ended.
    ASSERT_TRUE(process.Wait(10000));
    EXPECT_EQ(folder.Read("args.txt"), "1\n" + chart.fFilename + "\n");

    chart.fbEdit = false;
    // Everything else is still in place, so fbEdit alone makes the start fail.
    EXPECT_FALSE(StartHistoryEditor(chart, process, error));
    unsetenv("KORVANE_REGISTRY_DIR");
}

// Takes the same route through the chart's hooks, which the commands install when built.
TEST(HistoryEditor, ThePlotMenuEditCommandStartsTheMonitor) {
    TTempFolder folder;
    setenv("KORVANE_REGISTRY_DIR", folder.File("registry").c_str(), 1);
    folder.Write("KvHistView", "#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$(dirname \"$0\")/args.txt\"\n");
    chmod(folder.File("KvHistView").c_str(), 0755);
    {
        TRegistry registry(THive::HKLM);
        ASSERT_TRUE(registry.OpenKey("\\SOFTWARE\\Ryx\\Korvane\\Server", true));
        registry.WriteString("ExeFile", folder.File("KvServer"));
    }
    TKvChart chart;
    chart.fbEdit = true;
    chart.fFilename = folder.File("plant.kdt");
    folder.Write("plant.kdt", "<KorvaneTrendDef/>");
    {
        TKvTrendCommands commands(chart, nullptr);
        ASSERT_TRUE(chart.FHooks.CanEdit && chart.FHooks.EditDefinition);
        EXPECT_TRUE(chart.FHooks.CanEdit(chart));
        chart.FHooks.EditDefinition(chart);
        // The hook hands back no process to wait for, so the file is polled, for at most 200 x 50
        // ms = 10 seconds.
        for (int i = 0; i < 200 && folder.Read("args.txt").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(folder.Read("args.txt"), chart.fFilename + "\n");
    }
    // The chart outlives its commands here, so a hook left behind would call into a destroyed
    // object.
    EXPECT_FALSE(chart.FHooks.EditDefinition); // the commands took their hooks with them
    unsetenv("KORVANE_REGISTRY_DIR");
}

} // namespace
