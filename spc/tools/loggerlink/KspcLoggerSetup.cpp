// KspcLoggerSetup, the data-logger link tool: while it runs, each file the FTP receiving server
// stores and announces whose path matches the pattern is read, its marked lines fed to the
// control chart, and the rules the chart reports logged and their commands started. Options:
// /R run at once, /I start in the tray; /REGSERVER and /UNREGSERVER register the .kpmd type.
// With "--snapshot FILE.png" it renders its window and ends.
#include "spc/tools/common/SpcToolRun.h"
#include "spc/tools/loggerlink/FrmMelDLSPC.h"

namespace {

const char *const Usage =
    "usage: KspcLoggerSetup [/R] [/I] [DOCUMENT.kpmd] [--snapshot FILE.png [--settle-ms N]]\n"
    "       KspcLoggerSetup /REGSERVER | /UNREGSERVER\n"
    "  DOCUMENT.kpmd          the settings document to open\n"
    "  /R                     run: read each announced file that matches the document's pattern\n"
    "  /I                     start in the tray (option letters may be joined, as /RI; an argument\n"
    "                         holding a second \"/\" or naming an existing file is a document)\n"
    "  /REGSERVER             register the .kpmd file type; /UNREGSERVER removes it\n"
    "  --snapshot FILE.png    render the window into FILE.png once the start is done, and end\n"
    "  --settle-ms N          the settling time before the snapshot (default 500)\n"
    "  -h, --help             print this text\n"
    "exit codes: 0 done; 1 the document could not be read (with --snapshot), or the snapshot not\n"
    "            written; 2 a bad command line\n";

} // namespace

int main(int argc, char **argv) {
    TMelDLArguments options;
    return RunSpcTool(argc, argv,
                      {.Program = "KspcLoggerSetup",
                       .ApplicationName = "KorSPC HighSpeedDataLogger for Mitsubishi",
                       .Usage = Usage,
                       .FileType = {"\\.KPMD", "KPMDFile", "KorSPCMelDL"},
                       .TakeOperands =
                           [&options](const std::vector<std::string> &operands, std::string &) {
                               options = ParseMelDLArguments(operands);
                               return true;
                           },
                       .MakeForm = [](const std::string &folder) -> std::unique_ptr<QWidget> {
                           return std::make_unique<TFrmMelDLSPC>(folder);
                       },
                       .Start =
                           [&options](QWidget &widget) {
                               auto &form = static_cast<TFrmMelDLSPC &>(widget);
                               TSpcToolStart::TStarted started;
                               if (options.Tray)
                                   form.ShowInTray();
                               if (!options.Document.empty() && !form.LoadSettingsFile(options.Document))
                                   started.Failed = true;
                               if (options.Run)
                                   form.ActRunExecute();
                               return started;
                           },
                       .ProblemsFail = [] { return false; }});
}
