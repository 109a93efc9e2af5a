// The application every chart-data test needs.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

namespace {

// Starts the application once before the program's first test and releases it after the last,
// through a global googletest environment.
class TDataEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TDataEnvironment);

} // namespace
