// Shared by the automation layer's tests: a private registry and desktop data folder in a
// temporary folder, and the test modules' paths.
#pragma once

#include "testing/TempFolder.h"

#include <cstdlib>
#include <string>

inline const std::string TestModule = KV_MODULE_DIR "/libKvTestControl.so";
inline const std::string BrokenModule = KV_MODULE_DIR "/libKvTestBroken.so";
inline const std::string HostProgram = KV_BIN_DIR "/KvControlHost";

inline const std::string ControlClassId = "{6A1B3C2D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}";
inline const std::string CounterClassId = "{0F1E2D3C-4B5A-4968-8776-655443322110}";

class TComScope {
public:
    TComScope() {
        setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Folder.File("data").c_str(), 1);
    }
    ~TComScope() {
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_DATA_HOME");
    }
    TTempFolder Folder;
};
