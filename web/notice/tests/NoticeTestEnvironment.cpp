// One Qt application for the widget tests of the folder.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

namespace {
class TEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TEnvironment);
} // namespace
