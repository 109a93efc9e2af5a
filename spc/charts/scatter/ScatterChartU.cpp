// The scatter chart form: statistics, axes, title, series and the button bar, painted over
// TCanvas; the loaders and the document operations; the hint and the outputs.
#include "spc/charts/scatter/ScatterChartU.h"

#include "platform/print/Printer.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/TextFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/widgets/Balloon.h"
#include "spc/charts/common/ChartButtonBar.h"
#include "spc/charts/common/ChartDbDialogs.h"
#include "spc/charts/common/ChartQuery.h"
#include "spc/charts/common/ChartWorkbook.h"
#include "spc/charts/scatter/ScatterDialogs.h"
#include "spc/charts/scatter/ScatterDocument.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

constexpr int BarHeight = 37;
constexpr int ToggleSize = 21;
constexpr const char *NoFile = "指定したファイルは見つかりませんでした";
constexpr const char *ReadFailed = "定義ファイルの読み込みに失敗しました";

// A step of 1, 2 or 5 times a power of ten giving about eight divisions.
double TickStep(double range) {
    // Written as a negation so that a range that is not a number also ends here and never reaches
    // the logarithm.
    if (!(range > 0))
        return 1;
    // A range of 40 gives raw 5 and power 1, so the step is 5 with eight divisions. A range of 100
    // gives raw 12.5 and power 10, so the step is 20 with five.
    const double raw = range / 8, power = std::pow(10.0, std::floor(std::log10(raw)));
    return raw <= power ? power : raw <= 2 * power ? 2 * power : raw <= 5 * power ? 5 * power : 10 * power;
}

TPenStyle Pen(int style) {
    // The style is a plain number in the settings; anything outside 0 to 4 is drawn solid instead
    // of being cast to a style that doesn't exist.
    return style >= 0 && style <= 4 ? static_cast<TPenStyle>(style) : psSolid;
}

// The axis range: fixed, or the data's with a tenth of its span on each side.
void AxisRange(bool fixed, double fixedMax, double fixedMin, double dataMax, double dataMin, double &min, double &max) {
    if (fixed) {
        min = fixedMin;
        max = fixedMax;
    } else {
        // Data from 10 to 20 gives an axis from 9 to 21. If the values are all equal, d is 0 and
        // both ends coincide, which the pixel conversion and the tick loops in Paint have to cope
        // with.
        const double d = dataMax - dataMin;
        min = dataMin - 0.1 * d;
        max = dataMax + 0.1 * d;
    }
}

} // namespace

std::string ScatterAxisLabel(double value, bool fixed, int decimals) {
    // With a fixed number of decimals the text is used as ScatterFixed gives it, without the
    // trimming and grouping below.
    if (fixed)
        return ScatterFixed(value, decimals);
    // The sign is left off until the end so that it can't be counted as a digit when the commas go
    // in.
    std::string text = ScatterFixed(std::fabs(value), 3);
    // 1234.5 becomes 1234.500, then 1234.5, and last 1,234.5. The point stops the trimming, so
    // 100.000 loses its decimals but not the zeros of the hundred.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    // Without a point find returns npos, and min turns that into the text's length, so the commas
    // are counted back from the end of the whole part in both cases.
    const size_t point = std::min(text.find('.'), text.size());
    for (int at = int(point) - 3; at > 0; at -= 3)
        text.insert(size_t(at), ",");
    // A small negative value such as -0.0001 has been cut to 0 and must not be shown as -0.
    return (value < 0 && text != "0" ? "-" : "") + text;
}

int TScatterAxes::XPixel(double x) const {
    // An axis without extent is divided by 1 instead of 0, so a value equal to XMin lands on the
    // left edge.
    const double span = XMax - XMin;
    // The limit of 100 plot widths on each side keeps values far outside a fixed range from
    // overflowing the int. Lines to such points still leave the plot, where Paint's clipping cuts
    // them.
    return Plot.Left + int(std::lround(std::clamp((x - XMin) / (span != 0 ? span : 1), -100.0, 100.0) * Plot.Width()));
}

