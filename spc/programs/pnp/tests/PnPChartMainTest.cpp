// The p/np program's main window: an untitled chart saved under a name chosen in the dialog
// with the program's filter, then saved there without asking; new again is untitled.
#include "spc/programs/pnp/PnPChartMain.h"
#include "ProgramTestSupport.h"
#include "platform/ui/DialogDriver.h"
#include "spc/charts/pnp/PnPDocument.h"
#include "spc/charts/pnp/activex/PnPChart.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>

#include <gtest/gtest.h>

namespace {

using PnPForm = TProgramFormTest;

TEST_F(PnPForm, SavingAnUntitledChartAsksForANameWithTheProgramsFilter) {
    TMain form("");
    SettleStart();
    EXPECT_EQ(form.windowTitle().toStdString(), "無題 - KorSPC p/np Chart");
    const std::string path = Folder.File("line.xml");
    std::string filter;
    TDialogDriver::OnNextModal([&](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        filter = files.nameFilters().join(";;").toStdString();
        files.selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(&files, "accept");
    });
    form.Action("actSave")->trigger();
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    EXPECT_NE(filter.find("Pnp files (*.XML)"), std::string::npos) << filter;
    EXPECT_EQ(form.FSPCFileName, path);
    EXPECT_EQ(form.windowTitle().toStdString(), path + " - KorSPC p/np Chart");
    EXPECT_EQ(ReadPnPDocument(path).Props.Titol, form.PnPChart1->Form().Props.Titol);
    EXPECT_EQ(RecentList("KORSPCPnPMON"), path + "\r\n");
    // With a name the chart saves there and asks nothing.
    form.Action("actSave")->trigger();
    EXPECT_EQ(TDialogDriver::Log().size(), 1u);
    form.Action("actNew")->trigger();
    EXPECT_EQ(form.windowTitle().toStdString(), "NONAME - KorSPC p/np Chart");
    EXPECT_TRUE(form.FSPCFileName.empty());
}

} // namespace
