// Dispatch of the chart's file commands and the FTP CSV import.
#include "trend/control/data/KvFileCommands.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "shared/services/logger/FormMelCSV.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/data/KvChartData.h"
#include "trend/control/data/KvCsvExchange.h"

#include <QStandardPaths>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

// The command runs with the process's current folder, which the file dialogs may move.
class TKeepCurrentFolder {
public:
    TKeepCurrentFolder() : FPath(std::filesystem::current_path(FError)) {}
    ~TKeepCurrentFolder() {
        if (!FError)
            std::filesystem::current_path(FPath, FError);
    }

private:
    std::error_code FError;
    std::filesystem::path FPath;
};

void SetUpCsvDialog(TOpenDialog &dialog) {
    // Without a documents folder the dialog would start wherever it was last used.
    std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    std::error_code error;
    if (!std::filesystem::is_directory(documents, error))
        documents = QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
    dialog.InitialDir = documents;
    dialog.DefaultExt = "csv";
    dialog.Filter = "CSV files (*.csv)|*.CSV";
}

// A command started from a button has no caller to hear its error: the user does.
template <class F> void ReportErrors(F &&run) {
    try {
        run();
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "ERROR", MB_OK | MB_ICONERROR);
    }
}

} // namespace

TKvFileCommands::TKvFileCommands(TKvChartData &data) : FData(data), FChart(data.Chart) {
    FChart.FHooks.FileCommand = [this](TKvChart &, int tag) { ReportErrors([&] { DoFileCommand(tag); }); };
    FChart.FHooks.OpenLogger = [this](TKvChart &) { DoOpenFTP(); };
}

TKvFileCommands::~TKvFileCommands() {
    FChart.FHooks.FileCommand = nullptr;
    FChart.FHooks.OpenLogger = nullptr;
}

void TKvFileCommands::DoFileCommand(int tag) {
    TKeepCurrentFolder folder;
    QWidget *owner = FChart.window();
    if (tag == 0) {
        TOpenDialog dialog(owner);
        SetUpCsvDialog(dialog);
        if (dialog.Execute())
            LoadCSV(FData, dialog.FileName);
    } else if (tag == 1 || tag > 3) {
        TSaveDialog dialog(owner);
        SetUpCsvDialog(dialog);
        if (dialog.Execute())
            SaveCSV(FData, dialog.FileName);
    } else if (tag == 2) {
        if (CopyBMP)
            CopyBMP();
    } else if (tag == 3) {
        // The print command itself waits for the menu to close.
        if (FChart.FHooks.PrintChart)
            FChart.FHooks.PrintChart(FChart);
    }
}

bool TKvFileCommands::OpenFTP() {
    std::string stream;
    TFormMelCSV picker(FChart.window());
    picker.SetCaption("FTP CSV");
    if (!picker.DoEdit(stream, FChart.FFTPHost, FChart.FFTPUser, FChart.FFTPPwd))
        return false;
    if (InternalDisconnect) {
        InternalDisconnect();
    } else {
        if (FChart.FHooks.DisconnectLive)
            FChart.FHooks.DisconnectLive(FChart);
        FData.DisconnectDB();
    }
    LoadCsvStream(FData, stream, "ftp://" + FChart.FFTPHost);
    return true;
}

void TKvFileCommands::DoOpenFTP() {
    ReportErrors([this] { OpenFTP(); });
}
