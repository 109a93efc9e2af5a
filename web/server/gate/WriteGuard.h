// The write right of tag writes through the user-security library KvGuard, bound by name at
// run time. The writer's credentials come from the request's "Authorization: Basic" header;
// without a usable KvGuard every write is refused, never waved through.
#pragma once

#include "platform/system/DynamicLibrary.h"

#include <mutex>
#include <string>

class TWriteGuard {
public:
    // True when the user and password of the header hold the right.
    bool Allowed(const std::string &headerText, int right);

private:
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
