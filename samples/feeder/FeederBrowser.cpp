/*
 * Opening starts the child and a 500 ms timer that asks whether it still runs, which is how an
 * ended child gets reaped; quitting stops the timer before it ends the child itself.
 */
#include "samples/feeder/FeederBrowser.h"

#include <QDesktopServices>
#include <QUrl>

#include <unistd.h>

#include <csignal>
#include <cstdlib>

TDesktopBrowser::TDesktopBrowser() {
    FReaper.setInterval(500);
    QObject::connect(&FReaper, &QTimer::timeout, [this] {
        if (!Running())
            FReaper.stop();
    });
}

void TDesktopBrowser::Open(const std::string &address) {
    const char *named = std::getenv("BROWSER");
    // A BROWSER that is set but empty counts as unset.
    std::string program = named && *named ? named : "";
    if (program.empty() && ::access("/usr/bin/x-www-browser", X_OK) == 0)
        program = "/usr/bin/x-www-browser";
    if (!program.empty() && FBrowser.Start({program, address})) {
        FReaper.start();
        return;
    }
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void TDesktopBrowser::Quit() {
    FReaper.stop();
    if (FBrowser.Pid() > 0 && FBrowser.Running()) {
        FBrowser.Kill(SIGTERM);
        // SIGKILL follows only when the wait after SIGTERM reports the child still there.
        if (!FBrowser.Wait(3000)) {
            FBrowser.Kill(SIGKILL);
            FBrowser.Wait(1000);
        }
    }
}
