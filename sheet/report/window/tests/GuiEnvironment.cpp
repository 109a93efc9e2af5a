// Fonts, widgets and printing need a GUI application: every test here runs with the suite's one,
// ended in order before the process exits.
#include <gtest/gtest.h>

#include "platform/ui/Application.h"

namespace {

class TGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TGuiEnvironment);

} // namespace
