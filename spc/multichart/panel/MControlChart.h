// TMControlChart: the multi chart's form: the paint box showing the page, the side panel with
// the item selector and the data list, and the bottom bar with the chart-type buttons and the
// window buttons. The computing and painting live in its engine; the form shows what they give.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/multichart/paint/MControlChartPaint.h"

#include <array>
#include <memory>

class QTableWidget;
class QTimer;
class TBalloonControl;
class TMControlChart;
class TPopupMenu;
class TSpinEdit;

// The engine with its hooks bound to the form's widgets.
class TMChartEngine : public TMControlChartPaint {
public:
    explicit TMChartEngine(TMControlChart &form);
    ~TMChartEngine() override;
    void SPCsize() override;
    void FileLoad(int item) override;
    void SetDataList(bool visible) override;
    void VisibleButtonList(bool hidden) override;
    void SetLiveTimer(bool on) override;
    bool LiveTimerRunning() const override;
    void PostToForm(std::function<void()> work) override;
    void ArmRefTimer(int ms) override;
    bool RefTimerRunning() const;
    void SetPurgeTimer(bool on, int ms) override;
    bool PurgeTimerRunning() const;
    bool EditParamList(std::vector<std::string> &files, bool &latest, std::vector<std::string> &names) override;
    bool TimeSetDialog(TDateTime &dt, bool &end) override;
    bool LotSetDialog(const std::vector<std::string> &lots, std::string &lot, int &mode) override;
    bool EventDialog(TEventDataRec &data, bool &btime, int mode) override;
    void FocusDataList(int col) override;
    void OutDataDialog(const PParamRec &p, bool &divided) override;

private:
    TMControlChart &FForm;
    QTimer *FTimer;
    QTimer *FRefTimer;
    QTimer *FPurgeTimer;
};

class TMControlChart : public TForm {
    Q_OBJECT
public:
    explicit TMControlChart(QWidget *owner = nullptr);
    ~TMControlChart() override;

    TMChartEngine &Engine() { return *FEngine; }
    void Init() { FEngine->Init(); }
    // The widgets follow the engine: selector, data list, pressed buttons, bar.
    void ShowState();
    void ShowDataList();
    void SetDataListVisible(bool visible);
    void SetButtonBarHidden(bool hidden);
    // The readout balloon follows the engine's.
    void ShowBalloon();
    TPaintBox *PaintBox() const { return FPaintBox; }
    QTableWidget *DataGrid() const { return FGrid; }
    TPopupMenu &PopupMenu1() { return *FPopup; }
    TBalloonControl *BalloonControl1 = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void LayOut();

    std::unique_ptr<TMChartEngine> FEngine;
    TPaintBox *FPaintBox = nullptr;
    TPanel *FSide = nullptr;
    TComboBox *FCombo = nullptr;
    QTableWidget *FGrid = nullptr;
    TPanel *FBar = nullptr;
    std::array<TSpeedButton *, 6> FTypeButtons{};
    TSpeedButton *FAutoScale = nullptr;
    TSpeedButton *SpeedButton9 = nullptr; // "自動更新"
    TSpeedButton *SpeedButton8 = nullptr; // the corner button that hides or shows the bar
    TButton *Button2 = nullptr, *Button3 = nullptr, *Button7 = nullptr, *Button1 = nullptr;
    TSpinEdit *SpinEdit1 = nullptr;
    std::unique_ptr<TPopupMenu> FPopup;
    bool FDataListVisible = true;
    bool FBarHidden = false;
    bool FShowing = false; // the widgets are being set from the engine
};
