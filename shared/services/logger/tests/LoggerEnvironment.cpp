// The Qt application every logger test needs, made once for the test program, and copies of
// rendered dialogs for a person to look at ($KV_UI_SNAPSHOTS).
#include "platform/ui/tests/UiTestMain.h"

#include <cstdlib>
#include <filesystem>

static ::testing::Environment *const gLoggerEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

void KeepSnapshot(const std::string &path) {
    if (const char *folder = std::getenv("KV_UI_SNAPSHOTS")) {
        std::filesystem::path from(path);
        std::filesystem::copy_file(from, std::filesystem::path(folder) / from.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}
