/*
 * Finds the network folder in the machine-wide registry hive, reads the name from the ini file
 * there, and falls back to MAXVALUE when a step fails or throws.
 */
#include "trend/control/chart/MaxValueName.h"

#include "platform/registry/IniFile.h"
#include "platform/registry/Registry.h"

namespace {

std::string ReadMaxValueName() {
    try {
        TRegistry registry(THive::HKLM);
        std::string folder;
        if (!registry.OpenKeyReadOnly("Software\\Ryx\\Korvane\\Net") || !registry.TryReadString("path", folder))
            return "MAXVALUE";
        // The stored folder ends with a separator; Windows ones end with '\'.
        if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
            folder.pop_back();
        return TIniFile(folder + "/Korvane.ini").ReadString("TRENDMON", "MAXVALUENAME", "MAXVALUE");
    } catch (...) {
        return "MAXVALUE";
    }
}

} // namespace

const std::string &MaxValueName() {
    // Initialised on the first call, even with several threads; later edits of the ini need a
    // restart.
    static const std::string name = ReadMaxValueName();
    return name;
}
