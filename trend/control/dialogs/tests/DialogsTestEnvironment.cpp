// The application every dialog test needs; dialogs are answered by TDialogDriver.
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/MessageDlg.h"

#include <gtest/gtest.h>

namespace {

class TDialogsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        TApplication::Ensure();
        TDialogDriver::Install();
        InstallQtMessageBox();
    }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TDialogsEnvironment);

} // namespace
