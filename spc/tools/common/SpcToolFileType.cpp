/*
 * Writes and removes the registry keys that tie a file extension to a program. The extension key
 * names a class key, and the class key carries description, icon and open command.
 */
#include "spc/tools/common/SpcToolFileType.h"

#include "platform/com/DesktopIntegration.h"
#include "platform/registry/Registry.h"

namespace {

void WriteDefault(const std::string &key, const std::string &value) {
    TRegistry registry(THive::HKCR);
    if (registry.OpenKey(key, true))
        registry.WriteString("", value);
}

} // namespace

void RegisterFileType(const TSpcToolFileType &type, const std::string &program) {
    try {
        // Has to be read before the first WriteDefault, which creates the key; the desktop
        // database is refreshed only for a new extension.
        const bool existed = TRegistry(THive::HKCR).KeyExists(type.Extension);
        WriteDefault(type.Extension, type.ClassName);
        const std::string key = "\\" + type.ClassName;
        WriteDefault(key, type.Description);
        WriteDefault(key + "\\DefaultIcon", "\"" + program + "\",0");
        // The quotes keep a program or document path with spaces in one argument.
        WriteDefault(key + "\\shell\\open\\command", "\"" + program + "\" \"%1\"");
        if (!existed)
            RefreshDesktopDatabase();
    } catch (const std::exception &) {
    }
}

void UnregisterFileType(const TSpcToolFileType &type) {
    try {
        TRegistry registry(THive::HKCR);
        registry.DeleteKey(type.Extension);
        registry.DeleteKey("\\" + type.ClassName);
        RefreshDesktopDatabase();
    } catch (const std::exception &) {
    }
}
