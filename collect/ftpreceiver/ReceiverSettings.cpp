// The registry values of KvFtpReceiver.
#include "collect/ftpreceiver/ReceiverSettings.h"

#include "platform/registry/Registry.h"
#include "shared/services/secrets/PasswordProtection.h"

#include <cstdlib>

// Keeps the two paths and the login account as string values under one key of the current user's
// registry. Reading fills empty paths with defaults below the home folder and unprotects the
// password; each writer touches only its own pair of values, so saving the paths leaves the
// account alone.
const char *const ReceiverRegistryKey = "\\Software\\ryx\\KorSeries\\KorFTPS";

namespace {

std::string Home() {
    // An unset and an empty HOME are treated alike, so the defaults are absolute paths whenever
    // HOME is.
    const char *home = std::getenv("HOME");
    return home && *home ? home : "/tmp";
}

std::string Value(TRegistry &registry, const char *name) {
    std::string value;
    registry.TryReadString(name, value);
    return value;
}

} // namespace

std::string DefaultPublicFolder() {
    return Home() + "/KorFTPData";
}

std::string DefaultSavePath() {
    return Home() + "/KorFTPData/%4Y%M%D/MEL%H%MI%S";
}

TReceiverRegistry ReadReceiverRegistry() {
    TRegistry registry(THive::HKCU);
    registry.OpenKey(ReceiverRegistryKey, true);
    TReceiverRegistry values;
    values.PublicFolder = Value(registry, "PublicFolder");
    values.SavePath = Value(registry, "SavePath");
    values.User = Value(registry, "User");
    values.Password = UserPasswordProtector().Unprotect(Value(registry, "Password"));
    // Must be decided before the default is filled in, since afterwards PublicFolder is no longer
    // empty.
    values.FirstRun = values.PublicFolder.empty();
    if (values.PublicFolder.empty())
        values.PublicFolder = DefaultPublicFolder();
    if (values.SavePath.empty())
        values.SavePath = DefaultSavePath();
    return values;
}

void WriteReceiverPaths(const std::string &publicFolder, const std::string &savePath) {
    TRegistry registry(THive::HKCU);
    registry.OpenKey(ReceiverRegistryKey, true);
    registry.WriteString("PublicFolder", publicFolder);
    registry.WriteString("SavePath", savePath);
}

void WriteReceiverAccount(const std::string &user, const std::string &password) {
    TRegistry registry(THive::HKCU);
    registry.OpenKey(ReceiverRegistryKey, true);
    registry.WriteString("User", user);
    // Protected with the same protector that ReadReceiverRegistry uses to unprotect it; the plain
    // text is not written.
    registry.WriteString("Password", UserPasswordProtector().Protect(password));
}
