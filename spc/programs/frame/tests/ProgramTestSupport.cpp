// The SPC program tests' common fixture and helpers.
#include "ProgramTestSupport.h"

#include "platform/registry/Registry.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"

#include <QApplication>

// Lets tests wait out a window's deferred start, read the stored recent list and begin with that
// list, the messages and the dialog records emptied. The second event pass catches work queued by
// the first.
void SettleStart() {
    QApplication::processEvents();
    QApplication::processEvents();
}

std::string RecentList(const std::string &registryName) {
    TRegistry registry(THive::HKCU);
    std::string value;
    if (registry.OpenKeyReadOnly("\\Software\\OpnFilHs\\OFH"))
        registry.TryReadString(registryName, value);
    return value;
}

void TProgramFormTest::SetUp() {
    TRegistry(THive::HKCU).DeleteKey("\\Software\\OpnFilHs");
    ClearRecordedMessages();
    TDialogDriver::Clear();
}
