// The forms of the sample programs: the rule monitor's main and settings windows and the two
// chart sample hosts.
#include "FormWalker.h"

#include "samples/charthost/ChartSampleForm.h"
#include "samples/multicharthost/MultiChartSampleForm.h"
#include "samples/rulemonitor/MainForm.h"
#include "samples/rulemonitor/ParamForm.h"

#include <QWidget>

namespace {

// The settings a monitor offers its settings window: a file in the working folder.
class TWalkHost : public TParamHost {
public:
    TWalkHost() {
        FSettings.SName = "KvLineData";
        FSettings.Timer = 10000;
    }
    const TMonitorSettings &Settings() const override { return FSettings; }
    const std::string &ParamFile() const override { return FParamFile; }
    bool file_read(const std::string &) override { return true; }

private:
    TMonitorSettings FSettings;
    std::string FParamFile = "walk-monitor.txt";
};

class TWalkParamForm : public liverule::TParamForm {
public:
    TWalkParamForm() : liverule::TParamForm(Host()) {}

private:
    static TWalkHost &Host() {
        static TWalkHost host;
        return host;
    }
};

} // namespace

int main(int argc, char **argv) {
    const TFormTable forms = {
        {"TMainForm (live rule monitor)", MakeForm<liverule::TMainForm>(std::string())},
        {"TParamForm (live rule monitor)", MakeForm<TWalkParamForm>()},
        {"TChartSampleForm", MakeForm<chartsample::TChartSampleForm>()},
        {"TMultiChartSampleForm", MakeForm<multichartsample::TMultiChartSampleForm>()},
    };
    return RunFormWalk(argc, argv, forms);
}
