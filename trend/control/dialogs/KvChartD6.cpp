// The read-password dialog of the protected trend service.
#include "trend/control/dialogs/KvChartD6.h"

#include "platform/system/CodePage.h"
#include "platform/ui/StdCtrls.h"

#include <QKeyEvent>

std::int32_t ReadPasswordCode(const std::string &password) {
    std::u16string units = Utf8ToUtf16(password);
    std::uint32_t code = 0;
    for (char16_t u : units)
        code = code * 4u + u;
    return static_cast<std::int32_t>(code + static_cast<std::uint32_t>(units.size()));
}

TKvChartD6::TKvChartD6(QWidget *owner) : TForm(owner) {
    SetCaption("読み込みパスワードを入力してください");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    Position = poOwnerFormCenter;
    SetClientSize(380, 130);
    Label1 = new TLabel(this, "Label1", "パスワードの入力 :");
    Label1->setGeometry(16, 14, 340, 21);
    Password = new TEdit(this, "Password");
    Password->SetPasswordChar(true);
    Password->setGeometry(16, 40, 346, 25);
    connect(Password, &QLineEdit::returnPressed, this, [this] { OkClick(); });
    auto *ok = new TButton(this, "OKBtn", "OK");
    ok->SetDefault(true);
    ok->setGeometry(176, 84, 90, 30);
    ok->OnClick = [this] { OkClick(); };
    auto *cancel = new TButton(this, "CancelBtn", "キャンセル");
    cancel->setGeometry(272, 84, 90, 30);
    cancel->OnClick = [this] { CancelClick(); };
}

void TKvChartD6::DoDlg(int pwd, TDlgNotifyEvent ev) {
    Password->SetText(std::string());
    Label1->SetCaption("パスワードを入力してください");
    m_pwd = pwd;
    FOnOK = std::move(ev);
    Show();
    Password->setFocus();
}

void TKvChartD6::OkClick() {
    std::int32_t code = ReadPasswordCode(Password->Text());
    if (code == m_pwd) {
        hide();
        if (FOnOK)
            FOnOK(code);
        return;
    }
    Label1->SetCaption("パスワードが違います");
    Password->SetText(std::string());
    Password->setFocus();
}

void TKvChartD6::CancelClick() {
    if (FOnOK)
        FOnOK(0);
}

void TKvChartD6::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Escape) {
        CancelClick();
        return;
    }
    TForm::keyPressEvent(event);
}
