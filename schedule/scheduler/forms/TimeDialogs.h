// The time setting dialogs of the time-bar grid: TDialogEdit1 ("パターン時刻設定") enters one
// time for a pattern point, TDialogEdit2 ("時刻設定") a start and an end for a span. Each shows
// clock faces and hour and minute spin edits that always agree, and can offer "Delete" so that
// the same dialog edits or removes an item. Execute answers 0 cancel, 1 OK, 2 delete.
#pragma once

#include "platform/ui/Form.h"

class TLabel;
class TButton;
class TPanel;
class TSpinHexEdit;
class TInputClock;
class QComboBox;

class TDialogEdit1 : public TForm {
    Q_OBJECT
public:
    explicit TDialogEdit1(QWidget *owner = nullptr);
    int Execute(const std::string &caption, int &minutes, bool showDelete);

    TLabel *Label1, *Label2;
    TInputClock *InputClock1;
    TSpinHexEdit *SpinEdit1, *SpinEdit2;
    TButton *Button1, *Button2, *Button3;

    // The drop-down lists shown for the spin edits in touch-panel mode.
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr;

protected:
    void moveEvent(QMoveEvent *e) override;

private:
    void EditChanged();
    void ClockChanged();
    void OkClick();
    int FResult = 0;
    bool FUpdating = false;
};

class TDialogEdit2 : public TForm {
    Q_OBJECT
public:
    explicit TDialogEdit2(QWidget *owner = nullptr);
    int Execute(const std::string &caption, int &start, bool showDelete, int &end);

    TLabel *Label1, *Label2, *Label4;
    TInputClock *InputClock1, *InputClock2;
    TSpinHexEdit *SpinEdit1, *SpinEdit2, *SpinHexEdit1, *SpinHexEdit2;
    TButton *Button1, *Button2, *Button3, *Button4, *Button5;
    TPanel *Panel1;

    QComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo3 = nullptr, *Combo4 = nullptr;

private:
    void EditChanged(bool endTime);
    void ClockChanged(bool endTime);
    void OkClick();
    void SetControlsEnabled(bool enabled);
    int FResult = 0;
    bool FUpdating = false;
};
