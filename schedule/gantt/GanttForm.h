// TfrmGanttForm: the visible Gantt chart: a toolbar (view, date, previous, refresh, next)
// over a scrolling owner-drawn grid, with a timer that follows the current date. The chart
// state and its loading, querying and layout live in TGanttChart.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "schedule/gantt/GanttChart.h"
#include "schedule/gantt/GanttPainter.h"

#include <QDateEdit>
#include <QScrollArea>

class TfrmGanttForm;

// The chart grid: painted from the form's chart, takes no input.
class TGanttGrid : public QWidget {
    Q_OBJECT
public:
    TGanttGrid(QWidget *parent, TfrmGanttForm &form);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TfrmGanttForm &FForm;
};

class TfrmGanttForm : public TForm, public TGanttChart {
    Q_OBJECT
public:
    explicit TfrmGanttForm(QWidget *owner = nullptr);
    ~TfrmGanttForm() override;

    TPanel *pnlTop;
    TComboBox *cmbMode;
    QDateEdit *DateTimePicker1;
    TSpeedButton *btnPrev, *btnUpdate, *btnNext;
    QScrollArea *ScrollBoxGrid;
    TGanttGrid *DrawGrid1;
    TTimer *Timer1;

    // The settings document, read from the defaults of InitForm; after a successful read
    // the view, automatic following, layout and data follow.
    bool LoadFromStream(const std::string &stream, std::string *error = nullptr);
    bool SaveToStream(std::string &stream) const { return SaveToText(stream); }

    // Every setting to its default and the empty day view of today.
    void InitForm();
    // Rows, columns and sizes; rebuild = false keeps the columns.
    void LayoutGrid(bool rebuild);
    const TGanttLayout &Layout() const { return FLayout; }

    // The toolbar and timer handlers, callable as the user's actions.
    void cmbModeChange();
    void DateTimePicker1Change();
    void btnPrevNextClick(int step);
    void btnUpdateClick();
    void Timer1Timer();

protected:
    void SettingsLoaded() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetPicker(TDateTime date);
    void ShowPeriod();
    void ReleaseUpdate();

    TGanttLayout FLayout;
};
