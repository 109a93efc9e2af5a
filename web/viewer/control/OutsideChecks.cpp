/*
 * Hands a TUserCheck to outside libraries as ANSI text and returns their verdict. The free
 * function loads its library, calls it and lets the local TDynamicLibrary go on return, while
 * TUserLookup loads once in its constructor and keeps the function pointer beside the library that
 * holds its code.
 */
#include "web/viewer/control/OutsideChecks.h"

#include "web/viewer/control/ViewerGuard.h"

#include <vector>

namespace {

constexpr size_t CheckText = 255;
constexpr size_t LookupText = 1024;

} // namespace

int32_t CheckWithOutsideLibrary(const TUserCheck &check) {
    using TCheck = int32_t (*)(int32_t, int32_t, int32_t, int32_t, const char *, int32_t, int32_t, const char *,
                               const char *, const char *);
    TDynamicLibrary library;
    if (!library.Load("Ryx_KvS_SEC001.dll"))
        return -1;
    auto function = library.Bind<TCheck>("KvSecCheckUser");
    if (!function)
        return -1;
    // The AnsiText results are temporaries that live until the call returns, so their pointers
    // hold for this call alone.
    return function(check.Level, check.Number1, check.Number3, check.CheckFlag, AnsiText(check.Name, CheckText).c_str(),
                    check.Number2, check.Number4, AnsiText(check.Text1, CheckText).c_str(),
                    AnsiText(check.Text2, CheckText).c_str(), AnsiText(check.Text3, CheckText).c_str());
}

TUserLookup::TUserLookup() {
    if (FLibrary.Load("KvSECR50.DLL"))
        FUser = FLibrary.Bind<TUser>("KvSUser000");
}

int32_t TUserLookup::Check(void *window, const TUserCheck &check) {
    if (!FUser)
        return 0;
    std::vector<char> user(LookupText, '\0');
    // Resizing leaves each field exactly 1024 bytes long, padded with zeros.
    auto field = [](const std::string &text) {
        std::string ansi = AnsiText(text, LookupText - 1);
        ansi.resize(LookupText, '\0');
        return ansi;
    };
    const std::string name = field(check.Name), t1 = field(check.Text1), t2 = field(check.Text2),
                      t3 = field(check.Text3);
    return FUser(window, check.Level, user.data(), name.c_str(), check.Number2, t1.c_str(), t2.c_str(), t3.c_str());
}
