// What the screen expression evaluator asks of its surroundings: the local IP number of the
// outside library "RqIP2012.dll", the logged-in user and his rights from the user-security
// library, the write-security level of the station, and the computer and account names.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/system/DynamicLibrary.h"

// Rq_IP.
class IExprIpSource {
public:
    virtual ~IExprIpSource() = default;
    virtual int32_t LocalIpNumber() = 0;
};

// AUTH and USER, over the control's user-security handle variable.
class IExprUserSecurity {
public:
    virtual ~IExprUserSecurity() = default;
    // The silent check of right for the logged-in user: 1 allowed, 0 not.
    virtual int32_t CheckAuthRight(intptr_t *handle, int32_t right) = 0;
    // Empty when nobody is logged in.
    virtual std::string LoggedInUserName(intptr_t *handle) = 0;
};

// The number that stands for a missing "RqIP2012.dll" or "getIP".
inline constexpr int32_t kRqIpMissing = 999;

// Loads the library and looks up "getIP" on the first call; a failure is not retried.
class TRqIpLibrary : public IExprIpSource {
public:
    explicit TRqIpLibrary(std::string libraryName = "RqIP2012.dll") : FLibraryName(std::move(libraryName)) {}
    int32_t LocalIpNumber() override;

private:
    using TGetIP = int32_t (*)();
    std::string FLibraryName;
    std::once_flag FLoaded;
    TDynamicLibrary FLibrary;
    TGetIP FGetIP = nullptr;
};
TRqIpLibrary &ProcessRqIpLibrary();

// The rights check and user name through the user-security library "KvGuard.DLL", loaded on
// first use; without the library nobody is logged in and no right is held.
class TKvGuardUserSecurity : public IExprUserSecurity {
public:
    explicit TKvGuardUserSecurity(std::string libraryName = "KvGuard.DLL") : FLibraryName(std::move(libraryName)) {}
    int32_t CheckAuthRight(intptr_t *handle, int32_t right) override;
    std::string LoggedInUserName(intptr_t *handle) override;

private:
    using TCheckUser = int32_t (*)(void *parent, intptr_t *handle, int32_t right1, int32_t right2, int32_t mode,
                                   uint8_t flag, const char *text1, int32_t integer1, int32_t commentKind,
                                   const char *title, const char *info1, const char *info2, char *userName,
                                   char *comment);
    using TUserName = void (*)(intptr_t *handle, char *out);
    void Load();

    std::string FLibraryName;
    std::once_flag FLoaded;
    TDynamicLibrary FLibrary;
    TCheckUser FCheckUser = nullptr;
    TUserName FUserName = nullptr;
};

// Section "Rq", key "Rq_WriteSec" of the file; 0 when the file or the key is missing.
int32_t ReadWriteSecurityLevel(const std::string &iniPath);
// "Rq_WriteSec.ini" in the suite's common data folder.
std::string WriteSecurityFilePath();
// Read from WriteSecurityFilePath() once per process.
int32_t ProcessWriteSecurityLevel();

// At most 255 characters; empty when the system does not say.
std::string ComputerName();
std::string ProcessUserName();
