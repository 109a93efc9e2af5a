#include "samples/feeder/FeederBrowser.h"

#include <QDesktopServices>
#include <QUrl>

void TDesktopBrowser::Open(const std::string &address) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}
