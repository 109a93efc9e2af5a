// The desktop's browser as the feeder starts it: the program named by $BROWSER, else Debian's
// x-www-browser, started as a child on the address, so that Quit ends it. Without either the
// desktop's opener shows the address; it gives no handle, so Quit then has nothing to end. A
// browser that ends by itself (one that hands the address to a running one, or cannot start) is
// reaped while the feeder runs on.
#pragma once

#include "platform/system/Process.h"
#include "samples/feeder/DtForm.h"

#include <QTimer>

class TDesktopBrowser : public TFeederBrowser {
public:
    TDesktopBrowser();
    void Open(const std::string &address) override;
    void Quit() override;
    // The started browser is still running.
    bool Running() { return FBrowser.Pid() > 0 && FBrowser.Running(); }
    pid_t Pid() const { return FBrowser.Pid(); }

private:
    TProcess FBrowser;
    QTimer FReaper;
};
