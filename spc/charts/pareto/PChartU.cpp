// The Pareto chart form: settings, period, loading, drawing and the button bar. Every change
// of settings or period ends in Refresh, which reloads the current source.
#include "spc/charts/pareto/PChartU.h"

#include "platform/print/Printer.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "spc/charts/common/ChartButtonBar.h"
#include "spc/charts/common/ChartWorkbook.h"
#include "spc/charts/pareto/ParetoDbDialogs.h"
#include "spc/charts/pareto/ParetoDocument.h"
#include "spc/charts/pareto/ParetoStyleDialogs.h"
#include "spc/charts/pareto/ParetoTimeDialogs.h"
#include <filesystem>

#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {

// Height of the button bar at the bottom of the form; LayOut takes it off the view's height while
// the bar is on.
constexpr int BarHeight = 37;
constexpr int ToggleSize = 38;

} // namespace

TParetoView::TParetoView(TPChart1 &form) : QWidget(&form), FForm(form) {
    setObjectName("Chart1");
    // Without tracking, Qt sends move events just while a mouse button is held, and neither the
    // hints nor the corner toggle would follow the pointer.
    setMouseTracking(true);
}

void TParetoView::paintEvent(QPaintEvent *) {
    TCanvas canvas(this);
    // The painter returns the geometry it used; it is kept so that ChartMouseMove can turn pixels
    // into axis values.
    FGeometry = PaintParetoChart(canvas, {0, 0, width(), height()}, FForm.Plot(), FForm.Settings);
}

void TParetoView::mouseMoveEvent(QMouseEvent *event) {
    FForm.ChartMouseMove(int(event->position().x()), int(event->position().y()));
    if (!FForm.Hint().empty()) {
        // Qt breaks tooltip lines at a line feed, while the hint uses carriage returns.
        QString text = QString::fromStdString(FForm.Hint()).replace('\r', '\n');
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
    } else {
        QToolTip::hideText();
    }
}

void TParetoView::resizeEvent(QResizeEvent *) {
    // The geometry follows the size at once, so the pointer maps before the next paint.
    QImage scratch(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    // The drawing on the scratch image is thrown away; just the geometry is wanted.
    TCanvas canvas(&scratch);
    FGeometry = PaintParetoChart(canvas, {0, 0, width(), height()}, FForm.Plot(), FForm.Settings);
}

TPChart1::TPChart1(QWidget *owner) : TForm(owner) {
    setObjectName("PChart1");
    SetCaption("パレート図");
    resize(640, 480);
    FView = new TParetoView(*this);
    FPanel1 = new TPanel(this, "Panel1");
    struct TButtonDef {
        const char *Name, *Caption;
        void (TPChart1::*Handler)();
    };
    static constexpr TButtonDef Buttons[] = {
        {"Button1", "印刷", &TPChart1::HardCopy},       {"Button2", "Excelに貼付け", &TPChart1::BitmapCopy},
        {"Button3", "グラフ設定", &TPChart1::StyleSet}, {"Button4", "表示設定", &TPChart1::ColorStyleSet},
        {"Button5", "現時点", &TPChart1::NowTimeSet},   {"Button6", "スポット表示", &TPChart1::SamplingTime},
    };
    // The handler is a member function pointer copied into each button's lambda, so one table
    // gives the name, caption and action.
    for (const TButtonDef &def : Buttons)
        AddBarButton(FPanel1, def.Name, def.Caption, 100, [this, handler = def.Handler] { (this->*handler)(); });
    // The names must match the table above; Refresh uses these pointers to show or hide the
    // buttons.
    FPrint = Find<TButton>("Button1");
    FPaste = Find<TButton>("Button2");
    FGraphSet = Find<TButton>("Button3");
    // The toggle is a child of the view, not of the form, so its position is in view coordinates.
    FPanel2 = new TPanel(FView, "Panel2", "▼");
    FPanel2->resize(ToggleSize, ToggleSize);
    FPanel2->hide();
    FPanel2->OnClick = [this] { Panel2Click(); };
    // Must stay last: Init runs Refresh and LayOut, which use the view, both panels and the three
    // buttons found above.
    Init();
}

TPChart1::~TPChart1() = default;

void TPChart1::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    LayOut();
}

