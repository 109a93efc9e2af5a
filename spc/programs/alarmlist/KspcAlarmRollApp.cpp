// KspcAlarmRollApp, the SPC alarm list program: opens the settings document of its command line in its main
// window, or renders the window with --snapshot FILE.png and ends.
#include "spc/programs/alarmlist/AlarmListMain.h"
#include "spc/programs/frame/SpcProgramRun.h"

int main(int argc, char **argv) {
    return RunSpcProgram(argc, argv,
                         {.Program = "KspcAlarmRollApp",
                          .ApplicationTitle = "AlarmList",
                          .DocumentName = "DOCUMENT.xml",
                          .MakeForm = [](const std::string &document) -> std::unique_ptr<TSpcProgramForm> {
                              return std::make_unique<TKSAlarmMainForm>(document);
                          }});
}
