#include "testing/PrivatePlaces.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

extern char **environ;

namespace {

// The variables that name places or servers of the user (KORVANE_REGISTRY_DIR, the known folders,
// the tag server and its tag file, ...) go, so that the places follow the run's own folders.
// KORVANE_LIB_PATH stays (a caller may test an installed suite), as does KORVANE_DEBUG, which
// names no place.
void ForgetUserPlaces() {
    std::vector<std::string> names;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name.rfind("KORVANE_", 0) == 0 && name != "KORVANE_LIB_PATH" && name != "KORVANE_DEBUG")
            names.push_back(name);
    }
    for (const std::string &name : names)
        unsetenv(name.c_str());
}

} // namespace

std::string UsePrivatePlaces(const std::string &stem) {
    ForgetUserPlaces();
    setenv("KORVANE_OBJECT_NAMESPACE", ("test" + std::to_string(getpid())).c_str(), 1);
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    // Others may pass through to folders of their own below (the PostgreSQL fixture's user).
    chmod(pattern.c_str(), 0711);
    static const std::string home = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    });
    // What falls back to the home folder (a test that unsets XDG_CONFIG_HOME) lands here too.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    // The programs' message sockets (KspcLoggerSetup's listener, ...) go here, not under /tmp.
    const std::string runtime = home + "/run";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // No data source of the user's; the machine's drivers stay where unixODBC looks for them.
    setenv("ODBCINI", (home + "/odbc.ini").c_str(), 1);
    unsetenv("ODBCSYSINI");
    // What a test, a program it starts or a library leaves in the temporary folder goes too.
    setenv("TMPDIR", home.c_str(), 1);
    return home;
}
