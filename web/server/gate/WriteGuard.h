// The write right of tag writes, and the user of a data-edit save, through the user-security
// library KvGuard, bound by name at run time. The credentials come from the request's
// "Authorization: Basic" header; without a usable KvGuard every check fails, never waved through.
#pragma once

#include "platform/system/DynamicLibrary.h"

#include <mutex>
#include <string>

class TWriteGuard {
public:
    // True when the user and password of the header hold the right.
    bool Allowed(const std::string &headerText, int right);
    // The header's user, when the security service accepts its password.
    bool CheckedUser(const std::string &headerText, std::string &user);

private:
    bool Login(const std::string &headerText, int right, std::string &user);
    using TKvSecInitServer = void *(*)(const char *host, unsigned short port);
    using TKvSecLogin = int (*)(int commit, void **handle, const char *user, const char *password, int right1,
                                int right2);
    using TKvSecClose = void (*)(void **handle);

    bool Bind();

    std::mutex FLock;
    bool FTried = false;
    TDynamicLibrary FLibrary;
    TKvSecInitServer FInitServer = nullptr;
    TKvSecLogin FLogin = nullptr;
    TKvSecClose FClose = nullptr;
};

// "user:password" of an "Authorization: Basic" header line; false when there is none.
bool TryBasicCredentials(const std::string &headerText, std::string &user, std::string &password);
