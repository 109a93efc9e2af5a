// The desktop's browser as the feeder starts it: the program named by $BROWSER, else Debian's
// x-www-browser, started as a child on the address, so that Quit ends it. Without either the
// desktop's opener shows the address; it gives no handle, so Quit then has nothing to end.
#pragma once

#include "platform/system/Process.h"
#include "samples/feeder/DtForm.h"

class TDesktopBrowser : public TFeederBrowser {
public:
    void Open(const std::string &address) override;
    void Quit() override;
    // The started browser is still running.
    bool Running() { return FBrowser.Pid() > 0 && FBrowser.Running(); }
    pid_t Pid() const { return FBrowser.Pid(); }

private:
    TProcess FBrowser;
};
