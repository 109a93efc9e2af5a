// Loading the UI language into the forms through Qt's translators.
#include "shared/services/ui/UiLanguage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTranslator>
#include <QWidget>
#include <memory>

namespace {

std::unique_ptr<QTranslator> gTranslator;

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

QTranslator *LoadLanguageModuleFor(const std::string &moduleFile, const std::string &extension) {
    if (extension.empty())
        return nullptr;
    QString module = QString::fromStdString(moduleFile);
    QString ext = QString::fromStdString(extension).left(4);
    auto translator = std::make_unique<QTranslator>();
    // Only the named file: the translator's own search would go on to the module's name
    // without an extension and with ".qm".
    auto load = [&translator](const QString &path) { return QFileInfo(path).isFile() && translator->load(path); };
    if (!load(ReplaceExtension(module, ext)) && !(ext.size() > 2 && load(ReplaceExtension(module, ext.left(2)))))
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

bool SwitchUiLanguage(const std::string &extension) {
    if (IsJapaneseUi() || !LoadLanguageModule(extension))
        return false;
    ReloadAllForms();
    return true;
}
