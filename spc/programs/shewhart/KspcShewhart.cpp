// KspcShewhart, the control-chart program: opens the settings document of its command line in
// its main window, or renders the window with --snapshot FILE.png and ends. It reads its
// version record first and does not start without one.
#include "spc/programs/frame/SpcProgramRun.h"
#include "spc/programs/shewhart/ShewhartMainForm.h"

#include <cstdio>

int main(int argc, char **argv) {
    TEXEVersionData version;
    if (!TryReadEXEVersionData(version)) {
        std::fprintf(stderr, "KspcShewhart: the program has no version resource with a translation entry\n");
        return 1;
    }
    return RunSpcProgram(argc, argv,
                         {.Program = "KspcShewhart",
                          .ApplicationTitle = "Control Chart",
                          .DocumentName = "DOCUMENT.xml",
                          .MakeForm = [&version](const std::string &document) -> std::unique_ptr<TSpcProgramForm> {
                              return std::make_unique<shewhart::TMainForm>(document, version);
                          }});
}
