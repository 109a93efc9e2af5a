// KspcRecordIntake, the SPC data registration program: inspection data entered by hand, checked
// by the embedded control chart's run rules and registered in the SPC data table. The last
// argument that does not start with "/" is the settings file to open; /REGSERVER and
// /UNREGSERVER register the .kpdr type. With "--snapshot FILE.png" it renders its window and ends.
#include "spc/tools/common/SpcToolRun.h"
#include "spc/tools/registration/FrmDataRegMain.h"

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

} // namespace

int main(int argc, char **argv) {
    std::string document;
    return RunSpcTool(argc, argv,
                      {.Program = "KspcRecordIntake",
                       .ApplicationName = "KorSPCDataRegister",
                       .Usage = Usage,
                       .FileType = {"\\.KPDR", "KPDRFile", "KorSPCDataRegister"},
                       .TakeOperands =
                           [&document](const std::vector<std::string> &operands, std::string &) {
                               for (const std::string &o : operands) {
                                   std::error_code code;
                                   // "/X" is a Windows option and is ignored; a path of this system
                                   // holds another "/".
                                   if (!o.empty() && (o[0] != '/' || o.find('/', 1) != std::string::npos ||
                                                      std::filesystem::exists(o, code)))
                                       document = o;
                               }
                               return true;
                           },
                       .MakeForm = [](const std::string &folder) -> std::unique_ptr<QWidget> {
                           return std::make_unique<TFrmDataRegMain>(folder);
                       },
                       .Start =
                           [&document](QWidget &widget) {
                               TSpcToolStart::TStarted started;
                               started.Failed =
                                   !document.empty() && !static_cast<TFrmDataRegMain &>(widget).LoadSettings(document);
                               return started;
                           },
                       .ProblemsFail = {}});
}
