// KspcMultiChartApp, the multi control-chart program: opens the settings document of its command line in its main
// window, or renders the window with --snapshot FILE.png and ends.
#include "spc/programs/frame/SpcProgramRun.h"
#include "spc/programs/multichart/MultiChartMainForm.h"

int main(int argc, char **argv) {
    return RunSpcProgram(argc, argv,
                         {.Program = "KspcMultiChartApp",
                          .ApplicationTitle = "MultiControl Chart",
                          .DocumentName = "LIST.kmc",
                          .MakeForm = [](const std::string &document) -> std::unique_ptr<TSpcProgramForm> {
                              return std::make_unique<multichart::TMainForm>(document);
                          }});
}
