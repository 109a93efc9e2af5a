#include "samples/feeder/FeederBrowser.h"

#include <QDesktopServices>
#include <QUrl>

#include <unistd.h>

#include <csignal>
#include <cstdlib>

void TDesktopBrowser::Open(const std::string &address) {
    const char *named = std::getenv("BROWSER");
    std::string program = named && *named ? named : "";
    if (program.empty() && ::access("/usr/bin/x-www-browser", X_OK) == 0)
        program = "/usr/bin/x-www-browser";
    if (!program.empty() && FBrowser.Start({program, address}))
        return;
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void TDesktopBrowser::Quit() {
    if (FBrowser.Pid() > 0 && FBrowser.Running()) {
        FBrowser.Kill(SIGTERM);
        if (!FBrowser.Wait(3000)) {
            FBrowser.Kill(SIGKILL);
            FBrowser.Wait(1000);
        }
    }
}
