// Desktop integration of document types: a freedesktop shared-mime-info package and a .desktop
// entry per class, under $XDG_DATA_HOME (default ~/.local/share), so that file managers open
// the class's documents with KvControlHost. Written only on request (DllInstall "desktop").
#pragma once

#include "platform/com/ClassFactory.h"

#include <stdexcept>
#include <string>

class EDesktopError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TDesktopFiles {
    std::string MimePackage;  // <data>/mime/packages/korvane-<progid>.xml
    std::string DesktopEntry; // <data>/applications/korvane-<progid>.desktop
};

std::string DesktopDataFolder();
TDesktopFiles DesktopFilesOf(const TClassInfo &info);

// The file contents, for a class with at least one document type.
std::string MimePackageText(const TClassInfo &info);
std::string DesktopEntryText(const TClassInfo &info, const std::string &hostProgram);

// Writes both files (nothing for a class without documents); EDesktopError naming the file.
void InstallDesktopFiles(const TClassInfo &info, const std::string &hostProgram);
// Removes them; missing files are fine.
void RemoveDesktopFiles(const TClassInfo &info);

// Rebuilds the desktop's MIME cache under DesktopDataFolder() when update-mime-database is
// installed, so that new or removed types take effect at once; without it the cache catches
// up at the desktop's next update.
void RefreshDesktopDatabase();

// KvControlHost beside the module, else beside the running program, else the bare name for
// the desktop's own search path.
std::string HostProgramFor(const std::string &modulePath);
