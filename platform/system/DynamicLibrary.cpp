// dlopen-based library loading with the suite's search order.
#include "platform/system/DynamicLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

bool EndsWithNoCase(const std::string &text, const std::string &tail) {
    if (text.size() < tail.size())
        return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

} // namespace

std::string ProgramFolder() {
    char buffer[4096];
    // readlink adds no terminating zero, so the string is built from the count it returns.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return ".";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

TDynamicLibrary::~TDynamicLibrary() { Unload(); }

// The source's handle is set to null, so its destructor does not close the library that now
// belongs here.
TDynamicLibrary::TDynamicLibrary(TDynamicLibrary &&other) noexcept
    : FHandle(std::exchange(other.FHandle, nullptr)), FPath(std::move(other.FPath)),
      FLastError(std::move(other.FLastError)) {}

TDynamicLibrary &TDynamicLibrary::operator=(TDynamicLibrary &&other) noexcept {
    // On a move to itself, Unload would close the very handle that is to be kept.
    if (this != &other) {
        Unload();
        FHandle = std::exchange(other.FHandle, nullptr);
        FPath = std::move(other.FPath);
        FLastError = std::move(other.FLastError);
    }
    return *this;
}

// Any folder part is dropped, with either kind of slash: "bin\KorCoreApi.DLL" gives
// "libKorCoreApi.so". A name that ends in ".so" gets no "lib" in front.
std::string TDynamicLibrary::SharedObjectName(const std::string &windowsName) {
    std::string base = windowsName;
    size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    if (EndsWithNoCase(base, ".so"))
        return base;
    if (EndsWithNoCase(base, ".dll"))
        base.resize(base.size() - 4);
    if (base.rfind("lib", 0) != 0)
        base = "lib" + base;
    return base + ".so";
}

std::vector<std::string> TDynamicLibrary::SearchFolders() {
    std::vector<std::string> folders;
    if (const char *env = std::getenv("KORVANE_LIB_PATH")) {
        std::string list = env;
        size_t start = 0;
        while (start <= list.size()) {
            size_t colon = list.find(':', start);
            std::string folder = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            // Empty entries, as in "a::b", are left out because an empty folder means the system's
            // search to Load.
            if (!folder.empty())
                folders.push_back(folder);
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }
    folders.push_back(ProgramFolder());
    folders.push_back("");
    return folders;
}

bool TDynamicLibrary::Load(const std::string &windowsName) {
    // The library held so far is closed first, so it is gone even when the new one fails to load.
    Unload();
    FLastError.clear();
    std::vector<std::string> candidates;
    if (windowsName.find('/') != std::string::npos) {
        candidates.push_back(windowsName);
    } else {
        std::string file = SharedObjectName(windowsName);
        for (const std::string &folder : SearchFolders())
            candidates.push_back(folder.empty() ? file : folder + "/" + file);
    }
    for (const std::string &candidate : candidates) {
        // A missing file is passed over without touching FLastError. A bare name has no path to
        // test and goes straight to dlopen, which searches the system's folders.
        if (candidate.find('/') != std::string::npos && access(candidate.c_str(), F_OK) != 0)
            continue;
        // RTLD_NOW resolves the library's functions at once, so an unresolved one fails here and
        // not at its first call. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
        FHandle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (FHandle) {
            FPath = candidate;
            return true;
        }
        // dlerror clears its message when read, so it is called once and the result kept.
        const char *why = dlerror();
        FLastError = why ? why : "cannot load " + candidate;
    }
    // Still empty when every candidate was passed over, as with a path to a file that does not
    // exist.
    if (FLastError.empty())
        FLastError = windowsName + ": not found (" + SharedObjectName(windowsName) + ")";
    return false;
}

// Pointers obtained from Symbol or Bind must not be used after this. A second call does nothing
// more, and FLastError is kept.
void TDynamicLibrary::Unload() {
    if (FHandle)
        dlclose(FHandle);
    FHandle = nullptr;
    FPath.clear();
}

void *TDynamicLibrary::Symbol(const char *name) const {
    if (!FHandle)
        return nullptr;
    return dlsym(FHandle, name);
}
