// The button bar under a chart: bold buttons of one size, the shown ones closed up from the left
// when buttons are hidden.
#pragma once

#include "platform/ui/StdCtrls.h"

#include <functional>

TButton *AddBarButton(QWidget *bar, const char *name, const char *caption, int width, std::function<void()> click);
// Moves the bar's shown buttons to the left edge, step pixels apart.
void CloseUpShownButtons(QWidget *bar, int step);
