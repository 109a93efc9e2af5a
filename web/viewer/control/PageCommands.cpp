/*
 * Carries out commands that act outside the screen, each giving up early when its target is absent
 * or unfit. OpenBrowserWindow opens an address after IsBrowserAddress has accepted it.
 */
#include "web/viewer/control/PageCommands.h"

#include "platform/system/Process.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QUrl>
#include <QWidget>

#include <filesystem>

namespace {

constexpr int LeftWindowsKey = 91; // its virtual key
const char *const SystemKeyboard = "/usr/bin/onboard";

} // namespace

void PressWindowsKey(QWidget *window) {
    if (!window)
        return;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent key(type, Qt::Key_Super_L, Qt::NoModifier, 0, LeftWindowsKey, 0);
        // Sent synchronously, so the address of the local event stays valid until it is handled.
        QCoreApplication::sendEvent(window, &key);
    }
}

bool StartSystemKeyboard() {
    std::error_code missing;
    if (!std::filesystem::exists(SystemKeyboard, missing))
        return false;
    std::string error;
    return StartDetached({SystemKeyboard}, {}, error);
}

bool IsBrowserAddress(const std::string &address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

bool OpenBrowserWindow(const std::string &address) {
    return IsBrowserAddress(address) && QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}