int TScatterAxes::YPixel(double y) const {
    const double span = YMax - YMin;
    // Pixels grow downwards, so the offset is taken from the bottom edge.
    return Plot.Bottom -
           int(std::lround(std::clamp((y - YMin) / (span != 0 ? span : 1), -100.0, 100.0) * Plot.Height()));
}

TScatterView::TScatterView(TScatterChartForm &form) : QWidget(&form), FForm(form) {
    setObjectName("Chart1");
    // Without tracking Qt sends move events only while a button is held down, and neither the hint
    // nor the corner toggle would react to plain movement.
    setMouseTracking(true);
}

void TScatterView::paintEvent(QPaintEvent *) {
    TCanvas canvas(this);
    // Paint returns the axes with the plot rectangle it really used. Keeping them here lets
    // ChartMouseMove compare the mouse with the markers as they are on screen.
    FForm.FAxes = FForm.Paint(canvas, width(), height());
}

void TScatterView::mouseMoveEvent(QMouseEvent *event) {
    FForm.ChartMouseMove(int(event->position().x()), int(event->position().y()));
}

TScatterChartForm::TScatterChartForm(QWidget *owner) : TForm(owner) {
    setObjectName("ScatterChartForm");
    SetCaption("散布図（単回帰）");
    // The form is not shown yet, so Qt holds the resize event back; LayOut needs the children,
    // which are created below.
    resize(640, 480);
    FView = new TScatterView(*this);
    FBar = new TPanel(this, "Panel1");
    struct TButtonDef {
        const char *Name, *Caption;
        void (TScatterChartForm::*Handler)();
    };
    static constexpr TButtonDef Buttons[] = {
        {"Button1", "日時指定", &TScatterChartForm::SamplingTime},
        {"Button2", "表示設定", &TScatterChartForm::GraphParamSet},
        {"Button3", "印刷", &TScatterChartForm::HardCopy},
        {"Button4", "Ｅｘｃｅｌに貼付け", &TScatterChartForm::BitmapCopy},
    };
    // The buttons have to exist before the three Find calls that follow, which look them up by the
    // names in the table.
    for (const TButtonDef &def : Buttons)
        AddBarButton(FBar, def.Name, def.Caption, 130, [this, handler = def.Handler] { (this->*handler)(); });
    FTimeButton = Find<TButton>("Button1");
    FPrint = Find<TButton>("Button3");
    FPaste = Find<TButton>("Button4");
    // The toggle is a child of the view and not of the bar, so it can be reached while the bar is
    // hidden.
    FPanel2 = new TPanel(FView, "Panel2", "▼");
    FPanel2->resize(ToggleSize, ToggleSize);
    FPanel2->hide();
    FPanel2->OnClick = [this] { Panel2Click(); };
    FBalloon = new TBalloonControl(this);
    FBalloon->Control = FView;
    // Init ends in Redraw and LayOut, which use the view, the bar, the buttons and the toggle, so
    // it has to come last.
    Init();
}

TScatterChartForm::~TScatterChartForm() = default;

void TScatterChartForm::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    LayOut();
}

void TScatterChartForm::LayOut() {
    // A hidden bar has height 0, which gives its strip to the chart.
    const int bar = Settings.Button ? BarHeight : 0;
    FBar->setGeometry(0, height() - bar, width(), bar);
    FBar->setVisible(Settings.Button);
    FView->setGeometry(0, 0, width(), height() - bar);
    CloseUpShownButtons(FBar, 134);
    FPanel2->move(FView->width() - ToggleSize, FView->height() - ToggleSize);
}

void TScatterChartForm::Init() {
    Settings = TFormat();
    Stats = TScatterStats();
    Points.clear();
    FLine.clear();
    EndTime = Now();
    // Times count in days, so the first window covers the last 30 days.
    StartTime = EndTime - 30;
    ButtonDrowLock = true;
    FTitleFontSize = Settings.TitleSize;
    Redraw();
}

