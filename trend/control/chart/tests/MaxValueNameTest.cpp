/*
 * Follows the name from the registry's path value to the ini file in that folder, then rewrites
 * the file to show that the first answer is kept for the rest of the process.
 */
#include "trend/control/chart/MaxValueName.h"

#include "platform/registry/Registry.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

// Read once per process, so one test sets the whole scene.
TEST(MaxValueName, ComesFromTheNetworkFoldersIni) {
    TTempFolder folder;
    setenv("KORVANE_REGISTRY_DIR", folder.Path().c_str(), 1);
    TRegistry registry(THive::HKLM);
    ASSERT_TRUE(registry.OpenKey("Software\\Ryx\\Korvane\\Net", true));
    registry.WriteString("path", folder.Path() + "/");
    folder.Write("Korvane.ini", "[TRENDMON]\r\nMAXVALUENAME=TOPVAL\r\n");
    EXPECT_EQ(MaxValueName(), "TOPVAL");
    folder.Write("Korvane.ini", "[TRENDMON]\r\nMAXVALUENAME=OTHER\r\n");
    EXPECT_EQ(MaxValueName(), "TOPVAL");
}
