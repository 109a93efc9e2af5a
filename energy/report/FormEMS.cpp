/*
 * Shows energy readings for one day, month or year, first as a grid and then as a chart drawn from
 * that grid. The choosers, step buttons and timer lead to LoadData, which opens a connection,
 * fills header rows 0 to 5 and one row per hour, day or month from row 6, and then calls
 * DrawGrap1b. DrawGrap1b reads the cells back rather than the database, so the row layout is a
 * contract between the two. fbLoading mutes the handlers while code sets the choosers, and
 * fbinRefresh tells a timed date change from one made by hand.
 */
#include "energy/report/FormEMS.h"

#include "energy/report/DialogMetaSel.h"
#include "energy/report/EnergyDocument.h"
#include "platform/ui/Align.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Clipboard.h"
#include "shared/remote/sql/SqlText.h"
#include "energy/report/ReportConnection.h"
#include "shared/services/xml/Encoding.h"

#include <QApplication>
#include <QFile>

#include <chrono>
#include <cstdio>

namespace Energy {

namespace {

// Both tables are indexed by the report type, so their order must match the items of
// cmbDayMonthYear.
const char *const PeriodNames[3] = {"日", "月", "年"};
const char *const CompareNames[3] = {"CD", "CM", "CY"};

// Empty or unreadable text counts as 0, so blank cells add nothing to a sum and a blank limit
// reads as no limit.
double Number(const std::string &text) {
    double value = 0;
    return TryTextToFloat(text, value) ? value : 0;
}

} // namespace

TFormEMS::TFormEMS(QWidget *owner) : TForm(owner) {
    setObjectName("FormEMS");
    resize(758, 662);
    // A steady clock keeps the refresh interval right when the system time is changed.
    TickCount = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFixedHeight(43);
    SetAlign(Panel1, alTop);
    cmbDayMonthYear = new TComboBox(Panel1, "cmbDayMonthYear");
    cmbDayMonthYear->SetItems({"日報", "月報", "年報"});
    cmbDayMonthYear->SetItemIndex(0);
    cmbDayMonthYear->setGeometry(8, 10, 80, 24);
    DateTimePicker1 = new QDateEdit(Panel1);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setDisplayFormat("yyyy/MM/dd");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setGeometry(96, 10, 120, 24);
    Button3 = new TButton(Panel1, "Button3", "◀");
    Button3->setGeometry(224, 8, 32, 28);
    SpeedButton1 = new TSpeedButton(Panel1, "SpeedButton1", "↻");
    SpeedButton1->setGeometry(258, 8, 32, 28);
    Button4 = new TButton(Panel1, "Button4", "▶");
    Button4->setGeometry(292, 8, 32, 28);

    Panel2 = new TPanel(this, "Panel2");
    Panel2->setFixedHeight(41);
    SetAlign(Panel2, alTop);
    cmbConv = new TComboBox(Panel2, "cmbConv");
    cmbConv->SetItems({"測定値", "熱量換算", "原油換算", "CO2換算", "金額換算"});
    cmbConv->SetItemIndex(0);
    cmbConv->setGeometry(8, 8, 110, 24);
    Button8 = new TButton(Panel2, "Button8", "データ選択");
    Button8->setGeometry(126, 6, 100, 28);
    btnSaveData = new TButton(Panel2, "btnSaveData", "クリップボードへ");
    btnSaveData->setGeometry(232, 6, 120, 28);
    Button2 = new TButton(Panel2, "Button2", "グラフをクリップ");
    Button2->setGeometry(358, 6, 120, 28);

    PageControl1 = new TPageControl(this, "PageControl1");
    SetAlign(PageControl1, alClient);
    TTabSheet *graph = PageControl1->AddPage("TabSheet1", "グラフ");
    fNice = new TEnergyChart(graph);
    SetAlign(fNice, alClient);
    fNice->SetShowValues(true);
    fNice->FontName = "Tahoma";
    TTabSheet *data = PageControl1->AddPage("TabSheet2", "データ");
    DataGrid00 = new TMOStringGrid(data, "DataGrid00");
    SetAlign(DataGrid00, alClient);
    DataGrid00->SetColCount(6);
    DataGrid00->SetDefaultRowHeight(20);
    DataGrid00->SetGridStyle(mgsStriped);
    DataGrid00->SetStripeColor(clYellow);
    DataGrid00->SetOptions(DataGrid00->Options() | goEditing | goColSizing);

    Timer1 = new TTimer(this);
    Timer1->SetInterval(1000);
    Timer1->OnTimer = [this] { Timer1Timer(); };

    // Connected after the choosers got their first items and index, so filling them starts no
    // load.
    connect(cmbDayMonthYear, &QComboBox::currentIndexChanged, this, [this] { cmbDayMonthYearChange(); });
    connect(cmbConv, &QComboBox::currentIndexChanged, this, [this] { cmbDayMonthYearChange(); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    connect(Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    connect(btnSaveData, &QPushButton::clicked, this, [this] { btnSaveDataClick(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // With no meters yet, DrawGrap1b just clears the chart; building the form opens no connection.
    Init();
    SetPickerDate(Today());
    DrawGrap1b();
}

void TFormEMS::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    ArrangeAligned(this);
}

void TFormEMS::Init() {
    TEnergySettings fresh;
    fSettings = fresh;
    Panel2->setVisible(true);
}

TDateTime TFormEMS::PickerDate() const {
    QDate d = DateTimePicker1->date();
    return EncodeDate(d.year(), d.month(), d.day());
}

// setDate emits dateChanged at once, and fbLoading makes that handler return, so callers must
// reload themselves. The old flag is put back rather than cleared, so a call made during a longer
// load does not end its muting.
void TFormEMS::SetPickerDate(TDateTime date) {
    TCalendarTime t = DecodeDateTime(date);
    const bool loading = fbLoading;
    fbLoading = true;
    DateTimePicker1->setDate(QDate(t.Year, t.Month, t.Day));
    fbLoading = loading;
}

void TFormEMS::Load(const std::string &bytes) {
    // Parsed before anything is touched: an exception here leaves fSettings and the choosers
    // alone.
    TEnergySettings read = ReadEnergyDocument(bytes);
    Init();
    fSettings = read;
    SetPickerDate(Today());
    // Group 0 makes a click a single reload, group 1 lets the button stay down for timed refresh;
    // SpeedButton1Click tells them apart by this index.
    SpeedButton1->SetGroupIndex(fSettings.fiRefresh >= 1 ? 1 : 0);
    SpeedButton1->AllowAllUp = true;
    SpeedButton1->SetDown(fSettings.fiRefresh >= 1 && fSettings.fbAutoRefresh);
    Panel2->setVisible(fSettings.fControlMode == 0);
    // Each chooser would otherwise trigger its own load with half the settings applied; muted,
    // they leave one LoadData at the end.
    fbLoading = true;
    cmbDayMonthYear->SetItemIndex(fSettings.fiPeriod);
    cmbConv->SetItemIndex(fSettings.fiConv);
    fbLoading = false;
    LoadData();
}

bool TFormEMS::LoadFromFile(const std::string &path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    Load(std::string(data.constData(), static_cast<size_t>(data.size())));
    return true;
}

// Rebuilds the whole grid from fSettings and the choosers, then draws. Columns are the row labels,
// then one per meter, then one per active compare period. Without a working connection the headers
// are still filled and the value cells stay blank.
void TFormEMS::LoadData() {
    const TEnergySettings &s = fSettings;
    SpeedButton1->SetGroupIndex(s.fiRefresh >= 1 ? 1 : 0);
    // The chooser gives -1 when nothing is selected; the clamp keeps the type usable as an array
    // index.
    const int type = std::clamp(ReportType(), 0, 2);
    TMOStringGrid &g = *DataGrid00;
    g.SetColCount(20);
    g.SetRowCount(7);
    g.SetFixedRows(4);
    for (int c = 0; c < g.ColCount(); ++c)
        for (int r = 0; r < g.RowCount(); ++r)
            g.SetCells(c, r, "");
    const char *labels[6] = {"METER", "CAPTION", "TYPE", "UNIT", "MAX", "MIN"};
    for (int r = 0; r < 6; ++r)
        g.SetCells(0, r, labels[r]);
    g.SetColWidths(0, QFontMetrics(g.font()).horizontalAdvance("CAPTION") + 8);

    TCalendarTime day = DecodeDateTime(PickerDate());
    // A monthly report for February 2024 gets 29 data rows, so the grid has 35 rows and the last
    // day stands in row 34.
    const int dataRows = type == rtDay ? 24 : type == rtMonth ? DaysInMonth(day.Year, day.Month) : 12;
    g.SetRowCount(6 + dataRows);
    // Hours are labelled from 0, days and months from 1. DrawGrap1b takes the first of these
    // labels as the start of its x axis.
    for (int i = 0; i < dataRows; ++i)
        g.SetCells(0, 6 + i, std::to_string(type == rtDay ? i : i + 1));

    std::unique_ptr<TAbstractSQL> connection = OpenReportConnection(s, fbInWeb, fClientSite, fHttpServer, fWebFile);
    fNice->Notice.clear();
    if (s.fMeterL.empty()) {
        fNice->Clear();
        fNice->update();
        return;
    }
    // A null connection sets no notice here, only one that exists but failed to connect; later
    // uses test for both.
    if (connection && !connection->Connected()) {
        const std::string source = fbInWeb ? "the web database " + (fHttpServer.empty() ? fWebFile : fHttpServer)
                                           : "data source \"" + s.fstrDBDSN + "\"";
        // The connection has passed its cause on; the chart says what it means for the report.
        fNice->Notice = source + ": cannot connect; the report shows no values";
    }
    const size_t meters = std::min<size_t>(s.fMeterL.size(), ValueRows - 1);
    for (size_t i = 0; i < meters; ++i) {
        std::vector<std::string> f = SplitMeterLine(s.fMeterL[i]);
        const int col = static_cast<int>(i) + 1;
        g.SetCells(col, 0, f[mfId]);
        g.SetCells(col, 1, f[mfCaption]);
        g.SetCells(col, 2, DataTypeCaption(f[mfDataType]));
        g.SetCells(col, 3, f[mfUnit]);
        g.SetCells(col, 4, GraphLimitEntry(f[mfGraphMax], type));
        g.SetCells(col, 5, GraphLimitEntry(f[mfGraphMin], type));
    }
    const TPeriodRequest request{type, cmbConv->ItemIndex(), PickerDate()};
    if (connection && connection->Connected()) {
        // Index 0 asks for the chosen period itself; the compare columns below pass r + 1.
        TPeriodResult current = LoadPeriodValues(*connection, s, request, 0);
        if (!current.Problem.empty())
            fNice->Notice = current.Problem;
        for (size_t i = 0; i < meters; ++i) {
            const int col = static_cast<int>(i) + 1;
            // A type above 100 means the values were converted, so the caption must change too:
            // DrawGrap1b reads the type number back from this cell to decide what is stacked.
            if (current.EffectiveType[i + 1] > 100)
                g.SetCells(col, 2, DataTypeCaption(std::to_string(current.EffectiveType[i + 1])));
            for (int slot = 0; slot < dataRows; ++slot) {
                // A missing reading becomes an empty cell, which the chart skips, while a real 0
                // is written and drawn.
                double v = current.Values[i + 1][slot];
                g.SetCells(col, 6 + slot, v == NoValue ? std::string() : FloatToText(v));
            }
        }
    }
    int col = static_cast<int>(meters) + 1;
    for (int r = 0; r < CompareRows && col < g.ColCount(); ++r) {
        // The compare entries lie in blocks of CompareRows, one block per report type, the same
        // layout PeriodStart uses.
        const TDateCompEntry &entry = s.fDateComp[type * CompareRows + r];
        // A difference of 0 would compare the period with itself. Skipped entries do not advance
        // col, so the compare columns stay side by side.
        if (!entry.Enabled || entry.Diff == 0)
            continue;
        g.SetCells(col, 1, (entry.Diff > 0 ? "+" : "") + std::to_string(entry.Diff) + PeriodNames[type]);
        // The leading C marks a compare column for DrawGrap1b. A monthly entry with difference -1
        // gives the name "-1月" and the mark "CM-1".
        g.SetCells(col, 2, CompareNames[type] + std::to_string(entry.Diff));
        if (connection && connection->Connected()) {
            // Only row 0, the total of the stacked meters, is shown. It starts at 0, so hours or
            // days without readings show as zero here, not as blanks.
            TPeriodResult compare = LoadPeriodValues(*connection, s, request, r + 1);
            for (int slot = 0; slot < dataRows; ++slot)
                g.SetCells(col, 6 + slot, FloatToText(compare.Values[0][slot]));
        }
        ++col;
    }
    connection.reset();
    DrawGrap1b();
}

void TFormEMS::ApplyFonts() {
    static const int normal[3] = {8, 16, 24}, titles[3] = {14, 28, 42};
    // Settings outside 0 to 2 are pulled to the nearest size; index 1 gives 16 for text and 28 for
    // titles.
    const int f = std::clamp(fSettings.fiFont, 0, 2);
    fNice->FontSize = normal[f];
    fNice->TitleSize = titles[f];
}

// Draws from the grid alone: row 1 is the name, 2 the type, 3 the unit, 4 and 5 the limits, and
// values start at row 6. It also writes to the grid, replacing unit and limits of the bar columns
// where common ones apply.
void TFormEMS::DrawGrap1b() {
    const TEnergySettings &s = fSettings;
    TMOStringGrid &g = *DataGrid00;
    TEnergyChart &chart = *fNice;
    Panel2->setVisible(s.fControlMode == 0);
    // Showing or hiding Panel2 changes the room left for the chart, so the layout is redone at
    // once.
    ArrangeAligned(this);
    ApplyFonts();
    chart.Clear();
    chart.Shadows = true;
    chart.ColorMode = s.fColorMode;
    chart.Dark = s.fBackMode != 0;
    const int type = std::clamp(ReportType(), 0, 2);
    TCalendarTime day = DecodeDateTime(PickerDate());
    char title[32];
    if (type == rtDay)
        std::snprintf(title, sizeof title, "%4d/%d/%d", day.Year, day.Month, day.Day);
    else if (type == rtMonth)
        std::snprintf(title, sizeof title, "%4d/%d", day.Year, day.Month);
    else
        std::snprintf(title, sizeof title, "%4d", day.Year);
    chart.XTitle = title;
    if (s.fMeterL.empty() || g.RowCount() <= 6) {
        chart.XTitle.clear();
        chart.update();
        return;
    }

    // An hour window applies to daily reports only, and two hours below 1 mean none. Hours 8 and
    // 18 show 8 to 18; 20 and 6 show 20 to 23, as the window does not run past midnight. Without a
    // window the bound of 100 lies above the highest label, 31, and cuts nothing.
    bool window = type == rtDay && !(s.fiHour1 < 1 && s.fiHour2 < 1);
    double xMin = 0, xMax = 100;
    if (window) {
        xMin = std::max(0, s.fiHour1);
        xMax = s.fiHour2 <= s.fiHour1 || s.fiHour2 > 23 ? 23 : s.fiHour2;
    }
    const double firstLabel = Number(g.Cells(0, 6));
    chart.XMin = xMin;
    chart.XMax = xMax;
    for (int row = 6; row < g.RowCount(); ++row)
        chart.XValues.push_back(row - 6 + firstLabel);

    // The first meter's type decides the stack: columns of the same type become bars, other meters
    // become lines with an axis of their own.
    const int stackType = LeadingInt(g.Cells(1, 2));
    const bool stacking = IsStackingType(stackType);
    std::vector<int> barColumns, compareColumns;
    // Own axes are numbered from 2. A compare line adds no axis but still moves the counter on.
    int axisNumber = 2;
    for (int col = 1; col < g.ColCount(); ++col) {
        const std::string row2 = g.Cells(col, 2);
        TChartSeries series;
        series.Name = g.Cells(col, 1);
        if (stacking && !row2.empty() && LeadingInt(row2) == stackType && row2[0] != 'C') {
            series.Bar = true;
            barColumns.push_back(col);
        } else if (!row2.empty() && row2[0] == 'C') {
            series.Width = 3;
            compareColumns.push_back(col);
            ++axisNumber;
        } else if (row2.empty()) {
            continue;
        } else {
            series.Axis = axisNumber++;
            TChartAxis axis;
            axis.Number = series.Axis;
            axis.Max = Number(g.Cells(col, 4));
            axis.Min = Number(g.Cells(col, 5));
            // Contradicting limits are both dropped: a minimum of 5 with a blank maximum reads as
            // 5 over 0, and both become 0.
            if (axis.Min > axis.Max)
                axis.Min = axis.Max = 0;
            axis.Title = series.Name;
            if (!g.Cells(col, 3).empty())
                axis.Title += "    [" + g.Cells(col, 3) + "]";
            chart.Axes.push_back(axis);
        }
        for (int row = 6; row < g.RowCount(); ++row) {
            const std::string cell = g.Cells(col, row);
            if (cell.empty())
                continue;
            double x = row - 6 + firstLabel;
            if (x < xMin || x > xMax)
                continue;
            series.Points.push_back({x, Number(cell)});
        }
        chart.Series.push_back(std::move(series));
    }

    // Caption, unit and limits in the settings belong to conversion fiConv. Under another
    // conversion they would mislabel the values, so they are left out and blanked in the grid.
    const bool sameConversion = cmbConv->ItemIndex() == s.fiConv;
    double yMax = 0;
    // A lone bar is column 1, because the stack type was taken from that very column; its own
    // name, unit and maximum serve the chart.
    if (barColumns.size() == 1) {
        chart.Title = g.Cells(1, 1);
        if (!g.Cells(1, 3).empty() && sameConversion)
            chart.Title += "    [" + g.Cells(1, 3) + "]";
        yMax = Number(g.Cells(1, 4));
        if (!sameConversion)
            for (int r = 3; r <= 5; ++r)
                g.SetCells(1, r, "");
    } else if (barColumns.size() > 1) {
        chart.Title = s.fstrCaption0;
        if (!s.fstrUnit0.empty() && sameConversion)
            chart.Title += "    [" + s.fstrUnit0 + "]";
        yMax = s.fMaxs[type];
        // The common unit and limits replace those of the single meters, so the clipboard text
        // shows them as well.
        for (int col : barColumns) {
            g.SetCells(col, 3, sameConversion ? s.fstrUnit0 : "");
            g.SetCells(col, 4, sameConversion ? FloatToText(yMax) : "");
            g.SetCells(col, 5, sameConversion ? "0" : "");
        }
    }
    if (!barColumns.empty() && !sameConversion)
        yMax = 0;
    // No usable maximum: the scale comes from the tallest stack or the largest compare value. Bars
    // of 3 and 4 beside a compare value of 9 give 9.
    if (yMax <= 0) {
        for (int row = 6; row < g.RowCount(); ++row) {
            double sum = 0;
            for (int col : barColumns)
                sum += Number(g.Cells(col, row));
            for (int col : compareColumns)
                sum = std::max(sum, Number(g.Cells(col, row)));
            yMax = std::max(yMax, sum);
        }
        // Keeps the scale from having no height when every value is 0.
        if (yMax == 0)
            yMax = 1;
    }
    chart.YMax = yMax;

    if (s.fbIntegrate) {
        TChartSeries total;
        total.Name = "積上";
        total.Width = 5;
        // The sum runs over rows before the hour window too; only the drawing is limited. With 2
        // per hour and a window from 8, the first point is 18, the sum of hours 0 to 8.
        double running = 0;
        for (int row = 6; row < g.RowCount(); ++row) {
            for (int col : barColumns)
                running += Number(g.Cells(col, row));
            double x = row - 6 + firstLabel;
            if (x >= xMin && x <= xMax)
                total.Points.push_back({x, running});
        }
        chart.Series.push_back(std::move(total));
    }
    chart.update();
}

void TFormEMS::Button3Click() {
    // SetPickerDate is muted, so the change handler has to be called by hand.
    SetPickerDate(StepPeriodDate(ReportType(), -1, PickerDate()));
    DateTimePicker1Change();
}

void TFormEMS::Button4Click() {
    SetPickerDate(StepPeriodDate(ReportType(), 1, PickerDate()));
    DateTimePicker1Change();
}

void TFormEMS::DateTimePicker1Change() {
    if (fbLoading)
        return;
    // A date chosen by hand ends timed refresh, since the next tick would jump back to today. The
    // timer's own change passes with fbinRefresh set and leaves the button down.
    if (!fbinRefresh)
        SpeedButton1->SetDown(false);
    LoadData();
}

void TFormEMS::cmbDayMonthYearChange() {
    if (!fbLoading)
        LoadData();
}

void TFormEMS::SpeedButton1Click() {
    if (SpeedButton1->GroupIndex() == 0) {
        DateTimePicker1Change();
        return;
    }
    // Zero stands for never refreshed, so the call below does not wait for the interval. If the
    // click left the button up, Timer1Timer returns at its first test.
    fdwLastRefresh = 0;
    Timer1Timer();
}

void TFormEMS::Timer1Timer() {
    if (!SpeedButton1->Down() || fSettings.fiRefresh < 1)
        return;
    const std::int64_t now = TickCount();
    // Ticks come each second but fiRefresh is in seconds of its own: with 60, a reload needs more
    // than 60000 ms since the last one.
    if (fdwLastRefresh != 0 && now - fdwLastRefresh <= fSettings.fiRefresh * 1000LL)
        return;
    fbinRefresh = true;
    TCalendarTime today = DecodeDateTime(Today());
    const int type = ReportType();
    // Moves to the start of the current period: on 17 May a monthly report gets 1 May, a yearly
    // one 1 January.
    SetPickerDate(EncodeDate(today.Year, type == rtYear ? 1 : today.Month, type == rtDay ? today.Day : 1));
    DateTimePicker1Change();
    fbinRefresh = false;
    // Taken after the load, so a slow database does not use up the waiting time.
    fdwLastRefresh = TickCount();
}

std::string TFormEMS::GridText() const {
    std::string text;
    for (int row = 0; row < DataGrid00->RowCount(); ++row) {
        std::vector<std::string> cells;
        for (int col = 0; col < DataGrid00->ColCount(); ++col)
            cells.push_back(DataGrid00->Cells(col, row));
        // Unused columns at the right are cut, so a row ends at its last filled cell; an empty row
        // leaves just a line break.
        while (!cells.empty() && cells.back().empty())
            cells.pop_back();
        for (size_t i = 0; i < cells.size(); ++i) {
            std::string cell = cells[i];
            // A line break or TAB inside a cell is quoted as a quote is, or the row would split.
            if (cell.find_first_of("\"\r\n\t") != std::string::npos) {
                // The cell 5" pipe becomes "5"" pipe".
                std::string quoted = "\"";
                for (char c : cell)
                    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
                cell = quoted + "\"";
            }
            text += (i ? "\t" : "") + cell;
        }
        text += "\r\n";
    }
    return text;
}

void TFormEMS::btnSaveDataClick() {
    Clipboard().SetAsText(GridText());
}

void TFormEMS::Button2Click() {
    TBitmap bitmap;
    bitmap.Assign(fNice->Picture());
    Clipboard().Assign(bitmap);
}

void TFormEMS::Button8Click() {
    TDialogMetaSel dialog(this);
    // The dialog works on a copy, so a cancelled edit leaves fSettings alone.
    TMeterSelection selection{fSettings.fMeterL, fSettings.fDateComp, fSettings.fbIntegrate, fSettings.fstrCaption0,
                              fSettings.fstrUnit0, fSettings.fMaxs};
    if (dialog.DoEdit(fClientSite, fbInWeb, fHttpServer, fWebFile, selection, fSettings)) {
        fSettings.fMeterL = selection.MeterL;
        fSettings.fDateComp = selection.DateComp;
        fSettings.fbIntegrate = selection.Integrate;
        fSettings.fstrCaption0 = selection.Caption0;
        fSettings.fstrUnit0 = selection.Unit0;
        fSettings.fMaxs = selection.Maxs;
        // The caption, unit and limits just accepted now belong to the conversion on screen, so
        // DrawGrap1b will use them.
        fSettings.fiConv = cmbConv->ItemIndex();
        LoadData();
    }
}

} // namespace Energy
