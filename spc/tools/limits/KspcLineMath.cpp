// KspcLineMath, the control-limit tool: control lines for many SPC items computed by the control
// chart and written to the control-line table. Options: /R calculate and write, /I start in the
// tray, /C close afterwards, /X BOOK import the workbook first; /REGSERVER and /UNREGSERVER
// register the .kplc type. With "--snapshot FILE.png" it renders its window and ends.
#include "spc/tools/common/SpcToolRun.h"
#include "spc/tools/limits/FrmLineCalcMain.h"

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
    "exit codes: 0 done; 1 the document or workbook could not be read, or /R did not write every enabled\n"
    "            item (with --snapshot or /C), or the snapshot not written; 2 a bad command line\n";

} // namespace

int main(int argc, char **argv) {
    TLineCalcArguments options;
    return RunSpcTool(argc, argv,
                      {.Program = "KspcLineMath",
                       .ApplicationName = "KorSPCLineCalc",
                       .Usage = Usage,
                       .FileType = {"\\.KPLC", "KPLCFile", "KorSPCLineCalc"},
                       .TakeOperands =
                           [&options](const std::vector<std::string> &operands, std::string &problem) {
                               return ParseLineCalcArguments(operands, options, problem);
                           },
                       .MakeForm = [](const std::string &folder) -> std::unique_ptr<QWidget> {
                           return std::make_unique<TFrmLineCalcMain>(folder);
                       },
                       .Start =
                           [&options](QWidget &widget) {
                               auto &form = static_cast<TFrmLineCalcMain &>(widget);
                               TSpcToolStart::TStarted started;
                               if (options.Tray)
                                   form.ShowInTray();
                               if (!options.Document.empty() && !form.LoadSettingsFile(options.Document))
                                   started.Failed = true;
                               if (options.Import && !form.ImportFromSpreadsheet(options.Workbook, false))
                                   started.Failed = true;
                               // Items that did not read are not calculated in place of the wanted ones.
                               if (options.Run && !started.Failed) {
                                   form.BtnCalcLineClick();
                                   if (!form.WriteRowsToDatabase())
                                       started.Failed = true;
                               }
                               started.Close = options.Close;
                               return started;
                           },
                       .ProblemsFail = [&options] { return options.Close; }});
}
