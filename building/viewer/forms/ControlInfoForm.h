// TFormControlInfo ("制御情報ダイアログ"): where a point or control group takes part in automatic
// control: schedules, the four interlocks and demand control, and for a point the control groups
// it belongs to.
#pragma once

#include "building/viewer/master/KClientMas.h"
#include "platform/ui/Form.h"

#include <string>
#include <vector>

class TButton;
class TLabel;
class TMemo;

// The report's lines for the control information the server gave (sorted here) and, for a
// point, its control groups.
std::vector<std::string> ControlInfoReport(const TKClientMas &master, const TBaTarget &target,
                                           std::vector<std::unique_ptr<TControlInfo>> entries);

class TFormControlInfo : public TForm {
    Q_OBJECT
public:
    explicit TFormControlInfo(QWidget *owner = nullptr);

    // Fills the report for target and shows the dialog modally.
    void Execute(const TBaTarget &target, TKClientMas &master);
    std::string ReportText() const;

private:
    void FillReport(const TBaTarget &target, TKClientMas &master);

    TLabel *PanelName;
    TMemo *Memo1;
    TButton *Button1;
};
