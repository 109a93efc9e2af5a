// The scatter program's caption for a document named relative to the current folder, and the
// untitled caption.
#include "spc/programs/scatter/ScatterMain.h"
#include "ProgramTestSupport.h"
#include "platform/ui/DialogDriver.h"
#include "spc/charts/scatter/ScatterDocument.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

using ScatterForm = TProgramFormTest;

TEST_F(ScatterForm, TheScatterCaptionShowsTheArgumentAsGiven) {
    TFormat format;
    format.ChartTitle = "相関";
    WriteScatterDocument(format, Folder.File("SPC_SChart_DB.XML"));
    const std::string was = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(Folder.Path().c_str()), 0);
    {
        TForm1 form("SPC_SChart_DB.XML");
        SettleStart();
        EXPECT_EQ(form.windowTitle().toStdString(), "SPC_SChart_DB.XML - KorSPC散布図");
    }
    ASSERT_EQ(chdir(was.c_str()), 0);
    // The list keeps where the file is, whatever the folder of a later run.
    EXPECT_EQ(RecentList("KORSPCSCMON"), Folder.File("SPC_SChart_DB.XML") + "\r\n");
    TForm1 untitled("");
    SettleStart();
    EXPECT_EQ(untitled.windowTitle().toStdString(), "NONAME - KorSPC散布図");
}

} // namespace
