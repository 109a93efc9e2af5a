// What the SPC program tests share: a clean recent list, message and dialog records per test,
// the start of a main window run, and the recent list as stored.
#pragma once

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

// Runs what a main window posted at its start (the command line's document).
void SettleStart();

// The stored recent list of a program ("" when none).
std::string RecentList(const std::string &registryName);

class TProgramFormTest : public testing::Test {
protected:
    void SetUp() override;
    TTempFolder Folder;
};
