// Registers the application before any painting test runs.
#include "PaintTestEnvironment.h"

#include "platform/ui/Application.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Static initialisation hands the one instance to GoogleTest, which takes ownership and deletes
// it, and runs SetUp before the first test and TearDown after the last.
class TPaintEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TPaintEnvironment);

} // namespace

void KeepSnapshot(const std::string &path) {
    if (const char *folder = std::getenv("KV_SPC_SNAPSHOTS")) {
        std::filesystem::path from(path);
        // The target keeps just the file name, so a later page of the same name replaces the
        // earlier one; copy_file creates no folder and throws if it is absent.
        std::filesystem::copy_file(from, std::filesystem::path(folder) / from.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
}
