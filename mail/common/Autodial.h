// Dial-up of the default network connection for the mail programs and the mail control. Linux
// has no automatic dialling: the default answers "connected" and hang-up does nothing; tests put
// their own in its place to reach the dial-up failure paths.
#pragma once

#include <functional>

struct TAutodial {
    std::function<bool()> Dial;
    std::function<void()> Hangup;
};

// The process's dialler; never empty.
TAutodial &CurrentAutodial();
// Replaces the process's dialler; an empty function puts the default back.
void SetAutodial(TAutodial autodial);
