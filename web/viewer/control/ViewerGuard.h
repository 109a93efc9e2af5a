// The viewer's binding of the user-security library KvGuard, loaded by name on first use and
// kept for the process (a failed load is not retried): the user check with its login dialog,
// the logged-in user's name, the operation log and the session. Without the library every check
// answers no and nothing is logged.
#pragma once

#include <cstdint>
#include <string>

// ANSI bytes of a text, cut to at most most bytes.
std::string AnsiText(const std::string &utf8, size_t most);

// The arguments of a user check, passed through in this order.
struct TUserCheck {
    int32_t Level = 0;
    int32_t Number1 = 0;
    int32_t Number3 = 0; // the dialog mode of the library
    int32_t CheckFlag = 0;
    std::string Name;
    int32_t Number2 = 0;
    int32_t Number4 = 0;
    std::string Text1, Text2, Text3;
};

class TViewerGuard {
public:
    static TViewerGuard &Process();

    bool Load();
    // A session of the library's own settings; 0 without the library.
    intptr_t InitSession();
    // Non-zero when the right is granted; user and comment come back then.
    int32_t CheckUser(void *window, intptr_t *session, const TUserCheck &check, std::string &user,
                      std::string &comment);
    std::string UserName(intptr_t *session);
    // Kind, then text 1, the number and eight more texts (ANSI, at most 1023 bytes each).
    void SaveLog(intptr_t *session, int32_t kind, const std::string &text1, int32_t number, const std::string (&texts)[8]);
    void Close(intptr_t *session);

private:
    using TInit = intptr_t (*)(const char *, uint16_t);
    using TCheckUser = int32_t (*)(void *, intptr_t *, int32_t, int32_t, int32_t, uint8_t, const char *, int32_t,
                                   int32_t, const char *, const char *, const char *, char *, char *);
    using TUserName = void (*)(intptr_t *, char *);
    using TSaveLog = int32_t (*)(intptr_t *, int32_t, const char *, int32_t, const char *, const char *, const char *,
                                 const char *, const char *, const char *, const char *, const char *);
    using TClose = void (*)(intptr_t *);

    bool FTried = false;
    bool FFailed = false;
    TInit FInit = nullptr;
    TCheckUser FCheckUser = nullptr;
    TUserName FUserName = nullptr;
    TSaveLog FSaveLog = nullptr;
    TClose FClose = nullptr;
};
