// The classes the KvWebScreen module serves: the viewer control, the full-page viewer of
// ".kda" screens, and its property page.
#pragma once

#include "platform/com/ControlModule.h"

const TControlModule &ViewerModule();
