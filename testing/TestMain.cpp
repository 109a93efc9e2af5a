// The main of every test executable: headless Qt, and the suite's libraries found in the build
// folder, unless the caller's environment already says otherwise.
#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char **argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("KORVANE_LIB_PATH", KV_BIN_DIR, 0);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
