// TPChart1: the Pareto chart form ("パレート図"). It owns the settings of one Pareto document,
// the period, the chart view and the button bar, and carries out every operation the panel,
// the ActiveX control and the Pareto program forward to it.
#pragma once

#include "platform/com/ClientSite.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/charts/pareto/ParetoLoader.h"
#include "spc/charts/pareto/ParetoPaint.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

class TPChart1;

// The chart area: paints the form's plot and reports the pointer.
class TParetoView : public QWidget {
    Q_OBJECT
public:
    explicit TParetoView(TPChart1 &form);
    const TParetoGeometry &Geometry() const { return FGeometry; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TPChart1 &FForm;
    TParetoGeometry FGeometry;
};

class TPChart1 : public TForm {
    Q_OBJECT
public:
    explicit TPChart1(QWidget *owner = nullptr);
    ~TPChart1() override;

    // The settings of the document, the code table included.
    TFormat1 Settings;
    TDateTime EndTime = 0;
    TDateTime StartTime = 0;
    double Total = 0;
    bool InWeb = false;
    std::string FWebServer;
    std::shared_ptr<TClientSite> FClientSite;
    QWidget *FHostPanel = nullptr;
    TParetoLoader Loader;

    void Init();
    void Refresh();
    void ApplyColors();
    void DrawChart(const TParetoItems &items);
    // Rows of (code, value): summed per code, then drawn.
    void AggregateAndDraw(const std::vector<std::pair<std::string, double>> &rows);
    void SetDateTime(TDateTime end, TDateTime start);
    void NowTimeSet();
    std::string GetValueFromTo() const;
    void TitleName(const std::string &text);
    void UnitName(const std::string &text);
    void LeftAxisScale(bool flag, int value);
    void BottomAxisCnt(int count);
    void CodeConvert(bool flag, const std::string &text);
    void ButtonsDrowLock(bool flag);
    void SaveToBitmap(const std::string &path);
    void HardCopy();
    void BitmapCopy();
    void About();
    void SetSQL(const std::string &text);
    // shown names the document in messages (a fetched document's address); empty: the path.
    void LoadParam(const std::string &path, const std::string &shown = {});
    void SaveParam(const std::string &path);
    void LoadCSV(const std::string &path);
    void QueryDatabase();
    void ReadCSVFile(const std::string &path);
    void LoadDB();
    void StyleSet();
    void ColorStyleSet();
    void SamplingTime();
    void StartTimeSet();

    const TParetoPlot &Plot() const { return FPlot; }
    // The chart as drawn at the size given (its own size when none), on its form colour.
    QImage RenderChart(QSize size = QSize()) const;
    // What the pointer at (x, y) of the chart shows: the corner toggle and the hint.
    void ChartMouseMove(int x, int y);
    std::string Hint() const { return FHint; }
    TParetoView *View() const { return FView; }
    TPanel *ButtonBar() const { return FPanel1; }
    TPanel *CornerToggle() const { return FPanel2; }
    // The title shown: the lines of the last drawing, or the ones TitleName made.
    const std::vector<std::string> &TitleLines() const { return FPlot.Title; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Panel2Click();
    void LayOut();

    TParetoPlot FPlot;
    std::string FHint;
    TParetoView *FView = nullptr;
    TPanel *FPanel1 = nullptr;
    TPanel *FPanel2 = nullptr;
    TButton *FPrint = nullptr;
    TButton *FPaste = nullptr;
    TButton *FGraphSet = nullptr;
};
