// Loads the suite's shared libraries by the names the Windows build used ("KorCoreApi.DLL")
// and binds their exports by symbol name. Callers check for a missing library or export and
// carry on without it; nothing here throws.
#pragma once

#include <string>
#include <vector>

class TDynamicLibrary {
public:
    TDynamicLibrary() = default;
    ~TDynamicLibrary();
    TDynamicLibrary(const TDynamicLibrary &) = delete;
    TDynamicLibrary &operator=(const TDynamicLibrary &) = delete;
    TDynamicLibrary(TDynamicLibrary &&other) noexcept;
    TDynamicLibrary &operator=(TDynamicLibrary &&other) noexcept;

    // Searches KORVANE_LIB_PATH, the program's folder, then the system's. A name with a '/'
    // is taken as a path. Answers false, with LastError() saying why, when nothing loads.
    bool Load(const std::string &windowsName);
    void Unload();
    bool Loaded() const { return FHandle != nullptr; }

    // nullptr when the library is not loaded or lacks the export.
    void *Symbol(const char *name) const;
    template <class TFunction> TFunction Bind(const char *name) const {
        return reinterpret_cast<TFunction>(Symbol(name));
    }

    const std::string &Path() const { return FPath; }
    const std::string &LastError() const { return FLastError; }

    // "KorCoreApi.DLL" -> "libKorCoreApi.so"; "libfoo.so" stays as it is.
    static std::string SharedObjectName(const std::string &windowsName);
    // The folders searched, in order; an empty entry stands for the system's own search.
    static std::vector<std::string> SearchFolders();

private:
    void *FHandle = nullptr;
    std::string FPath;
    std::string FLastError;
};

// Folder of the running program (from /proc/self/exe), without a trailing '/'.
std::string ProgramFolder();