void TScatterChartForm::CalcAndPlot(const TScatterPoints &points) {
    // Redraw takes a correlation other than 0 as the sign that a regression line exists, so the
    // old figures are cleared before anything can fail.
    Stats.CorrelationR = Stats.Slope = Stats.Intercept = 0;
    Points.clear();
    FLine.clear();
    // Without points the axes of the previous plot are kept: the function returns before Redraw,
    // with only the bare title set.
    if (points.empty()) {
        FTitle = "    " + Settings.ChartTitle;
        FView->update();
        return;
    }
    // A single point is not drawn, but it still goes into the statistics below.
    if (points.size() >= 2)
        Points = points;
    // Statistics that cannot be formed (one point, all X or all Y equal) leave r at 0, and the
    // title then shows none rather than an earlier plot's.
    CalcScatterStats(points, Stats);
    Redraw();
}

// Works out whatever Paint needs beforehand from Settings and Stats: ranges, title, line ends and
// guides. A change to the settings therefore shows fully only after a call of this method.
void TScatterChartForm::Redraw() {
    const TFormat &s = Settings;
    AxisRange(s.bXVal, s.XMaxVal, s.XMinVal, Stats.XDataMax, Stats.XDataMin, FAxes.XMin, FAxes.XMax);
    AxisRange(s.bYVal, s.YMaxVal, s.YMinVal, Stats.YDataMax, Stats.YDataMin, FAxes.YMin, FAxes.YMax);
    FTitle = ScatterTitle(s, Stats);
    // The line is set here but never removed, so CalcAndPlot has to empty FLine first. It runs
    // from one end of the axis to the other and is recalculated whenever the range changes.
    if (Stats.CorrelationR != 0)
        FLine = {{"", FAxes.XMin, Stats.Slope * FAxes.XMin + Stats.Intercept},
                 {"", FAxes.XMax, Stats.Slope * FAxes.XMax + Stats.Intercept}};
    FTitleFontSize = s.TitleSize;
    // The position in this list links a guide with its points in FGuides; Paint repeats the same
    // order to find the pen. The first two stand upright at an X value, the last two lie flat at a
    // Y value.
    const TScatterGuide *guides[] = {&s.XLineHi, &s.XLineLo, &s.YLineHi, &s.YLineLo};
    for (int k = 0; k < 4; ++k) {
        const double v = guides[k]->Value;
        FGuides[k] = k < 2 ? std::vector<TWEBSD>{{"", v, FAxes.YMin}, {"", v, FAxes.YMax}}
                           : std::vector<TWEBSD>{{"", FAxes.XMin, v}, {"", FAxes.XMax, v}};
    }
    FBar->SetColor(s.FormColor);
    FPanel2->SetColor(s.FormColor);
    // Visibility is settled before LayOut, which then closes up the buttons that are left.
    FPrint->setVisible(s.bCopyButton);
    FPaste->setVisible(s.bCopyButton);
    FTimeButton->setVisible(s.DBConnect);
    LayOut();
    FView->update();
}

