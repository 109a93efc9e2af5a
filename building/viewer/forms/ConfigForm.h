// TFormConfig ("設定ダイアログ"): one point or control group in detail, its large live symbol and
// texts, with the way to its control information. The operation panel it embeds composes the
// block an OK sends; until the panel exists here the dialog has nothing to send.
#pragma once

#include "building/viewer/master/KClientMas.h"
#include "platform/ui/Form.h"

#include <QTimer>

#include <string>

class TButton;
class TCheckBox;
class TPaintBox;
class TPanel;

class TFormConfig : public TForm {
    Q_OBJECT
public:
    explicit TFormConfig(QWidget *owner = nullptr);

    // Runs the dialog modally; the operation block on OK, else empty. extended is the first
    // state of the extended display.
    std::string Execute(const TBaTarget &target, TKClientMas &master, bool extended);
    // The texts of Panel1 to Panel7.
    std::string PanelText(int n) const;
    void ShowExtended(bool on);

private:
    void Button1Click();
    void btnCtrlInfoClick();

    TKClientMas *Master = nullptr;
    TBaTarget Target;
    bool SymbolDirty = false;
    std::string Block;
    TPaintBox *PaintBox1;
    TPanel *Panels[7];
    TPanel *FormPanel1;
    TButton *Button1, *Button2, *btnCtrlInfo;
    TCheckBox *ckShowExt;
    QTimer Timer1;
};
