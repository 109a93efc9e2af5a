// TKvChartD6: the read-password dialog. Not modal: it asks for the password of a protected
// trend service, checks it against the code the service sent and tells the chart through
// a callback (the matching code, or 0 when the user gave up).
#pragma once

#include "platform/ui/Form.h"

#include <cstdint>
#include <functional>
#include <string>

class TEdit;
class TLabel;

using TDlgNotifyEvent = std::function<void(int code)>;

// code := code * 4 + unit for every UTF-16 unit, wrapping in 32 bits, plus the unit count.
std::int32_t ReadPasswordCode(const std::string &password);

class TKvChartD6 : public TForm {
    Q_OBJECT
public:
    explicit TKvChartD6(QWidget *owner = nullptr);
    // Shows the dialog for code pwd and answers at once.
    void DoDlg(int pwd, TDlgNotifyEvent ev);

    TLabel *Label1;
    TEdit *Password;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void OkClick();
    void CancelClick();
    TDlgNotifyEvent FOnOK;
    int m_pwd = 0;
};
