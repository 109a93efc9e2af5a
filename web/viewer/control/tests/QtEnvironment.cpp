// The Qt application the control's timers and socket notifications need, made before the
// first test and released after the last.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

namespace {
class TQtEnvironment : public testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
const testing::Environment *const QtEnvironment = testing::AddGlobalTestEnvironment(new TQtEnvironment);
} // namespace
