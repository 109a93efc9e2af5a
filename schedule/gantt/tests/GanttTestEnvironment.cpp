// The application of the Gantt tests: fonts and painting need it; released at the end so
// that the font libraries free what they hold before leak checks run.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

namespace {

class TGanttEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TGanttEnvironment);

} // namespace
