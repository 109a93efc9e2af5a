// The desktop's browser as the feeder starts it: opened on the address through the desktop's
// opener. The opener gives no handle on the browser, so Quit leaves the user's browser alone.
#pragma once

#include "samples/feeder/DtForm.h"

class TDesktopBrowser : public TFeederBrowser {
public:
    void Open(const std::string &address) override;
    void Quit() override {}
};
