// The screen saver over D-Bus: org.freedesktop.ScreenSaver on the session bus.
#include "platform/ui/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace {

// The desktop may take long to answer while it blanks; a scan must not wait for it.
constexpr int CallTimeoutMs = 1000;

bool CallScreenSaver(const char *method, const QVariantList &args, QVariant *result = nullptr) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface saver("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver",
                         bus);
    if (!saver.isValid())
        return false;
    saver.setTimeout(CallTimeoutMs);
    QDBusMessage reply = saver.callWithArgumentList(QDBus::Block, method, args);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    if (result && !reply.arguments().isEmpty())
        *result = reply.arguments().constFirst();
    return true;
}

} // namespace

bool ScreenSaverRunning() {
    QVariant active;
    return CallScreenSaver("GetActive", {}, &active) && active.toBool();
}

void KeepDisplayAwake() {
    CallScreenSaver("SimulateUserActivity", {});
}

void WakeFromScreenSaver() {
    CallScreenSaver("SetActive", {false});
    CallScreenSaver("SimulateUserActivity", {});
}
