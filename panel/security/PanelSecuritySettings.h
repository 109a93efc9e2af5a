// The security settings a panel document carries (its security record), with the defaults
// each load starts from.
#pragma once

#include <cstdint>
#include <string>

struct TPanelSecuritySettings {
    bool SecurityOn = false;
    int32_t IdleMinutes = 0; // 0: never log off on idle
    int32_t Right1 = 1;
    int32_t Right2 = 0;
    std::string LogText;
    int32_t LogNumber = 0;
    std::string Prompt; // login prompt; caption of each login log entry
    bool LoginLog = false;
    bool NoLoginScreen = false;
    bool UserList = true;
    bool DesktopLock = false;
    bool ClearHistory = false;
};
