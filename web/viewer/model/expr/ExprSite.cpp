// The evaluator's surroundings: the outside libraries loaded by name, the write-security file
// and the names of the computer and of the process's account.
#include "web/viewer/model/expr/ExprSite.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/registry/IniFile.h"
#include "platform/system/CodePage.h"
#include "platform/system/KnownFolders.h"

namespace {

// Fetches values for expressions from libraries, a file and the system, and falls back to a fixed
// result when a source fails. Both library classes load under a once flag at the first request and
// keep function pointers; a null pointer selects the fallback. User, computer and account names
// pass through CutName, which limits them to kNameMax characters. The write-security level is kept
// in a static after the first read.
constexpr size_t kNameMax = 255;
// The user-security library's text buffers.
constexpr size_t kSecurityBuffer = 256;

std::string CutName(std::string name) {
    // Cut by characters, not inside one.
    size_t characters = 0;
    // A byte that is no UTF-8 continuation starts a character, and the 256th such byte marks the
    // cut: 300 two-byte characters are cut to 510 bytes.
    for (size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80 && ++characters > kNameMax) {
            name.resize(i);
            break;
        }
    }
    return name;
}

} // namespace

int32_t TRqIpLibrary::LocalIpNumber() {
    std::call_once(FLoaded, [this] {
        if (FLibrary.Load(FLibraryName))
            FGetIP = FLibrary.Bind<TGetIP>("getIP");
    });
    return FGetIP != nullptr ? FGetIP() : kRqIpMissing;
}

TRqIpLibrary &ProcessRqIpLibrary() {
    static TRqIpLibrary library;
    return library;
}

void TKvGuardUserSecurity::Load() {
    std::call_once(FLoaded, [this] {
        if (!FLibrary.Load(FLibraryName))
            return;
        FCheckUser = FLibrary.Bind<TCheckUser>("KvSecCheckUser");
        FUserName = FLibrary.Bind<TUserName>("KvSecUserName");
    });
}

int32_t TKvGuardUserSecurity::CheckAuthRight(intptr_t *handle, int32_t right) {
    Load();
    if (FCheckUser == nullptr || handle == nullptr)
        return 0;
    char userName[kSecurityBuffer] = {};
    char comment[kSecurityBuffer] = {};
    // Only an exact 1 counts as allowed. The contents of the two text buffers are not used.
    return FCheckUser(nullptr, handle, right, 0, 0, 0, "", 0, 0, "", "", "", userName, comment) == 1 ? 1 : 0;
}

std::string TKvGuardUserSecurity::LoggedInUserName(intptr_t *handle) {
    Load();
    if (FUserName == nullptr || handle == nullptr)
        return {};
    char out[kSecurityBuffer] = {};
    FUserName(handle, out);
    // Ends the text within the buffer before it is read as a C string, so at most 255 bytes count.
    out[kSecurityBuffer - 1] = 0;
    return CutName(AnsiToUtf8(out));
}

int32_t ReadWriteSecurityLevel(const std::string &iniPath) {
    const TIniFile file(iniPath);
    // As the profile functions read integers: the leading digits, 0 without any.
    return static_cast<int32_t>(std::strtol(file.ReadString("Rq", "Rq_WriteSec", "0").c_str(), nullptr, 10));
}

std::string WriteSecurityFilePath() {
    return CommonAppDataFolder() + "/Rq_WriteSec.ini";
}

int32_t ProcessWriteSecurityLevel() {
    static const int32_t level = ReadWriteSecurityLevel(WriteSecurityFilePath());
    return level;
}

std::string ComputerName() {
    // The zeroed array is one byte longer than the size passed on, so the name stays terminated
    // even when truncated.
    char name[kNameMax + 2] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return CutName(name);
}

std::string ProcessUserName() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    // pw_name points into buffer, so the name must be copied before the function returns.
    return CutName(found->pw_name);
}