// Draws the chart for the screen, the bitmap and the printer alike. It takes the size from its
// arguments and changes no member, so printing can't disturb the axes kept for the mouse.
TScatterAxes TScatterChartForm::Paint(TCanvas &c, int width, int height) const {
    const TFormat &s = Settings;
    c.Brush.Color = s.FormColor;
    c.Brush.Style = bsSolid;
    c.FillRect({0, 0, width, height});
    c.SetBkMode(bkTransparent);
    c.Font.Name = "ＭＳ Ｐ明朝";
    c.Font.SetSize(std::max(1, FTitleFontSize));
    c.Font.Color = s.TitleColor;
    c.Font.Style = s.TitleStyle ? TFontStyles(fsBold) : 0;
    c.TextOut(8, 6, FTitle);
    const int titleHeight = c.TextHeight("Ag");
    c.Font.Height = -12;
    c.Font.Color = clBlack;
    c.Font.Style = 0;
    const int th = c.TextHeight("Ag");
    TScatterAxes a = FAxes;
    // The margins leave room for the title above, the Y labels and the upright Y title on the
    // left, and the X labels with the X title below.
    a.Plot = {80, 14 + titleHeight + th, width - 24, height - 2 * th - 16};
    // In a very small window the margins use up the whole area, and nothing beyond the title is
    // drawn.
    if (a.Plot.IsEmpty())
        return a;
    const TRect &p = a.Plot;
    c.Pen.Color = clBlack;
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Brush.Color = s.BackColor;
    c.Rectangle(p.Left, p.Top, p.Right + 1, p.Bottom + 1);

    // Axis labels and titles.
    c.Brush.Style = bsClear;
    const double xs = TickStep(a.XMax - a.XMin), ys = TickStep(a.YMax - a.YMin);
    // Ticks start at the first multiple of the step inside the axis: 9 to 21 has step 2 and ticks
    // 10, 12 up to 20. The small allowance keeps a last tick that repeated addition has pushed
    // just past the end; an axis without extent gets none.
    for (double v = std::ceil(a.XMin / xs) * xs; v <= a.XMax + xs * 1e-9 && a.XMax > a.XMin; v += xs) {
        // Adding up steps can miss zero by a tiny amount, which is labelled as a true 0.
        const std::string t = ScatterAxisLabel(std::fabs(v) < xs * 1e-9 ? 0 : v, s.bXDms, s.XDms);
        const int x = a.XPixel(v);
        c.MoveTo(x, p.Bottom);
        c.LineTo(x, p.Bottom + 4);
        c.TextOut(x - c.TextWidth(t) / 2, p.Bottom + 5, t);
    }
    for (double v = std::ceil(a.YMin / ys) * ys; v <= a.YMax + ys * 1e-9 && a.YMax > a.YMin; v += ys) {
        const std::string t = ScatterAxisLabel(std::fabs(v) < ys * 1e-9 ? 0 : v, s.bYDms, s.YDms);
        const int y = a.YPixel(v);
        c.MoveTo(p.Left - 4, y);
        c.LineTo(p.Left, y);
        c.TextOut(p.Left - 6 - c.TextWidth(t), y - th / 2, t);
    }
    c.TextOut(p.Left + (p.Width() - c.TextWidth(s.XTitle)) / 2, p.Bottom + th + 8, s.XTitle);
    // The orientation is in tenths of a degree, so the title runs upwards. Its start therefore
    // lies half a text length below the middle, and the angle is reset right after so that later
    // texts are level.
    c.Font.Orientation = 900;
    c.TextOut(6, p.Top + (p.Height() + c.TextWidth(s.YTitle)) / 2, s.YTitle);
    c.Font.Orientation = 0;

    // With a fixed range, points and lines may lie outside the axes; the clip cuts them at the
    // frame and must be removed before returning.
    c.SetClipRect({p.Left, p.Top, p.Right + 1, p.Bottom + 1});
    // Series 1, the regression line, and the guide lines with their pens.
    auto line = [&](const std::vector<TWEBSD> &pts, int color, int style, int width) {
        // FLine is empty when there is no regression, and then nothing is drawn.
        if (pts.size() < 2)
            return;
        c.Pen.Color = color;
        c.Pen.Style = Pen(style);
        c.Pen.Width = std::max(1, width);
        c.MoveTo(a.XPixel(pts[0].Value1), a.YPixel(pts[0].Value2));
        c.LineTo(a.XPixel(pts[1].Value1), a.YPixel(pts[1].Value2));
    };
    line(FLine, s.LineColor, 0, 2);
    const TScatterGuide *guides[] = {&s.XLineHi, &s.XLineLo, &s.YLineHi, &s.YLineLo};
    for (int k = 0; k < 4; ++k)
        if (guides[k]->Shown)
            line(FGuides[k], guides[k]->Color, guides[k]->Style, guides[k]->Width);
    // Series 0: rectangle markers with their labels.
    c.Pen.Style = psSolid;
    c.Pen.Width = 1;
    c.Pen.Color = s.MarkColor;
    c.Brush.Style = bsSolid;
    c.Brush.Color = s.MarkColor;
    // The markers come after the lines and so stay visible on top of them.
    for (const TWEBSD &pt : Points) {
        const int x = a.XPixel(pt.Value1), y = a.YPixel(pt.Value2);
        c.Rectangle(x - 3, y - 3, x + 4, y + 4);
    }
    // The labels have a loop of their own, so that no later marker covers the label of an earlier
    // point.
    if (s.bMarkLabel) {
        c.Brush.Style = bsClear;
        c.Font.Color = clBlack;
        for (const TWEBSD &pt : Points)
            c.TextOut(a.XPixel(pt.Value1) - c.TextWidth(pt.Text) / 2, a.YPixel(pt.Value2) - th - 5, pt.Text);
    }
    c.RemoveClip();
    return a;
}

