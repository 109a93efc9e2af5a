// The Qt application every imaging test needs, made once for the test program.
#include "platform/ui/tests/UiTestMain.h"

static ::testing::Environment *const gImagingEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);
