// The application of the scheduler form tests: fonts, painting and modal dialogs need it.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

namespace {

class TFormsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TFormsEnvironment);

} // namespace
