// The application every dialog test needs; dialogs are answered by TDialogDriver. The core API
// stand-in's tags are named once for the run: its session, with the tags it read when it opened,
// lasts while any connection is open, and the settings dialogs' tag pickers leave one open.
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/MessageDlg.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class TDialogsEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        Folder = std::make_unique<TTempFolder>();
        Folder->Write("tags.csv", "name,type,value\nFlow,double,12.5\nLevel,double,3\n");
        setenv("KORVANE_TAGFILE", Folder->File("tags.csv").c_str(), 1);
        TApplication::Ensure();
        TDialogDriver::Install();
        InstallQtMessageBox();
    }
    void TearDown() override {
        TApplication::Release();
        unsetenv("KORVANE_TAGFILE");
        Folder.reset();
    }
    std::unique_ptr<TTempFolder> Folder;
};

::testing::Environment *const gEnvironment = ::testing::AddGlobalTestEnvironment(new TDialogsEnvironment);

} // namespace
