// Registration of the trend document type: HKCR .KDT → KDTFile with its icon and open command,
// the MIME content type, and the desktop's MIME package and .desktop entry.
#include "trend/monitor/TrendFileType.h"

#include "platform/com/DesktopIntegration.h"
#include "platform/registry/AtomicFile.h"
#include "platform/registry/Registry.h"

#include <filesystem>

namespace {

const char *const MimeType = "application/ryx-kdt";

TClassInfo TrendClass() {
    TClassInfo info;
    info.ProgId = "KDTFile";
    info.Description = "Korvane Trend File";
    info.IsControl = false;
    info.Documents.push_back({".kdt", MimeType, "Korvane Trend File"});
    return info;
}

void WriteDefault(const std::string &key, const std::string &value) {
    TRegistry registry(THive::HKCR);
    if (registry.OpenKey(key, true))
        registry.WriteString("", value);
}

// The desktop entry runs the monitor itself with the document as its first argument.
std::string DesktopEntry(const std::string &program) {
    std::string quoted = "\"";
    for (char c : program) {
        // Quoting escapes these with a backslash, and the entry's own escaping doubles every backslash.
        if (c == '\\')
            quoted += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            quoted += std::string("\\\\") + c;
        else
            quoted += c;
    }
    quoted += "\"";
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Korvane Trend Monitor\n"
           "Exec=" +
           quoted +
           " %f\n"
           "MimeType=" +
           std::string(MimeType) +
           ";\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

void WriteFile(const std::string &path, const std::string &text) {
    std::error_code code;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), code);
    std::string error;
    TryReplaceFile(path, text, 0644, error);
}

} // namespace

std::string TrendMimePackagePath() {
    return DesktopFilesOf(TrendClass()).MimePackage;
}

std::string TrendDesktopEntryPath() {
    return DesktopFilesOf(TrendClass()).DesktopEntry;
}

void RegisterTrendFileType(const std::string &program) {
    try {
        bool existed = TRegistry(THive::HKCR).KeyExists("\\.KDT");
        WriteDefault("\\.KDT", "KDTFile");
        {
            TRegistry registry(THive::HKCR);
            if (registry.OpenKey("\\.KDT", true))
                registry.WriteString("Content Type", MimeType);
        }
        WriteDefault("\\KDTFile", "Korvane Trend File");
        WriteDefault("\\KDTFile\\DefaultIcon", "\"" + program + "\",0");
        WriteDefault("\\KDTFile\\shell\\open\\command", "\"" + program + "\" \"%1\"");
        {
            TRegistry registry(THive::HKCR);
            if (registry.OpenKey(std::string("\\MIME\\Database\\Content Type\\") + MimeType, true))
                registry.WriteString("Extension", ".kdt");
        }
        TClassInfo info = TrendClass();
        WriteFile(TrendMimePackagePath(), MimePackageText(info));
        WriteFile(TrendDesktopEntryPath(), DesktopEntry(program));
        if (!existed)
            RefreshDesktopDatabase();
    } catch (const std::exception &) {
        // The program ends in any case; a registration that failed shows in the desktop.
    }
}

void UnregisterTrendFileType() {
    try {
        TRegistry registry(THive::HKCR);
        registry.DeleteKey("\\.KDT");
        registry.DeleteKey("\\KDTFile");
        registry.DeleteKey(std::string("\\MIME\\Database\\Content Type\\") + MimeType);
        RemoveDesktopFiles(TrendClass());
        RefreshDesktopDatabase();
    } catch (const std::exception &) {
    }
}
