// The statistics settings dialog driven headless: CSV column pick lists with and without a title
// line, the live-source toggles and the core API connection they and Cancel leave behind, and
// the values OK writes back.
#include "spc/controlchart/dialogs/StatisticalParam.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class StatisticalParams : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRecordedMessages();
        TDialogDriver::Clear();
        Temp.Write("tags.csv", "name,type,value\nREF,double,0\nCL1,double,50\n");
        setenv("KORVANE_TAGFILE", Temp.File("tags.csv").c_str(), 1);
        unsetenv("KORVANE_TAGSERVER");
        Temp.Write("lines.csv", "time,Press,Temp\n2031/01/05,1.5,20\n2031/01/06,2.5,21\n");
        Csv.CSVFile = Temp.File("lines.csv");
        Csv.bTitle = true;
        Csv.CSVHAxis = "0";
        Csv.CSVParamX.ColUCL = "2";
        Csv.CSVParamX.ColCL = "x";
        Stati.XParam.Tags[1] = "REF";
        Cut.vMax = 99.5;
    }
    void TearDown() override {
        KorCoreApiD::CoreApiDisconnect();
        unsetenv("KORVANE_TAGFILE");
    }
    bool Run(const std::function<void(TStatisticalParam &)> &act, bool ok) {
        TDialogDriver::Expect<TStatisticalParam>([&, ok](TStatisticalParam &d) {
            act(d);
            TDialogDriver::Click(d, ok ? "OK" : "Cancel");
        });
        TStatisticalParam dialog;
        return dialog.StatisticalParams(Cut, Stati, Db, Csv, CalcType, LineType);
    }
    static std::string Pick(TStatisticalParam &d, int chart, int row) {
        return static_cast<TComboBox *>(d.ValueList(chart)->cellWidget(row, 1))->Text();
    }
    TTempFolder Temp;
    TCutVal Cut;
    TKvStatiParams Stati;
    TDBStatiParams Db;
    TCSVStatiParams Csv;
    int CalcType = 0, LineType = 2;
};

} // namespace

TEST_F(StatisticalParams, CsvColumnsArePickedByNumberAndStoredAsNumbers) {
    ASSERT_TRUE(Run(
        [](TStatisticalParam &d) {
            EXPECT_EQ(Pick(d, 0, 0), "2:(Temp)") << "a stored number shows as its entry";
            EXPECT_EQ(Pick(d, 0, 2), "") << "a stored value that is no number is cleared";
            EXPECT_EQ(d.AxisList()->Items(), (std::vector<std::string>{"", "0:(time)", "1:(Press)", "2:(Temp)"}));
            EXPECT_EQ(d.AxisList()->Text(), "0:(time)");
            EXPECT_EQ(d.CsvPreview()->rowCount(), 3);
            EXPECT_EQ(d.CsvPreview()->item(1, 0)->text().toStdString(), "0");
            static_cast<TComboBox *>(d.ValueList(1)->cellWidget(1, 1))->SetText("1:(Press)");
            // Without a title line the headers are bare numbers and every line is data.
            TDialogDriver::SetChecked(d, "CkCsvTitle", false);
            EXPECT_EQ(d.CsvPreview()->rowCount(), 4);
            EXPECT_EQ(Pick(d, 0, 0), "2");
            if (const char *keep = std::getenv("KV_DIALOG_SNAPSHOTS"))
                TryRenderWidgetToPng(&d, std::string(keep) + "/statistical-param.png", nullptr);
            TDialogDriver::SetChecked(d, "CkCsvTitle", true);
            TDialogDriver::SetChecked(d, "RbSigma", true);
            TDialogDriver::SetText(d, "EdUper", "not a number");
        },
        true));
    EXPECT_EQ(Csv.CSVParamX.ColUCL, "2");
    EXPECT_EQ(Csv.CSVParamX.ColCL, "");
    EXPECT_EQ(Csv.CSVParamR.ColLCL, "1");
    EXPECT_EQ(Csv.CSVHAxis, "0");
    EXPECT_EQ(CalcType, 1);
    EXPECT_EQ(LineType, 2);
    EXPECT_EQ(Cut.vMax, 99.5) << "a cut value that does not read keeps its value";
    EXPECT_EQ(Stati.XParam.Tags[1], "REF");
}

TEST_F(StatisticalParams, CancelBringsTheConnectionBackToTheSavedLiveSources) {
    // A saved X live source with every toggle released: Cancel connects again.
    Stati.XParam.bKvStati = true;
    EXPECT_FALSE(Run([](TStatisticalParam &d) { TDialogDriver::Click(d, "BtnConnectX"); }, false));
    EXPECT_TRUE(KorCoreApiD::CoreApiConnected);
    EXPECT_TRUE(Stati.XParam.bKvStati) << "Cancel writes nothing back";
    KorCoreApiD::CoreApiDisconnect();

    // No saved live source and the R toggle pressed (which connects): Cancel lets go.
    Stati.XParam.bKvStati = false;
    EXPECT_FALSE(Run(
        [](TStatisticalParam &d) {
            TDialogDriver::Click(d, "BtnConnectR");
            EXPECT_TRUE(KorCoreApiD::CoreApiConnected);
        },
        false));
    EXPECT_FALSE(KorCoreApiD::CoreApiConnected);

    // While the chart holds the connection itself the toggles leave it alone.
    Stati.bKvConnect = true;
    EXPECT_TRUE(Run([](TStatisticalParam &d) { TDialogDriver::Click(d, "BtnConnectS"); }, true));
    EXPECT_FALSE(KorCoreApiD::CoreApiConnected);
    EXPECT_TRUE(Stati.SParam.bKvStati);
    EXPECT_TRUE(Stati.bKvConnect);
}

// One group: pressing R lets X up and keeps the connection X made; the tag ellipsis takes the
// picker's first line into the current cell.
TEST_F(StatisticalParams, TheTogglesAreOneGroupAndTheTagEllipsisTakesTheFirstLine) {
    setenv("KORVANE_TAGSEL_ANSWER", "CL9|Other", 1);
    ASSERT_TRUE(Run(
        [](TStatisticalParam &d) {
            TDialogDriver::Click(d, "BtnConnectX");
            TDialogDriver::Click(d, "BtnConnectR");
            EXPECT_FALSE(d.Find<TSpeedButton>("BtnConnectX")->Down());
            EXPECT_TRUE(d.Find<TSpeedButton>("BtnConnectR")->Down());
            EXPECT_TRUE(KorCoreApiD::CoreApiConnected);
            d.Find<QTableWidget>("TagGridR")->setCurrentCell(1, 1);
            TDialogDriver::Click(d, "BtnTagR");
        },
        true));
    unsetenv("KORVANE_TAGSEL_ANSWER");
    EXPECT_FALSE(Stati.XParam.bKvStati);
    EXPECT_TRUE(Stati.RParam.bKvStati);
    EXPECT_EQ(Stati.RParam.Tags[2], "CL9");
    EXPECT_EQ(Stati.RParam.Tags[1], "");
}
