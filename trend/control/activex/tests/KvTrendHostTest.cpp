// The trend control in KvControlHost: the module registered into a private registry, a trend
// definition document opened full-page by its extension and by its MIME type, the document
// loaded through SRC, OnSetData fired with the window, and the control rendered to PNG.
#include "TrendTestEnvironment.h"

#include "platform/com/ComRegistration.h"
#include "trend/control/activex/KvTrend.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace {

class TrendHost : public testing::Test {
protected:
    void SetUp() override {
        std::string output;
        ASSERT_EQ(RunProgram({HostProgram, "--register", PlotModule}, &output), 0) << output;
    }
    int RunHost(std::vector<std::string> args, std::string &output) {
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", HostProgram};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunProgram(argv, &output);
    }
    // A definition with a title, a red first pen and a one-hour window ending at 2026/12/19 12:00.
    std::string WriteDefinition() {
        auto trend = MakeAuto<TKvTrend>();
        trend->Call("SetGrapTitle", std::string("ボイラー温度"));
        trend->Put("SeriesIndex", TVariant(1));
        trend->Put("SeriesCaption", TVariant(std::string("温度")));
        trend->Put("SeriesColor", TVariant(0x0000FF));
        trend->Put("XValueRange", TVariant(1.0 / 24));
        trend->Put("GrapColor", TVariant(0xFFFFFF));
        std::string path = FScope.Folder.File("boiler.kdt");
        EXPECT_TRUE(trend->Call("SaveToFile", path).AsBoolean());
        return path;
    }
    TTrendScope FScope;
};

TEST_F(TrendHost, RegistersTheClassTheMimeTypeAndTheExtension) {
    std::string classId, mime, output;
    ASSERT_TRUE(TryClassIdOfProgId("KvPlotControl.KvTrend", classId));
    EXPECT_EQ(classId, "{CDCDDE5C-9770-44A2-81A7-E2CC3616D865}");
    ASSERT_TRUE(TryMimeTypeOfExtension(".kdt", mime));
    EXPECT_EQ(mime, "application/ryx-kdt");
    ASSERT_TRUE(TryClassIdOfMimeType("application/ryx-kdt", classId));
    EXPECT_EQ(classId, "{CDCDDE5C-9770-44A2-81A7-E2CC3616D865}");
    std::string module;
    ASSERT_TRUE(TryModuleOfClassId(classId, module));
    EXPECT_NE(module.find("libKvPlotControl.so"), std::string::npos);

    // Registering again leaves the same entries.
    std::string before = FScope.Folder.Read("registry/HKLM.txt");
    ASSERT_EQ(RunProgram({HostProgram, "--register", PlotModule}, &output), 0) << output;
    EXPECT_EQ(FScope.Folder.Read("registry/HKLM.txt"), before);
    EXPECT_NE(before.find("EnableFullPage"), std::string::npos);
}

TEST_F(TrendHost, OpensADefinitionFullPageAndFiresOnSetData) {
    std::string document = WriteDefinition(), output;
    std::string png = FScope.Folder.File("boiler.png");
    ASSERT_EQ(RunHost({document, "--events", "--invoke", "GetGrapTitle", "--invoke", "SRC", "--invoke", "SeriesCaption",
                       "--size", "900x520", "--snapshot", png},
                      output),
              0)
        << output;
    EXPECT_NE(output.find("OnSetData("), std::string::npos) << output;
    EXPECT_NE(output.find("GetGrapTitle() = \"ボイラー温度\""), std::string::npos) << output;
    EXPECT_NE(output.find("SRC() = \"" + document + "\""), std::string::npos) << output;
    EXPECT_NE(output.find("SeriesCaption() = \"温度\""), std::string::npos) << output;
    QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(900, 520));

    // The MIME type chooses the class for a name that says nothing.
    FScope.Folder.Write("download", FScope.Folder.Read("boiler.kdt"));
    ASSERT_EQ(
        RunHost({"--mime", "application/ryx-kdt", FScope.Folder.File("download"), "--invoke", "GetGrapTitle", "--exit"},
                output),
        0)
        << output;
    EXPECT_NE(output.find("GetGrapTitle() = \"ボイラー温度\""), std::string::npos) << output;
}

TEST_F(TrendHost, OnSetDataCarriesTheWindowOfTheDocument) {
    std::string document = WriteDefinition(), output;
    // The window end is put after the document, so the reload reports it; the width is the
    // document's default range button, ten minutes.
    ASSERT_EQ(RunHost({"KvPlotControl.KvTrend", "SRC=" + document, "XValueMax=46375.5", "--events", "--exit"}, output),
              0)
        << output;
    EXPECT_NE(output.find("OnSetData(46375.49305"), std::string::npos) << output;
    EXPECT_NE(output.find(", 46375.5)"), std::string::npos) << output;
}

TEST_F(TrendHost, ReportsAMissingDocument) {
    std::string output;
    EXPECT_EQ(RunHost({"KvPlotControl.KvTrend", "SRC=" + FScope.Folder.File("none/x.kdt"), "--exit"}, output), 1);
    EXPECT_NE(output.find("File \"" + FScope.Folder.File("none/x.kdt") + "\" not found."), std::string::npos) << output;
}

TEST_F(TrendHost, ADamagedDocumentIsNotReportedAsMissing) {
    FScope.Folder.Write("damaged.kdt", std::string("\x00\x01\xff\xfe\x02<Korvane", 13));
    std::string output;
    EXPECT_EQ(RunHost({"KvPlotControl.KvTrend", "SRC=" + FScope.Folder.File("damaged.kdt"), "--exit"}, output), 1);
    EXPECT_NE(output.find("File \"" + FScope.Folder.File("damaged.kdt") + "\" is not a trend definition: "),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("not found"), std::string::npos) << output;
}

} // namespace
