// TScatterChartForm: the scatter chart ("散布図（単回帰）"). It owns the settings of one scatter
// document, the period of its database queries, the points with their statistics and the
// chart drawing (points, regression line, four guide lines, axes and title), the button bar
// and the hint, and carries out every operation the panel and the ActiveX control forward.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/charts/scatter/ScatterLoader.h"
#include "spc/charts/scatter/ScatterSettings.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

class TBalloonControl;
class TScatterChartForm;

// Where the last drawing put the plot and its axis ranges.
struct TScatterAxes {
    TRect Plot;
    double XMin = 0, XMax = 1, YMin = 0, YMax = 1;
    int XPixel(double x) const;
    int YPixel(double y) const;
};

class TScatterView : public QWidget {
    Q_OBJECT
public:
    explicit TScatterView(TScatterChartForm &form);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TScatterChartForm &FForm;
};

// An axis label in the chart's formats: "0." and decimals zeros, or "#,##0.###".
std::string ScatterAxisLabel(double value, bool fixed, int decimals);

class TScatterChartForm : public TForm {
    Q_OBJECT
public:
    explicit TScatterChartForm(QWidget *owner = nullptr);
    ~TScatterChartForm() override;

    TFormat Settings;
    TScatterStats Stats;
    TScatterPoints Points; // series 0
    TDateTime StartTime = 0, EndTime = 0;
    bool ButtonDrowLock = true;
    bool InWeb = false;
    std::string WebServerAddress;
    std::shared_ptr<TClientSite> FClientSite;
    QWidget *FHostPanel = nullptr;
    TScatterLoader Loader;

    void Init();
    void CalcAndPlot(const TScatterPoints &points);
    void Redraw();
    void HardCopy();
    void BitmapCopy();
    void SaveToBitmap(const std::string &path);
    void TitleName(const std::string &text);
    void LeftAxisTitle(const std::string &text);
    void BottomAxisTitle(const std::string &text);
    void LeftAxisScale(bool flag, double max, double min);
    void BottomAxisScale(bool flag, double max, double min);
    void SetTitleSize(int size);
    int GetTitleSize() const { return FTitleFontSize; }
    void LeftAxisDigit(int digits);
    void BottomAxisDigit(int digits);
    void LeftAxisDigitEnabled(bool on);
    void BottomAxisDigitEnabled(bool on);
    void SoukanDigit(int digits);

    void LoadCSV(const std::string &path);
    void LoadDB();
    void SetDBConnect();
    void SetSQL(const std::string &text);
    void NowTimeSet();
    void SamplingTimeSet(TDateTime from, TDateTime to);
    std::string GetValueFromTo() const;
    void SamplingTimeScale();
    void SamplingTime();
    void SaveParam(const std::string &path);
    // shown names the document in messages (a fetched document's address); empty: the path.
    void LoadParam(const std::string &path, const std::string &shown = {});
    void GraphParamSet();
    void ChartParamSet();

    // The pointer at (x, y) of the chart: the hint and the corner toggle.
    void ChartMouseMove(int x, int y);
    void Panel2Click();

    // The chart as drawn at its view's size.
    QImage RenderChart() const;
    const TScatterAxes &Axes() const { return FAxes; }
    const std::string &Title() const { return FTitle; }
    // Series 1: the regression line's two points; the guide lines' points (XLineHi first).
    const std::vector<TWEBSD> &RegressionLine() const { return FLine; }
    const std::vector<TWEBSD> &GuideLine(int k) const { return FGuides[k]; }
    const std::string &HintText() const { return FHintText; }
    TScatterView *View() const { return FView; }
    TPanel *ButtonBar() const { return FBar; }
    TPanel *CornerToggle() const { return FPanel2; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TScatterView;
    void LayOut();
    TScatterAxes Paint(TCanvas &canvas, int width, int height) const;

    std::string FTitle;
    int FTitleFontSize = 14;
    std::vector<TWEBSD> FLine;
    std::vector<TWEBSD> FGuides[4];
    TScatterAxes FAxes;
    std::string FHintText;
    TBalloonControl *FBalloon = nullptr;
    TScatterView *FView = nullptr;
    TPanel *FBar = nullptr;
    TPanel *FPanel2 = nullptr;
    TButton *FTimeButton = nullptr, *FPrint = nullptr, *FPaste = nullptr;
};
