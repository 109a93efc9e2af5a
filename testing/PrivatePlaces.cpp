#include "testing/PrivatePlaces.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// Names the process that made a folder of a run, so a later run can tell whether it is gone.
const char *const OwnerFile = ".kvowner";
// The short folder of a run whose home lies too deep for socket paths under it.
const char *const ShortStem = "kvr";
// Socket paths below the temporary and runtime folders (a browser's singleton socket, a message
// folder's listener) must stay within the 107 bytes a socket address holds.
constexpr size_t MaxPlaceBytes = 32;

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

// The start time of a process in clock ticks since boot, which tells it from a later process
// given the same id; "" when there is no such process.
std::string ProcessStart(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return {};
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    // The state is the third field of the line, the start time the twenty-second.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            return field;
    return {};
}

void WriteOwner(const std::string &folder) {
    std::ofstream(folder + "/" + OwnerFile) << getpid() << ' ' << ProcessStart(getpid()) << '\n';
}

// Folders of earlier runs of this user in parent, named stem-*, whose program is gone (ended by
// a signal that left no time to clean up). A folder without its owner line is being made, or is
// no run's.
void SweepGoneRuns(const fs::path &parent, const std::string &stem) {
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (name.rfind(stem + "-", 0) != 0 || ::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        std::ifstream owner(it->path() / OwnerFile);
        long long pid = 0;
        std::string start;
        if (!(owner >> pid >> start) || pid <= 0 || pid > INT_MAX)
            continue;
        if (ProcessStart(static_cast<pid_t>(pid)) == start)
            continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

// What a signal handler may use: fixed bytes made before it can run.
pid_t PlacesOwner = 0;
char RemovedPlaces[2][PATH_MAX];
char *RemoveCommand[] = {const_cast<char *>("rm"), const_cast<char *>("-rf"), const_cast<char *>("--"),
                         RemovedPlaces[0], RemovedPlaces[1], nullptr};

// Ctrl-C, SIGTERM or a hang-up end the run without its exit handlers: the places go all the
// same, by a remover started from here (only async-signal-safe calls), then the signal ends the
// process as it would have. A forked child (a death test) that gets the signal leaves them.
void RemovePlacesOnSignal(int number) {
    const int saved = errno;
    if (::getpid() == PlacesOwner) {
        const pid_t remover = ::_Fork();
        if (remover == 0) {
            ::execve("/bin/rm", RemoveCommand, environ);
            ::_exit(127);
        }
        int status = 0;
        while (remover > 0 && ::waitpid(remover, &status, 0) < 0 && errno == EINTR) {
        }
    }
    errno = saved;
    ::signal(number, SIG_DFL);
    ::raise(number);
}

void RemovePlacesAtTheEnd(const std::string &home, const std::string &shortPlace) {
    std::snprintf(RemovedPlaces[0], sizeof RemovedPlaces[0], "%s", home.c_str());
    // rm is given the home twice when there is no short folder.
    std::snprintf(RemovedPlaces[1], sizeof RemovedPlaces[1], "%s", (shortPlace.empty() ? home : shortPlace).c_str());
    PlacesOwner = ::getpid();
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(RemovedPlaces[0], ignored);
        fs::remove_all(RemovedPlaces[1], ignored);
    });
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction now {};
        // A run started under nohup, or with the signal ignored, keeps it so.
        if (::sigaction(number, nullptr, &now) != 0 || now.sa_handler != SIG_DFL)
            continue;
        struct sigaction removing {};
        removing.sa_handler = RemovePlacesOnSignal;
        sigemptyset(&removing.sa_mask);
        ::sigaction(number, &removing, nullptr);
    }
}

std::string MakeFolder(const fs::path &parent, const std::string &stem) {
    std::string pattern = (parent / (stem + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        return {};
    WriteOwner(pattern);
    return pattern;
}

} // namespace

std::string UsePrivatePlaces(const std::string &stem) {
    ForgetUserPlaces();
    setenv("KORVANE_OBJECT_NAMESPACE", ("test" + std::to_string(getpid())).c_str(), 1);
    std::error_code ec;
    const fs::path temporary = fs::temp_directory_path(ec);
    SweepGoneRuns(temporary, stem);
    const std::string home = MakeFolder(temporary, stem);
    if (home.empty())
        return {};
    // Others may pass through to folders of their own below (the PostgreSQL fixture's user).
    chmod(home.c_str(), 0711);
    // Under a deep temporary folder the sockets go to a short folder of the run's own instead.
    std::string place = home;
    if (home.size() > MaxPlaceBytes) {
        SweepGoneRuns("/tmp", ShortStem);
        if (const std::string made = MakeFolder("/tmp", ShortStem); !made.empty()) {
            chmod(made.c_str(), 0711);
            place = made;
        }
    }
    RemovePlacesAtTheEnd(home, place == home ? std::string() : place);
    // What falls back to the home folder (a test that unsets XDG_CONFIG_HOME) lands here too.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    // The programs' message sockets (KspcLoggerSetup's listener, ...) go here, not under /tmp.
    const std::string runtime = place + "/run";
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // No data source of the user's; the machine's drivers stay where unixODBC looks for them.
    setenv("ODBCINI", (home + "/odbc.ini").c_str(), 1);
    unsetenv("ODBCSYSINI");
    // What a test, a program it starts or a library leaves in the temporary folder goes too.
    setenv("TMPDIR", place.c_str(), 1);
    return home;
}
