// KspcLineMath, the control-limit tool: control lines for many SPC items computed by the control
// chart and written to the control-line table. Options: /R calculate and write, /I start in the
// tray, /C close afterwards, /X BOOK import the workbook first; /REGSERVER and /UNREGSERVER
// register the .kplc type. With "--snapshot FILE.png" it renders its window and ends.
#include "platform/system/CommandLine.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/ui/UiLanguage.h"
#include "spc/tools/common/SpcToolFileType.h"
#include "spc/tools/limits/FrmLineCalcMain.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

const char *const Usage =
    "usage: KspcLineMath [/R] [/I] [/C] [/X BOOK.xlsx] [DOCUMENT.kplc] [--snapshot FILE.png [--settle-ms N]]\n"
    "       KspcLineMath /REGSERVER | /UNREGSERVER\n"
    "  DOCUMENT.kplc          the settings document to open\n"
    "  /R                     calculate every enabled item and write it to the control-line table\n"
    "  /I                     start in the tray; /C close the program afterwards\n"
    "  /X BOOK.xlsx           read the items from the worksheet \"KorSPCLineCalc\" of the workbook first\n"
    "                         (option letters may be joined, as /RC; an argument holding a second \"/\" or\n"
    "                         naming an existing file is a document)\n"
    "  /REGSERVER             register the .kplc file type; /UNREGSERVER removes it\n"
    "  --snapshot FILE.png    render the window into FILE.png once the start is done, and end\n"
    "  --settle-ms N          the settling time before the snapshot (default 500)\n"
    "  -h, --help             print this text\n"
    "exit codes: 0 done; 1 the document or workbook could not be read (with --snapshot or /C), or the\n"
    "            snapshot not written; 2 a bad command line\n";

const TSpcToolFileType FileType{"\\.KPLC", "KPLCFile", "KorSPCLineCalc"};

std::string ProgramPath(const char *argv0) {
    std::error_code code;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return code ? std::filesystem::absolute(argv0).string() : self.string();
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && Upper(args[0]) == "/REGSERVER") {
        RegisterFileType(FileType, ProgramPath(argv[0]));
        return 0;
    }
    if (!args.empty() && Upper(args[0]) == "/UNREGSERVER") {
        UnregisterFileType(FileType);
        return 0;
    }
    std::string snapshot;
    int settle = 500;
    std::vector<std::string> operands;
    TCommandLine line("KspcLineMath", Usage);
    line.Text("--snapshot", snapshot);
    line.Number("--settle-ms", settle, 0, 600000);
    line.Operands(operands);
    if (int code = line.Parse(args); code >= 0)
        return code;
    TLineCalcArguments options;
    std::string problem;
    if (!ParseLineCalcArguments(operands, options, problem))
        return line.Refuse(problem);
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    if (!snapshot.empty() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TApplication application(argc, argv);
    QCoreApplication::setApplicationName("KorSPCLineCalc");
    SwitchUiLanguage();
    int failed = 0;
    SetProblemHandler([&failed, &snapshot, &options](const std::string &text) {
        std::fprintf(stderr, "KspcLineMath: %s\n", text.c_str());
        if (!snapshot.empty() || options.Close)
            failed = 1;
    });
    TFrmLineCalcMain form(std::filesystem::path(ProgramPath(argv[0])).parent_path().string());
    form.show();
    QTimer::singleShot(0, &form, [&] {
        if (options.Tray)
            form.ShowInTray();
        if (!options.Document.empty() && !form.LoadSettingsFile(options.Document))
            failed = 1;
        if (options.Import && !form.ImportFromSpreadsheet(options.Workbook, false))
            failed = 1;
        if (options.Run) {
            form.BtnCalcLineClick();
            form.WriteRowsToDatabase();
        }
        if (options.Close) {
            form.close();
            return;
        }
        if (snapshot.empty())
            return;
        QTimer::singleShot(settle, &form, [&] {
            std::string error;
            if (TryRenderWidgetToPng(&form, snapshot, &error))
                std::printf("%s\n", snapshot.c_str());
            else {
                std::fprintf(stderr, "KspcLineMath: %s\n", error.c_str());
                failed = 1;
            }
            form.close();
        });
    });
    int code = application.Run();
    SetProblemHandler({});
    return failed ? failed : code;
}
