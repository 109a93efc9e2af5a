// Appending to an existing trace file of the user's state folder.
#include "platform/system/UserTrace.h"

#include "platform/system/KnownFolders.h"

#include <filesystem>
#include <fstream>

bool AppendUserTrace(const std::string &fileName, const std::string &bytes) {
    // A trace at a fixed path every user shares could be planted or read by another: the file
    // lives in the user's own folder.
    const std::filesystem::path path = std::filesystem::path(UserAppDataFolder()) / fileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    std::ofstream trace(path, std::ios::app | std::ios::binary);
    trace << bytes;
    trace.flush();
    return static_cast<bool>(trace);
}