// Splits the form between view and bar. At 640 by 480 with the bar on, the view is 443 high, the
// bar starts at 443 and the toggle sits at (602, 405). With the bar off the view takes the full
// height.
void TPChart1::LayOut() {
    const int bar = Settings.Button ? BarHeight : 0;
    FPanel1->setGeometry(0, height() - bar, width(), bar);
    FPanel1->setVisible(Settings.Button);
    FView->setGeometry(0, 0, width(), height() - bar);
    CloseUpShownButtons(FPanel1, 104);
    // Uses the view's new size, so it has to follow the setGeometry call on the view.
    FPanel2->move(FView->width() - ToggleSize, FView->height() - ToggleSize);
}

// Back to default settings, an empty plot and a period ending now. LoadParam also uses it to drop
// the old chart before a new document is taken.
void TPChart1::Init() {
    Settings = DefaultParetoSettings();
    FPlot = TParetoPlot();
    EndTime = Now();
    StartTime = EndTime - Settings.OffSetTime;
    ApplyColors();
    Refresh();
}

// The form does not keep the loaded items, just the plot made from them, so a setting that changes
// the plot needs this reload. When nothing is loaded, the last plot stays and is painted again.
void TPChart1::Refresh() {
    FPrint->setVisible(Settings.ButtonSet);
    FPaste->setVisible(Settings.ButtonSet);
    FGraphSet->setVisible(Settings.GraphDlg);
    // Follows the visibility changes, because LayOut also arranges the buttons that are shown.
    LayOut();
    if (Settings.DBConnect && !Settings.SQL.empty())
        QueryDatabase();
    // With both sources switched on, the file is read last and its plot replaces the one from the
    // database. LoadCSV and LoadDB each switch the other source off.
    if (Settings.CSVConnect)
        ReadCSVFile(Settings.CSVName);
    FView->update();
}

void TPChart1::ApplyColors() {
    FPanel1->SetColor(Settings.FormColor);
    FPanel2->SetColor(Settings.FormColor);
    FView->update();
}

void TPChart1::DrawChart(const TParetoItems &items) {
    FPlot = BuildParetoPlot(items, Settings, StartTime, EndTime);
    // Kept apart from the plot because TitleName needs the total to build a new title without
    // loading again.
    Total = FPlot.Total;
    FView->update();
}

void TPChart1::AggregateAndDraw(const std::vector<std::pair<std::string, double>> &rows) {
    TParetoItems items;
    {
        // The wait cursor lasts to the end of this block, so it covers the summing but not the
        // drawing.
        TWaitCursor wait;
        for (const auto &[code, value] : rows)
            AddParetoItem(items, code, value);
    }
    DrawChart(items);
}

// The end comes first here, the reverse of the period dialog's order.
void TPChart1::SetDateTime(TDateTime end, TDateTime start) {
    EndTime = end;
    StartTime = start;
    Refresh();
}

void TPChart1::NowTimeSet() {
    EndTime = Now();
    // OffSetTime is in days, as TDateTime counts them: 0.5 shows the last twelve hours.
    StartTime = EndTime - Settings.OffSetTime;
    Refresh();
}

std::string TPChart1::GetValueFromTo() const {
    return ParetoDateTimeText(StartTime) + "," + ParetoDateTimeText(EndTime);
}

void TPChart1::TitleName(const std::string &text) {
    Settings.Title = text;
    // The finished title also depends on the period and total, so it is rebuilt here; no reload is
    // needed.
    FPlot.Title = ParetoTitle(Settings, StartTime, EndTime, Total, ParetoNameSeparator);
    FView->update();
}

void TPChart1::UnitName(const std::string &text) {
    Settings.UnitName = text;
    // A repaint is enough, since the painter is handed Settings each time it draws.
    FView->update();
}

void TPChart1::LeftAxisScale(bool flag, int value) {
    Settings.MaxSet = flag;
    Settings.MaxVal = value;
    Refresh();
}

void TPChart1::BottomAxisCnt(int count) {
    Settings.GraphCnt = count;
    Refresh();
}

void TPChart1::CodeConvert(bool flag, const std::string &text) {
    Settings.CmtUsed = flag;
    // The code table must be in Settings before Refresh, which builds the new plot from it.
    ApplyCodeConvert(Settings.Codes, text);
    Refresh();
}

void TPChart1::ButtonsDrowLock(bool flag) {
    Settings.ButtonDrowLock = flag;
}

