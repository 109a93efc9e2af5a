// The data registration program's .kpdr settings file: what the reader accepts must write and
// read back to the same file.
#include "fuzz/FuzzInput.h"
#include "spc/tools/registration/IntakeSettings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Every key the settings write is synced to disk: TMPDIR on a memory file system keeps the
    // target fast.
    const char *folder = std::getenv("TMPDIR");
    const std::string temporary = folder && *folder ? folder : "/tmp";
    setenv("XDG_CONFIG_HOME", (temporary + "/kv-fuzz-intake").c_str(), 0);
    std::string name = temporary + "/kv-fuzz-intake-XXXXXX";
    char *path = name.data();
    const int fd = mkstemp(path);
    if (fd < 0)
        return 0;
    FUZZ_CHECK(write(fd, data, size) == static_cast<ssize_t>(size));
    close(fd);
    try {
        const TIntakeSettings first = ReadIntakeSettings(path);
        WriteIntakeSettings(first, path);
        const std::string written = Bytes(path);
        WriteIntakeSettings(ReadIntakeSettings(path), path);
        FUZZ_CHECK(Bytes(path) == written);
    } catch (const EIntakeSettings &) {
    }
    unlink(path);
    return 0;
}
