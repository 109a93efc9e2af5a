// KspcRecordIntake, the SPC data registration program: inspection data entered by hand, checked
// by the embedded control chart's run rules and registered in the SPC data table. The last
// argument that does not start with "/" is the settings file to open; /REGSERVER and
// /UNREGSERVER register the .kpdr type. With "--snapshot FILE.png" it renders its window and ends.
#include "platform/system/CommandLine.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Application.h"
#include "platform/ui/Snapshot.h"
#include "shared/services/ui/UiLanguage.h"
#include "spc/tools/common/SpcToolFileType.h"
#include "spc/tools/registration/FrmDataRegMain.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

const char *const Usage =
    "usage: KspcRecordIntake [SETTINGS.kpdr] [--snapshot FILE.png [--settle-ms N]]\n"
    "       KspcRecordIntake /REGSERVER | /UNREGSERVER\n"
    "  SETTINGS.kpdr          the settings file to open\n"
    "  /REGSERVER             register the .kpdr file type; /UNREGSERVER removes it\n"
    "  --snapshot FILE.png    render the window into FILE.png once the start is done, and end\n"
    "  --settle-ms N          the settling time before the snapshot (default 500)\n"
    "  -h, --help             print this text\n"
    "exit codes: 0 done; 1 the settings file could not be read (with --snapshot) or the snapshot not\n"
    "            written; 2 a bad command line\n";

const TSpcToolFileType FileType{"\\.KPDR", "KPDRFile", "KorSPCDataRegister"};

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
    TCommandLine line("KspcRecordIntake", Usage);
    line.Text("--snapshot", snapshot);
    line.Number("--settle-ms", settle, 0, 600000);
    line.Operands(operands);
    if (int code = line.Parse(args); code >= 0)
        return code;
    std::string document;
    for (const std::string &o : operands) {
        std::error_code code;
        // "/X" is a Windows option and is ignored; a path of this system holds another "/".
        if (!o.empty() && (o[0] != '/' || o.find('/', 1) != std::string::npos || std::filesystem::exists(o, code)))
            document = o;
    }
    if (snapshot.empty() && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
        !std::getenv("WAYLAND_DISPLAY"))
        return line.Fail("no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    if (!snapshot.empty() && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TApplication application(argc, argv);
    QCoreApplication::setApplicationName("KorSPCDataRegister");
    SwitchUiLanguage();
    int failed = 0;
    SetProblemHandler([&failed, &snapshot](const std::string &text) {
        std::fprintf(stderr, "KspcRecordIntake: %s\n", text.c_str());
        if (!snapshot.empty())
            failed = 1;
    });
    TFrmDataRegMain form(std::filesystem::path(ProgramPath(argv[0])).parent_path().string());
    form.show();
    QTimer::singleShot(0, &form, [&] {
        if (!document.empty() && !form.LoadSettings(document))
            failed = 1;
        if (snapshot.empty())
            return;
        QTimer::singleShot(settle, &form, [&] {
            std::string error;
            if (TryRenderWidgetToPng(&form, snapshot, &error))
                std::printf("%s\n", snapshot.c_str());
            else {
                std::fprintf(stderr, "KspcRecordIntake: %s\n", error.c_str());
                failed = 1;
            }
            form.close();
        });
    });
    int code = application.Run();
    SetProblemHandler({});
    return failed ? failed : code;
}
