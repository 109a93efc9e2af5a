// The two outside user checks of the viewer: the check library "Ryx_KvS_SEC001.dll" for
// security levels of 1000 and above (loaded for each check and freed after it), and the user
// lookup library "KvSECR50.DLL", which, when present, decides the left clicks of secured
// objects for the life of the control.
#pragma once

#include "platform/system/DynamicLibrary.h"

#include <cstdint>
#include <string>

struct TUserCheck;

// KvSecCheckUser of the check library: 1 allowed, 0 ask the page, other values refused; -1 when
// the library or its function is missing.
int32_t CheckWithOutsideLibrary(const TUserCheck &check);

class TUserLookup {
public:
    TUserLookup();
    bool Present() const { return FUser != nullptr; }
    // Non-zero allows.
    int32_t Check(void *window, const TUserCheck &check);

private:
    using TUser = int32_t (*)(void *, int32_t, char *, const char *, int32_t, const char *, const char *, const char *);
    TDynamicLibrary FLibrary;
    TUser FUser = nullptr;
};
