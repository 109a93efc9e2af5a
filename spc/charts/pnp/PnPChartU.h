// TPnPChartForm: the p/np attribute chart form. It owns the settings of one p/np document, the
// period, the samples merged by key, the window of points with its limits and rules, the chart
// bitmap and the button bar, and carries out every operation the panel, the ActiveX control
// and the p/np program forward to it.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/system/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/charts/pnp/PnPLoader.h"
#include "spc/charts/pnp/PnPScale.h"
#include "spc/charts/pnp/PnPSettings.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class TBalloonControl;
class TPnPChartForm;

// The paint box: copies the form's bitmap and reports the pointer.
class TPnPPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPnPPaintBox(TPnPChartForm &form);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TPnPChartForm &FForm;
};

// One line of the alarm list: a point of the window that breaks a rule.
struct TPnPAlarmEntry {
    std::string Key;
    int RuleNo = 0;
    std::string Comment;
};

class TPnPChartForm : public TForm {
    Q_OBJECT
public:
    explicit TPnPChartForm(QWidget *owner = nullptr);
    ~TPnPChartForm() override;

    TProps Props;
    TPnPRuleTable Rules;
    TDateTime From = 0, To = 0;
    int Offset = 0;
    TPnPView View;
    TPnPStatistics Stats;
    double GridStep = 0;
    bool Added = false;        // samples came through AddData
    bool CornerAllowed = true; // ButtonsVisible
    bool InWeb = false;
    std::string FWebServer;
    std::shared_ptr<TClientSite> FClientSite;
    QWidget *FHostPanel = nullptr;
    TPnPLoader Loader;

    void Init();
    // shown names the document in messages (a fetched document's address); empty: the path.
    void LoadParam(const std::string &path, const std::string &shown = {});
    void SaveParam(const std::string &path);

    // Merges the samples and recomputes; the window empties when none is left.
    void SetData(const TPnPSamples &samples);
    void CalcStatistics();
    void RunRules();
    void Redraw();

    void LoadCSV(const std::string &path);
    void LoadDB();
    void Reload();
    int AddData(const std::string &text);
    void ClearData();
    void SetSQL(const std::string &text);
    void SamplingTimeSet(TDateTime toDate, double timeScale);
    void CSVDataCols(int key, int np, int n, bool flg);
    void CSVFilterSet(bool flg, int col, const std::string &key);
    void BottomAxisScale(int count);
    void ControlLinesSet(int num, bool at, double cl, double ucl, double lcl);
    void LeftAxisScale(int max, int min);
    void TitleName(const std::string &title);
    void ButtonsVisible(bool flag);
    std::string GetValueFromTo() const;

    std::vector<TPnPAlarmEntry> AlarmEntries() const;
    void AlarmList();
    std::string AlarmListText() const;
    void AlarmListSave(const std::string &path);
    void BitmapHardCopy();
    void SaveToBitmap(const std::string &path);
    void CopyToExcel();

    // The dialogs; each applies its change on OK.
    void CSVSet();
    void DBConnect();
    void ChartParamSet();
    void RuleSet();
    void LineParamSet();
    void TimeSetClick();

    // The buttons of the bar.
    void Move(TPnPMove move);
    void NowSetClick();
    void AutoScaleClick(bool down);
    void GraphChange(int graph);
    void ZoomIn();
    void ZoomOut();
    void ResetSpan();
    void ScrollUp();
    void ScrollDown();
    void ResetMinimum();

    // The pointer at (x, y) of the paint box: the corner button and the balloon.
    void ChartMouseMove(int x, int y);
    void Panel3Click();

    const QImage &Bitmap() const { return FBitmap; }
    const TDataManager &Store() const { return FStore; }
    const TPnPSamples &Groups() const { return FGroups; }
    TPnPPaintBox *PaintBox() const { return FPaintBox; }
    TPanel *ButtonBar() const { return FBar; }
    TPanel *CornerButton() const { return FPanel3; }
    TBalloonControl *Balloon() const { return FBalloon; }
    // The balloon's title and text of the last pointer move; empty text when none is shown.
    const std::string &BalloonTitle() const { return FBalloonTitle; }
    const std::string &BalloonText() const { return FBalloonText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TPnPPaintBox;
    void LayOut();
    void ApplyShownChart();
    void ShowWebError(const std::string &text);
    void AfterScaleChange();

    TDataManager FStore;
    TPnPSamples FGroups;
    QImage FBitmap;
    std::string FRuleError; // the rule failure last reported
    std::string FBalloonTitle, FBalloonText;
    TBalloonControl *FBalloon = nullptr;
    QWidget *FPanel1 = nullptr;
    TPnPPaintBox *FPaintBox = nullptr;
    TPanel *FBar = nullptr;
    TPanel *FPanel3 = nullptr;
    TButton *FPrint = nullptr;
    TButton *FPaste = nullptr;
    TSpeedButton *FAutoScale = nullptr;
    TSpeedButton *FPButton = nullptr;
    TSpeedButton *FNPButton = nullptr;
};