QImage TPChart1::RenderChart(QSize size) const {
    // An invalid size, such as a default QSize, means the view's present size.
    if (!size.isValid())
        size = FView->size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    PaintParetoChart(canvas, {0, 0, size.width(), size.height()}, FPlot, Settings);
    return image;
}

void TPChart1::SaveToBitmap(const std::string &path) {
    // Works on a copy, so the white background goes into the file and the form keeps its own
    // colour.
    TFormat1 white = Settings;
    white.FormColor = clWhite;
    TBitmap bitmap(FView->width(), FView->height());
    PaintParetoChart(bitmap.Canvas(), {0, 0, bitmap.Width(), bitmap.Height()}, FPlot, white);
    bitmap.SaveToFile(path);
}

void TPChart1::HardCopy() {
    TPrinter &printer = Printer();
    TDevMode mode = printer.DevMode();
    mode.Orientation = DMORIENT_LANDSCAPE;
    // The flag marks the orientation field as set; a device mode's fields count just when their
    // flag is there.
    mode.Fields |= DM_ORIENTATION;
    printer.MergeDevMode(mode);
    printer.SetDevMode(mode);
    printer.BeginDoc("Chart1");
    // The chart is laid out in the page's shape at the window's width and drawn on the page
    // itself, so that it is not stretched and its texts stay text.
    const int pageWidth = std::max(1, printer.PageWidth() - 1), pageHeight = std::max(1, printer.PageHeight() - 1);
    const int width = std::max(1, FView->width());
    // A page of 3200 by 2200 usable pixels and a view 640 wide give a scale of 5: the chart is
    // laid out at 640 by 440 and enlarged evenly.
    const double scale = double(pageWidth) / width;
    QPainter *painter = printer.Canvas();
    painter->scale(scale, scale);
    TCanvas canvas(painter);
    PaintParetoChart(canvas, {0, 0, width, std::max(1, int(pageHeight / scale))}, FPlot, Settings);
    printer.EndDoc();
}

void TPChart1::BitmapCopy() {
    // No cell values are passed, just the picture at A1, moved down by 10 points.
    PasteChartIntoWorkbook({}, RenderChart(), 1, 1, 10, this);
}

void TPChart1::About() {
    KvMessageBox("KspcParetoControl\r\nVersion 4.6.0\r\nKorvane", "バージョン情報", MB_OK | MB_ICONINFORMATION);
}

// Queries at once without looking at DBConnect and leaves that flag alone; a later Refresh repeats
// the query just when the flag is set.
void TPChart1::SetSQL(const std::string &text) {
    Settings.SQL = text;
    QueryDatabase();
}

void TPChart1::LoadCSV(const std::string &path) {
    Settings.CSVName = path;
    Settings.CSVConnect = true;
    Settings.DBConnect = false;
    Refresh();
}

void TPChart1::QueryDatabase() {
    TParetoQuery query{Settings.DBDataSource, Settings.DBName, Settings.DBPass, Settings.SQL, StartTime, EndTime};
    std::string webError;
    std::optional<TParetoItems> items;
    if (InWeb) {
        // The page's location is looked up when the loader calls the function, not here; with no
        // client site it is an empty text.
        TParetoWebRoad road{[site = FClientSite] { return site ? site->Location() : std::string(); }, FWebServer};
        items = Loader.QueryDatabase(query, &road, webError);
    } else {
        items = Loader.QueryDatabase(query, nullptr, webError);
    }
    if (!webError.empty()) {
        // The panel shows why instead of the chart from now on.
        if (auto *panel = qobject_cast<TPanel *>(FHostPanel)) {
            hide();
            panel->SetCaption(webError);
        }
        return;
    }
    // No items means no new plot: the chart shown before stays.
    if (items)
        DrawChart(*items);
}

void TPChart1::ReadCSVFile(const std::string &path) {
    if (std::optional<TParetoItems> items = Loader.ReadCSVFile(path, StartTime, EndTime))
        DrawChart(*items);
}

