// Shared by the trend control's tests: the application, a private registry and desktop data
// folder, and the paths of the module and the host program.
#pragma once

#include "testing/TempFolder.h"

#include <cstdlib>
#include <string>

inline const std::string PlotModule = KV_BIN_DIR "/libKvPlotControl.so";
inline const std::string HostProgram = KV_BIN_DIR "/KvControlHost";

class TTrendScope {
public:
    TTrendScope() {
        setenv("KORVANE_REGISTRY_DIR", Folder.File("registry").c_str(), 1);
        setenv("XDG_DATA_HOME", Folder.File("data").c_str(), 1);
    }
    ~TTrendScope() {
        unsetenv("KORVANE_REGISTRY_DIR");
        unsetenv("XDG_DATA_HOME");
    }
    TTempFolder Folder;
};
