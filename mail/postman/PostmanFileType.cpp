// Errors (a registry that cannot be written) are dropped: registration is a convenience.
#include "mail/postman/PostmanFileType.h"

#include "platform/registry/Registry.h"

namespace {

void WriteDefault(const std::string &key, const std::string &value) {
    TRegistry registry(THive::HKCR);
    if (registry.OpenKey(key, true))
        registry.WriteString("", value);
}

} // namespace

void RegisterJobFileType(const std::string &program) {
    try {
        const std::string quoted = "\"" + program + "\"";
        WriteDefault("\\.KIM", "KIMFile");
        WriteDefault("\\KIMFile", "Korvane KvPostman");
        WriteDefault("\\KIMFile\\DefaultIcon", quoted + ",0");
        WriteDefault("\\KIMFile\\shell\\open\\command", quoted + " \"%1\"");
    } catch (const std::exception &) {
    }
}

void UnregisterJobFileType() {
    try {
        TRegistry registry(THive::HKCR);
        registry.DeleteKey("\\.KIM");
        registry.DeleteKey("\\KIMFile");
    } catch (const std::exception &) {
    }
}
