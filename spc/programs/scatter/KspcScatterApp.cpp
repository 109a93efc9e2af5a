// KspcScatterApp, the scatter chart program: opens the settings document of its command line in its main
// window, or renders the window with --snapshot FILE.png and ends.
#include "spc/programs/frame/SpcProgramRun.h"
#include "spc/programs/scatter/ScatterMain.h"

int main(int argc, char **argv) {
    return RunSpcProgram(argc, argv,
                         {.Program = "KspcScatterApp",
                          .ApplicationTitle = "Scatter Chart",
                          .DocumentName = "DOCUMENT.xml",
                          .MakeForm = [](const std::string &document) -> std::unique_ptr<TSpcProgramForm> {
                              return std::make_unique<TForm1>(document);
                          }});
}