QImage TScatterChartForm::RenderChart() const {
    // An image with a side of 0 would be a null image that can't be painted on, hence the least
    // size of 1 by 1.
    QImage image(std::max(1, FView->width()), std::max(1, FView->height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    Paint(canvas, image.width(), image.height());
    return image;
}

void TScatterChartForm::HardCopy() {
    TPrinter &printer = Printer();
    TDevMode mode = printer.DevMode();
    mode.Orientation = DMORIENT_LANDSCAPE;
    // A printer mode takes notice only of members flagged in Fields, so the orientation needs its
    // flag as well as its value.
    mode.Fields |= DM_ORIENTATION;
    printer.MergeDevMode(mode);
    printer.SetDevMode(mode);
    printer.BeginDoc("Chart1");
    // The chart is drawn on the page itself, so its texts stay text in the printout.
    QPainter *painter = printer.Canvas();
    // One factor serves both directions, so the chart keeps its shape: a 640 by 440 view on a 6401
    // by 3301 page allows 10 and 7.5, and 7.5 is taken.
    const double scale = std::min(double(printer.PageWidth() - 1) / std::max(1, FView->width()),
                                  double(printer.PageHeight() - 1) / std::max(1, FView->height()));
    painter->scale(scale, scale);
    TCanvas canvas(painter);
    Paint(canvas, FView->width(), FView->height());
    printer.EndDoc();
    Redraw();
}

void TScatterChartForm::BitmapCopy() {
    PasteChartIntoWorkbook({}, RenderChart(), 1, 1, 10, this);
}

void TScatterChartForm::SaveToBitmap(const std::string &path) {
    std::string error;
    if (!WriteImageFile(RenderChart(), "BMP", path, &error))
        throw std::runtime_error("cannot write the bitmap file " + path + ": " + error);
}

void TScatterChartForm::TitleName(const std::string &text) {
    Settings.ChartTitle = text;
    Redraw();
}
void TScatterChartForm::LeftAxisTitle(const std::string &text) {
    Settings.YTitle = text;
    Redraw();
}
void TScatterChartForm::BottomAxisTitle(const std::string &text) {
    Settings.XTitle = text;
    Redraw();
}
void TScatterChartForm::LeftAxisScale(bool flag, double max, double min) {
    // The flag chooses between the fixed range and the data's own; the two values are stored in
    // either case.
    Settings.bYVal = flag;
    Settings.YMaxVal = max;
    Settings.YMinVal = min;
    Redraw();
}
void TScatterChartForm::BottomAxisScale(bool flag, double max, double min) {
    Settings.bXVal = flag;
    Settings.XMaxVal = max;
    Settings.XMinVal = min;
    Redraw();
}
void TScatterChartForm::SetTitleSize(int size) {
    Settings.TitleSize = size;
    // This method asks for a repaint without a Redraw, so the size that Paint reads is set
    // directly.
    FTitleFontSize = size;
    FView->update();
}
void TScatterChartForm::LeftAxisDigit(int digits) {
    Settings.YDms = digits;
    Redraw();
}
void TScatterChartForm::BottomAxisDigit(int digits) {
    Settings.XDms = digits;
    Redraw();
}
void TScatterChartForm::LeftAxisDigitEnabled(bool on) {
    Settings.bYDms = on;
    Redraw();
}
void TScatterChartForm::BottomAxisDigitEnabled(bool on) {
    Settings.bXDms = on;
    Redraw();
}
void TScatterChartForm::SoukanDigit(int digits) {
    Settings.SokanPoint = digits;
    Redraw();
}

void TScatterChartForm::LoadCSV(const std::string &path) {
    std::error_code ec;
    std::string text;
    // With the error code the file check doesn't throw, and a bad path ends in the same message as
    // a missing or unreadable file.
    if (!std::filesystem::is_regular_file(path, ec) || !TryReadTextFile(path, text)) {
        ChartFileError(NoFile, path);
        return;
    }
    // CSV and database exclude each other as the source. The settings change before the text is
    // parsed, so they name this file even when the conversion throws.
    Settings.CSVConnect = true;
    Settings.DBConnect = false;
    Settings.CSVFileName = path;
    TScatterPoints points;
    try {
        points = ScatterCsvPoints(text);
    } catch (const EScatterConvert &e) {
        throw EScatterConvert(path + ": " + e.what()); // goes to the caller, naming the file
    }
    Stats.Count = int(points.size());
    // A file without points leaves the previous plot standing, whereas LoadDB hands an empty
    // result on to CalcAndPlot.
    if (!points.empty())
        CalcAndPlot(points);
}

void TScatterChartForm::LoadDB() {
    std::string webError;
    TScatterPoints points;
    if (InWeb) {
        // The page address is asked for only when the loader calls this function; with no client
        // site it is empty. The road is a local and serves this one call.
        TScatterWebRoad road{[site = FClientSite] { return site ? site->Location() : std::string(); },
                             WebServerAddress};
        points = Loader.LoadDB(Settings, StartTime, EndTime, &road, webError);
    } else {
        points = Loader.LoadDB(Settings, StartTime, EndTime, nullptr, webError);
    }
    if (!webError.empty()) {
        ReportProblem(webError);
        // If the host is a panel, the form gives way to the error text there. The cast yields null
        // for a missing or different host, and then the form stays visible.
        if (auto *panel = qobject_cast<TPanel *>(FHostPanel)) {
            hide();
            panel->SetCaption(webError);
        }
    }
    Stats.Count = int(points.size());
    CalcAndPlot(points);
}

void TScatterChartForm::SetDBConnect() {
    // The dialog works on this copy, so a cancel leaves the connection settings untouched.
    TChartDBSet set{Settings.DBDSN, Settings.DBUID, Settings.DBPWD, Settings.DBSQL, Settings.WebConnect};
    // The order fixes the indexes used in the query below: 0 key, 1 and 2 data, 3 condition. The
    // roles that carry a message are the two data columns.
    const std::vector<TChartColumnRole> roles{{"Key", ""},
                                              {"Data1", "Data1の項目が選択されていません"},
                                              {"Data2", "Data2の項目が選択されていません"},
                                              {"Where", ""}};
    auto block = [](const TChartTableChoice &c) {
        std::string select = "select ";
        // The key column is optional and, when chosen, comes first, ahead of the two data columns.
        if (!c.Columns[0].empty())
            select += QuoteSqlIdentifier(c.Columns[0]) + ", ";
        return select + QuoteSqlIdentifier(c.Columns[1]) + ", " + QuoteSqlIdentifier(c.Columns[2]) + "\r\nfrom " +
               QuoteSqlIdentifier(c.Table) + "\r\n" + ChartQueryTail(c.TimeColumn, c.Columns[3]);
    };
    TChartDBConnect dialog(set, roles, block, Loader.FRemotePort, this);
    UseScatterDialogFont(&dialog);
    if (!dialog.Execute())
        return;
    Settings.DBDSN = set.DataSource;
    Settings.DBUID = set.Login;
    Settings.DBPWD = set.Password;
    Settings.DBSQL = set.SQL;
    Settings.WebConnect = set.WebUse;
    Settings.CSVConnect = false;
    Settings.DBConnect = true;
    LoadDB();
    Redraw();
}

void TScatterChartForm::SetSQL(const std::string &text) {
    Settings.DBSQL = text;
    LoadDB();
}

void TScatterChartForm::NowTimeSet() {
    EndTime = Now();
    // Settings.Date is a number of days, so the window keeps its length and ends now.
    StartTime = EndTime - Settings.Date;
    if (Settings.DBConnect)
        LoadDB();
}

void TScatterChartForm::SamplingTimeSet(TDateTime from, TDateTime to) {
    StartTime = from;
    EndTime = to;
    if (Settings.DBConnect)
        LoadDB();
}

std::string TScatterChartForm::GetValueFromTo() const {
    return FormatSlashDateTime(StartTime) + "," + FormatSlashDateTime(EndTime);
}

void TScatterChartForm::SamplingTimeScale() {
    TDBTimeScale dialog(Settings.Date, this);
    if (!dialog.Execute(Settings.Date))
        return;
    // The end stays where it is and only the start moves to fit the new length; NowTimeSet is the
    // one that moves the end to the present.
    StartTime = EndTime - Settings.Date;
    if (Settings.DBConnect)
        LoadDB();
}

void TScatterChartForm::SamplingTime() {
    TDBSelsectTime dialog(StartTime, EndTime, this);
    if (dialog.Execute(StartTime, EndTime) && Settings.DBConnect)
        LoadDB();
}

void TScatterChartForm::SaveParam(const std::string &path) {
    WriteScatterDocument(Settings, path);
}

void TScatterChartForm::LoadParam(const std::string &path, const std::string &shown) {
    // The messages use the shown name where there is one, since the path read may differ from the
    // one the user knows.
    const std::string &name = shown.empty() ? path : shown;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        // A missing file is reported and the method goes on: the current settings stay, and their
        // data is loaded again up to now.
        ChartDataError(std::string(NoFile) + "\r\n" + name);
    } else {
        // A document that does not read leaves the chart as it was.
        TFormat doc;
        try {
            doc = ReadScatterDocument(path);
        } catch (const EScatterDocument &e) {
            ChartDataError(std::string(ReadFailed) + "\r\n" + name, e.what());
            return;
        }
        // The document has been read successfully by now, so the old chart can be cleared before
        // the login dialog appears.
        Init();
        if (doc.WebConnect && !InWeb) {
            TChartWebDBConnect dialog("エラーメッセージ", this);
            UseScatterDialogFont(&dialog);
            if (!dialog.Execute(doc.DBDSN, doc.DBUID, doc.DBPWD)) {
                // Cancelling the login leaves an initial chart; the document's settings are not
                // taken over.
                Init();
                return;
            }
        }
        Settings = doc;
    }
    LayOut();
    EndTime = Now();
    // This has to follow the change of Settings, because the length of the window comes from the
    // loaded document.
    StartTime = EndTime - Settings.Date;
    if (Settings.DBConnect)
        LoadDB();
    if (Settings.CSVConnect)
        LoadCSV(Settings.CSVFileName);
    // The loaders don't reach Redraw when there are no points, so this call makes sure that the
    // document's own settings are applied.
    Redraw();
}

void TScatterChartForm::GraphParamSet() {
    // The dialog edits a copy, and Settings changes only when it is confirmed. The data isn't
    // loaded again, just drawn anew.
    TFormat copy = Settings;
    TGraphParam dialog(copy, this);
    if (!dialog.Execute())
        return;
    Settings = copy;
    Redraw();
}

void TScatterChartForm::ChartParamSet() {
    TFormat copy = Settings;
    TChartParam dialog(copy, this);
    if (!dialog.Execute())
        return;
    Settings = copy;
    Redraw();
}

void TScatterChartForm::ChartMouseMove(int x, int y) {
    FHintText.clear();
    if (Settings.bMarkHint) {
        const TWEBSD *hit = nullptr;
        // The first point within 3 pixels of its centre wins, which matches the reach of the drawn
        // marker. Where markers overlap, the earlier one in the list is shown.
        for (const TWEBSD &pt : Points)
            if (std::abs(FAxes.XPixel(pt.Value1) - x) <= 3 && std::abs(FAxes.YPixel(pt.Value2) - y) <= 3) {
                hit = &pt;
                break;
            }
        if (!hit) {
            FBalloon->HideBalloon();
        } else {
            FBalloon->Text = {hit->Text, "X=" + FloatToText(hit->Value1), "Y=" + FloatToText(hit->Value2)};
            FHintText = hit->Text + "\r\nX=" + FloatToText(hit->Value1) + "\r\nY=" + FloatToText(hit->Value2);
            FBalloon->ShowBalloon(x, y);
        }
    }
    // The toggle appears only while the mouse is in the last 20 pixels at the lower right, and the
    // lock flag has to allow it.
    const bool corner = ButtonDrowLock && x > FView->width() - 20 && y > FView->height() - 20;
    // The arrow points down while the bar is shown and can be folded away, and up while it is
    // hidden.
    FPanel2->SetCaption(Settings.Button ? "▼" : "▲");
    FPanel2->setVisible(corner);
}

void TScatterChartForm::Panel2Click() {
    Settings.Button = !Settings.Button;
    LayOut();
}
