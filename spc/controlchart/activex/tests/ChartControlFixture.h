// A control chart control placed at 900 x 600 as a container shows it, for the member tests.
#pragma once

#include "platform/system/MessageBox.h"
#include "spc/controlchart/activex/KSPCCChartX.h"
#include "testing/TempFolder.h"

#include <QApplication>

#include <gtest/gtest.h>

class TChartControlTest : public testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        chart = MakeAuto<TKSPCCChartX>();
        chart->SetSize(QSize(900, 600));
        chart->PlaceWidget(nullptr);
        QApplication::processEvents();
    }
    TControlChart &Chart() { return chart->Panel().Chart(); }
    TTempFolder folder;
    TAutoPtr<TKSPCCChartX> chart;
};
