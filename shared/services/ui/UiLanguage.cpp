// Choosing and loading the UI language: the registry setting, the locale and Qt's translators.
#include "shared/services/ui/UiLanguage.h"

#include "platform/registry/Registry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>
#include <dlfcn.h>
#include <memory>

namespace {

constexpr const char *KorvaneKey = "\\SOFTWARE\\Ryx\\Korvane";
constexpr const char *LocalesKey = "\\SOFTWARE\\Ryx\\Korvane\\Locales";

bool gLastJapaneseUi = false;
std::unique_ptr<QTranslator> gTranslator;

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

QString ReplaceExtension(const QString &module, const QString &extension) {
    QString suffix = QFileInfo(module).suffix();
    if (suffix.isEmpty())
        return module + '.' + extension;
    QString own = '.' + suffix;
    qsizetype at = module.indexOf(own, 0, Qt::CaseInsensitive);
    QString name = module;
    return name.replace(at, own.size(), '.' + extension);
}

} // namespace

std::string ModuleFileName() {
    Dl_info info{};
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

QTranslator *LoadLanguageModuleFor(const std::string &moduleFile, const std::string &extension) {
    if (extension.empty())
        return nullptr;
    QString module = QString::fromStdString(moduleFile);
    QString ext = QString::fromStdString(extension).left(4);
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(ReplaceExtension(module, ext)) &&
        !(ext.size() > 2 && translator->load(ReplaceExtension(module, ext.left(2)))))
        return nullptr;
    if (gTranslator)
        QCoreApplication::removeTranslator(gTranslator.get());
    gTranslator = std::move(translator);
    QCoreApplication::installTranslator(gTranslator.get());
    return gTranslator.get();
}

QTranslator *LoadLanguageModule(const std::string &extension) {
    return LoadLanguageModuleFor(ModuleFileName(), extension);
}

void ReloadAllForms() {
    // Installing a translator already tells every widget; this repeats it for forms that were
    // built in between, and for callers that switch resources without a new translator.
    for (QWidget *form : QApplication::topLevelWidgets()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(form, &change);
    }
}

bool SwitchUiLanguage() {
    if (IsJapaneseUi() || !LoadLanguageModule("ENU"))
        return false;
    ReloadAllForms();
    return true;
}
