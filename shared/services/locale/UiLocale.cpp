// The UI language from the registry setting and the locale.
#include "shared/services/locale/UiLocale.h"

#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <dlfcn.h>

namespace {

// Answers whether the interface is Japanese by combining a machine-wide switch with a per-user
// override, and falls back to Qt's default locale. IsJapaneseUi reads the registry anew on each
// call and stores its answer in gLastJapaneseUi, which LastJapaneseUi returns without any lookup;
// it is false until the first call.
constexpr const char *KorvaneKey = "\\SOFTWARE\\Ryx\\Korvane";
constexpr const char *LocalesKey = "\\SOFTWARE\\Ryx\\Korvane\\Locales";

bool gLastJapaneseUi = false;

// Registry errors count as an absent value.
bool ReadEnu(int &value) {
    try {
        TRegistry reg(THive::HKLM);
        return reg.OpenKeyReadOnly(KorvaneKey) && reg.TryReadInteger("ENU", value);
    } catch (const ERegistryError &) {
        return false;
    }
}

std::string ReadOverride(const std::string &module) {
    try {
        TRegistry reg(THive::HKCU);
        std::string value;
        if (reg.OpenKeyReadOnly(LocalesKey) && reg.TryReadString(module, value))
            return value;
    } catch (const ERegistryError &) {
    }
    return {};
}

} // namespace

std::string ModuleFileName() {
    Dl_info info{};
    // Looking up this function's own address finds the library that contains it, not just the
    // running program. The name may be relative, so it is made absolute to match the override's
    // value name.
    if (dladdr(reinterpret_cast<void *>(&ModuleFileName), &info) && info.dli_fname && *info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath().toStdString();
    return QCoreApplication::applicationFilePath().toStdString();
}

bool IsJapaneseLocale() {
    std::string over = ReadOverride(ModuleFileName());
    if (!over.empty())
        return over == "JPN" || over == "ja-JP";
    return QLocale().language() == QLocale::Japanese;
}

bool IsJapaneseUi() {
    int enu = 0;
    bool english = ReadEnu(enu) && enu == 1;
    gLastJapaneseUi = IsJapaneseLocale() && !english;
    return gLastJapaneseUi;
}

bool LastJapaneseUi() {
    return gLastJapaneseUi;
}
