// The About box takes its version from the program's version resource; each selector names its
// string, and a missing resource or name gives an empty text.
#include "trend/monitor/AboutBox.h"

#include "platform/system/VersionResource.h"

#include <QLabel>

#include <gtest/gtest.h>

TEST(AboutBox, VersionTextsComeFromTheVersionResource) {
    SetOwnVersionResource(nullptr);
    EXPECT_EQ(GetVersionInfoString(1), "");

    TVersionResource resource{{{0x0411, 0x03A4}},
                              {{"041103a4\\FileVersion", "3.2.1.0"},
                               {"041103a4\\CompanyName", "Ryx"},
                               {"041103a4\\Comments", "plant"}}};
    SetOwnVersionResource(&resource);
    EXPECT_EQ(GetVersionInfoString(0), "3.2.1.0");
    EXPECT_EQ(GetVersionInfoString(2), "Ryx");
    EXPECT_EQ(GetVersionInfoString(10), "plant");
    EXPECT_EQ(GetVersionInfoString(11), "3.2.1.0");
    EXPECT_EQ(GetVersionInfoString(6), "") << "LegalTrademarks is not in the resource";

    TAboutBox box;
    EXPECT_EQ(box.findChild<QLabel *>("Version")->text().toStdString(), "Version 3.2.1.0");
    SetOwnVersionResource(nullptr);
}
