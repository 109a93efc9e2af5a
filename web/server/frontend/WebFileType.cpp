// Registration of ".kvw": HKCR \.KVW -> KvWFile with its icon and open command; the desktop's
// MIME cache is refreshed when the association is new or removed.
#include "web/server/frontend/WebFileType.h"

#include "platform/com/DesktopIntegration.h"
#include "platform/registry/Registry.h"

namespace {

void WriteDefault(const std::string &key, const std::string &value) {
    TRegistry registry(THive::HKCR);
    if (registry.OpenKey(key, true))
        registry.WriteString("", value);
}

} // namespace

void RegisterWebFileType(const std::string &program) {
    try {
        bool existed = TRegistry(THive::HKCR).KeyExists("\\.KVW");
        WriteDefault("\\.KVW", "KvWFile");
        WriteDefault("\\KvWFile", "KorWebServerFile");
        WriteDefault("\\KvWFile\\DefaultIcon", "\"" + program + "\",0");
        WriteDefault("\\KvWFile\\shell\\open\\command", "\"" + program + "\" \"%1\"");
        if (!existed)
            RefreshDesktopDatabase();
    } catch (const std::exception &) {
    }
}

void UnregisterWebFileType() {
    try {
        TRegistry registry(THive::HKCR);
        registry.DeleteKey("\\.KVW");
        registry.DeleteKey("\\KvWFile");
        RefreshDesktopDatabase();
    } catch (const std::exception &) {
    }
}
