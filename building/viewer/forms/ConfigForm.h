// TFormConfig ("設定ダイアログ"): one point or control group in detail, its large live symbol and
// texts, with the way to its control information. The operation panel of its extended display
// composes the block an OK gives back for sending; OK waits until something is chosen.
#pragma once

#include "building/viewer/master/KClientMas.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormPanel.h"

#include <QTimer>

#include <string>

class TButton;
class TCheckBox;
class TFormConfigSub;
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
    TFormConfigSub *Panel() const { return FPanel; }

private:
    void Button1Click();
    void btnCtrlInfoClick();

    TKClientMas *Master = nullptr;
    TBaTarget Target;
    bool SymbolDirty = false;
    std::string Block;
    TPaintBox *PaintBox1;
    TPanel *Panels[7];
    TFormPanel *FormPanel1;
    TFormConfigSub *FPanel;
    TButton *Button1, *Button2, *btnCtrlInfo;
    TCheckBox *ckShowExt;
    QTimer Timer1;
};
