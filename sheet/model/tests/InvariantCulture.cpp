// Every test starts from the invariant culture, whatever the host's locale is; tests that need
// another culture set it themselves and put the invariant one back.
#include <gtest/gtest.h>

#include "sheet/model/core/FormatSettings.h"

namespace {

class TInvariantCulture : public ::testing::Environment {
public:
    void SetUp() override { sheet::SetCurrentCulture(u""); }
};

[[maybe_unused]] ::testing::Environment *const Culture = ::testing::AddGlobalTestEnvironment(new TInvariantCulture);

} // namespace
