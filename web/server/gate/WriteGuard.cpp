// Write-right check of the live session's tag writes over KvGuard: a pure credential and right
// test (no login state of the server process changes).
#include "web/server/gate/WriteGuard.h"

#include "platform/system/CodePage.h"

#include <strings.h>

namespace {

int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

bool TryBasicCredentials(const std::string &headerText, std::string &user, std::string &password) {
    size_t at = 0;
    while ((at = headerText.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(headerText.c_str() + at, "Authorization:", 14) != 0)
            continue;
        size_t p = at + 14;
        while (p < headerText.size() && headerText[p] == ' ')
            ++p;
        if (strncasecmp(headerText.c_str() + p, "Basic ", 6) != 0)
            return false;
        p += 6;
        std::string decoded;
        int bits = 0, buffer = 0;
        for (; p < headerText.size() && headerText[p] != '\r'; ++p) {
            int v = Base64Value(headerText[p]);
            if (v < 0)
                continue;
            buffer = (buffer << 6) | v;
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                decoded += static_cast<char>((buffer >> bits) & 0xff);
            }
        }
        size_t colon = decoded.find(':');
        if (colon == std::string::npos)
            return false;
        user = decoded.substr(0, colon);
        password = decoded.substr(colon + 1);
        return !user.empty();
    }
    return false;
}

bool TWriteGuard::Bind() {
    if (!FTried) {
        FTried = true;
        if (FLibrary.Load("KvGuard.dll")) {
            FInitServer = FLibrary.Bind<TKvSecInitServer>("KvSecInitServer");
            FLogin = FLibrary.Bind<TKvSecLogin>("KvSecLogin");
            FClose = FLibrary.Bind<TKvSecClose>("KvSecClose");
        }
    }
    return FInitServer && FLogin && FClose;
}

bool TWriteGuard::Allowed(const std::string &headerText, int right) {
    std::string user;
    return Login(headerText, right, user);
}

bool TWriteGuard::CheckedUser(const std::string &headerText, std::string &user) {
    // Right 0: the password alone, whatever rights the user holds.
    return Login(headerText, 0, user);
}

bool TWriteGuard::Login(const std::string &headerText, int right, std::string &user) {
    std::string password;
    if (!TryBasicCredentials(headerText, user, password))
        return false;
    std::lock_guard<std::mutex> lock(FLock);
    if (!Bind())
        return false;
    void *handle = FInitServer(nullptr, 0);
    if (!handle)
        return false;
    std::string userAnsi = IsValidUtf8(user) ? Utf8ToAnsi(user) : user;
    std::string passwordAnsi = IsValidUtf8(password) ? Utf8ToAnsi(password) : password;
    bool allowed = FLogin(0, &handle, userAnsi.c_str(), passwordAnsi.c_str(), right, 0) == 1;
    FClose(&handle);
    return allowed;
}
