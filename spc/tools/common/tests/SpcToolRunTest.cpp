// The tools' program frame: what a tool reports it could not use reaches its window's status line
// as well as standard error, and a snapshot run then ends with 1.
#include "spc/tools/common/SpcToolRun.h"

#include "platform/system/ProblemReport.h"
#include "testing/TempFolder.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(RunSpcTool, AReportedProblemIsSaidInTheWindowAndFailsTheSnapshot) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TTempFolder folder;
    setenv("KORVANE_REGISTRY_DIR", folder.File("registry").c_str(), 1);
    const std::string png = folder.File("tool.png");
    std::string shown;
    TSpcToolStart start{
        .Program = "KspcTestTool",
        .ApplicationName = "KorSPCTestTool",
        .Usage = "usage: KspcTestTool [--snapshot FILE.png]\n",
        .FileType = {"\\.KTST", "KTSTFile", "KorSPCTestTool"},
        .TakeOperands = [](const std::vector<std::string> &, std::string &) { return true; },
        .MakeForm = [](const std::string &) -> std::unique_ptr<QWidget> { return std::make_unique<QMainWindow>(); },
        .Start =
            [&shown](QWidget &form) {
                ReportProblem("File \"LineChart.xml\" not found.");
                // After the status line has taken the text, before the snapshot.
                QTimer::singleShot(0, &form, [&form, &shown] {
                    shown = static_cast<QMainWindow &>(form).statusBar()->currentMessage().toStdString();
                });
                return TSpcToolStart::TStarted{};
            },
        .ProblemsFail = {}};
    std::string program = "KspcTestTool", option = "--snapshot", settle = "--settle-ms", ms = "50";
    std::string file = png;
    char *argv[] = {program.data(), option.data(), file.data(), settle.data(), ms.data(), nullptr};
    EXPECT_EQ(RunSpcTool(5, argv, start), 1);
    EXPECT_EQ(shown, "File \"LineChart.xml\" not found.");
    EXPECT_TRUE(std::filesystem::exists(png));
}

} // namespace