void TPChart1::LoadDB() {
    // The dialog works on a copy of the connection settings, which are taken over after OK, so a
    // cancel changes neither the settings nor the source.
    TDBSet set{Settings.DBDataSource, Settings.DBName, Settings.DBPass, Settings.SQL, {}, {}, {}, Settings.DBWebUse};
    TPDBConnect dialog(set, Loader.FRemotePort, this);
    if (!dialog.Execute())
        return;
    Settings.DBDataSource = set.DBDataSource;
    Settings.DBName = set.DBName;
    Settings.DBPass = set.DBPass;
    Settings.SQL = set.SQL;
    Settings.DBWebUse = set.WebUse;
    Settings.CSVConnect = false;
    Settings.DBConnect = true;
    Refresh();
}

void TPChart1::StyleSet() {
    TPChartStyle2 dialog(Settings, this);
    if (dialog.Execute())
        Refresh();
}

void TPChart1::ColorStyleSet() {
    TPChartStyle dialog(Settings, this);
    if (!dialog.Execute())
        return;
    // Refresh does not colour the panels, so a colour change needs both calls.
    ApplyColors();
    Refresh();
}

void TPChart1::SamplingTime() {
    TPChartTime dialog(StartTime, EndTime, this);
    if (dialog.Execute(StartTime, EndTime))
        Refresh();
}

void TPChart1::StartTimeSet() {
    TStartTimeSet dialog(Settings.OffSetTime, this);
    if (!dialog.Execute(Settings.OffSetTime))
        return;
    // A new length applies from the present moment: the end moves to now and the start is counted
    // back from it.
    NowTimeSet();
}

void TPChart1::SaveParam(const std::string &path) {
    TFormat1 s = Settings;
    s.Ver_No = ParetoVersion;
    // With DBWebUse the data source, name and password are left out of the file; LoadParam asks
    // for them when the chart runs outside the web. Blanking the copy keeps the running chart
    // connected.
    if (s.DBWebUse)
        s.DBDataSource = s.DBName = s.DBPass = {};
    WriteParetoSettings(s, path);
}

// path is the file that is read; shown, when given, replaces it in the messages, for a document
// whose file name would tell the user nothing.
void TPChart1::LoadParam(const std::string &path, const std::string &shown) {
    const std::string &name = shown.empty() ? path : shown;
    // A document that is not there or does not read leaves the chart as it was.
    std::error_code ec;
    // The overload with an error code returns false instead of throwing, so an unreachable path
    // ends in the same message as a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        ChartDataError("指定したファイルは見つかりませんでした\r\n" + name);
        return;
    }
    TFormat1 doc;
    try {
        // Read into a separate record, so a failure here has not yet touched Settings or the plot.
        doc = ReadParetoSettings(path);
    } catch (const EParetoDocument &e) {
        ChartDataError("定義ファイルの読み込みに失敗しました\r\n" + name, e.what());
        return;
    }
    Init();
    if (doc.DBWebUse && !InWeb) {
        TDBWebUse dialog(this);
        if (!dialog.Execute(doc.DBDataSource, doc.DBName, doc.DBPass)) {
            // The old chart is already gone at this point: a cancel leaves an empty chart with
            // default settings, not the previous one.
            Init();
            return;
        }
    }
    // Documents with a version number below 340 get the standard button colour in place of their
    // stored one.
    if (doc.Ver_No < 340)
        doc.FormColor = clBtnFace;
    // Must come before the period is set, since the start is counted back by the document's own
    // OffSetTime.
    Settings = doc;
    EndTime = Now();
    StartTime = EndTime - Settings.OffSetTime;
    Refresh();
    ApplyColors();
}

// Called by the view for each pointer move, in view coordinates. It updates the corner toggle and
// leaves the text for the tooltip in FHint.
void TPChart1::ChartMouseMove(int x, int y) {
    const bool toggle = ParetoCornerToggle(Settings.ButtonDrowLock, x, y, FView->width(), FView->height());
    FPanel2->SetCaption(Settings.Button ? "▼" : "▲");
    FPanel2->setVisible(toggle);
    // Cleared first, so that an empty chart or a place without a hint makes the view hide its
    // tooltip.
    FHint.clear();
    if (FPlot.Bars.empty())
        return;
    const TParetoGeometry &g = FView->Geometry();
    FHint = ParetoHint(FPlot, Settings, g.XValue(x), g.YValue(y), 0);
}

// The bar changes just the layout, so nothing is reloaded; the toggle's arrow follows at the next
// pointer move.
void TPChart1::Panel2Click() {
    Settings.Button = !Settings.Button;
    LayOut();
}
