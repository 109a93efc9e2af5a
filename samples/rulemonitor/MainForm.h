// MainForm: the live rule monitor's window. The log list and the control chart share one
// rectangle (the switch button shows one of them), four buttons start, stop, open the settings
// window and switch; the mail control runs the rule commands.
#pragma once

#include "samples/hosting/EmbeddedControl.h"
#include "samples/rulemonitor/ParamHost.h"
#include "samples/rulemonitor/RuleMonitor.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace liverule {

class TParamForm;

class TMainForm : public QWidget, public TParamHost, public TMonitorLog {
public:
    // paramFile: the command line's text ("" reads no file). clock gives the current date-time.
    explicit TMainForm(const std::string &paramFile, std::function<TDateTime()> clock = Now);
    ~TMainForm() override;

    // TParamHost
    const TMonitorSettings &Settings() const override { return FSettings; }
    const std::string &ParamFile() const override { return FParamFile; }
    bool file_read(const std::string &path) override;

    // TMonitorLog: the log list.
    int Count() const override;
    void Clear() override;
    void Add(const std::string &line) override;

    TRuleMonitor &Monitor() { return *FMonitor; }
    // Why the last parameter file did not read ("" after one that did).
    const std::string &LastReadError() const { return FLastReadError; }
    // The settings window, made on first use.
    TParamForm &SettingsWindow();

    QLabel *lblLog;
    QListWidget *lstLog;
    std::array<QPushButton *, 4> btnAction{};
    QWidget *ChartWidget() const { return FChart->Widget(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Action(int index);
    void LayOut();

    TMonitorSettings FSettings;
    std::string FParamFile;
    std::string FLastReadError;
    std::unique_ptr<TEmbeddedControl> FChart;
    std::unique_ptr<TEmbeddedControl> FMail;
    std::unique_ptr<TRuleMonitor> FMonitor;
    QPointer<TParamForm> FParamForm;
};

// Serves the chart and mail controls this program embeds.
void EmbedMonitorControls();

} // namespace liverule
