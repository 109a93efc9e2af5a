// The p/np chart form: settings, period, loading, statistics, drawing into the bitmap, the
// button bar, the balloon, the alarm list and the outputs. Every load ends in SetData, every
// recomputation in Redraw; painting only copies the bitmap.
#include "spc/charts/pnp/PnPChartU.h"

#include "platform/system/AnsiText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bitmap.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/widgets/Balloon.h"
#include "shared/services/xml/Encoding.h"
#include "spc/charts/common/ChartDbDialogs.h"
#include "spc/charts/common/ChartPrint.h"
#include "spc/charts/common/ChartQuery.h"
#include "spc/charts/common/ChartWorkbook.h"
#include "spc/charts/common/GuardedHandler.h"
#include "spc/charts/pnp/PnPDialogs.h"
#include "spc/charts/pnp/PnPDocument.h"
#include "spc/charts/pnp/PnPPaint.h"
#include "spc/charts/pnp/PnPRules.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <filesystem>
#include <stdexcept>

namespace {

// Two rows of buttons: they start at 4 and 34 and are 26 high, so the second ends at 60 and leaves
// a margin of 4. Another row, or taller buttons, needs a larger value here.
constexpr int BarHeight = 64;
// The side of the square in the lower right corner that holds the ▼/▲ panel. ChartMouseMove takes
// the same square as the area that brings the panel up.
constexpr int CornerSize = 21;

// A field of the alarm CSV; one holding a separator, a quote or a line break is quoted.
std::string CsvField(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    // Quotes inside the text are doubled: a"b,c becomes "a""b,c".
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

// The box is created without a parent, and the form puts it into Panel1 right after. Mouse
// tracking is needed for the balloon: without it Qt reports moves only while a button is held
// down.
TPnPPaintBox::TPnPPaintBox(TPnPChartForm &form) : QWidget(nullptr), FForm(form) {
    setObjectName("PaintBox1");
    setMouseTracking(true);
}

void TPnPPaintBox::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(0, 0, FForm.Bitmap());
}

void TPnPPaintBox::mouseMoveEvent(QMouseEvent *event) {
    FForm.ChartMouseMove(int(event->position().x()), int(event->position().y()));
}

// The bitmap is as large as the box, so a new size needs a new drawing and not just another copy.
void TPnPPaintBox::resizeEvent(QResizeEvent *) {
    FForm.Redraw();
}

TPnPChartForm::TPnPChartForm(QWidget *owner) : TForm(owner) {
    setObjectName("PnPChartForm");
    SetCaption("p/np管理図");
    resize(800, 520);
    FPanel1 = new QWidget(this);
    FPanel1->setObjectName("Panel1");
    FPaintBox = new TPnPPaintBox(*this);
    FPaintBox->setParent(FPanel1);
    FBar = new TPanel(this, "Panel2");
    // The handlers take the form as an argument, so the table itself captures nothing. Row chooses
    // one of the two lines of the bar.
    struct TButtonDef {
        const char *Name, *Caption;
        std::function<void(TPnPChartForm &)> Handler;
        int Row, Width;
    };
    const TButtonDef buttons[] = {
        {"Button10", "<<", [](TPnPChartForm &f) { f.Move(TPnPMove::PageBack); }, 0, 40},
        {"Button11", "<", [](TPnPChartForm &f) { f.Move(TPnPMove::Back); }, 0, 40},
        {"Button12", ">", [](TPnPChartForm &f) { f.Move(TPnPMove::Forward); }, 0, 40},
        {"Button13", ">>", [](TPnPChartForm &f) { f.Move(TPnPMove::PageForward); }, 0, 40},
        {"NowSet", "現時点", [](TPnPChartForm &f) { f.NowSetClick(); }, 0, 70},
        {"TimeSet", "時刻指定", [](TPnPChartForm &f) { f.TimeSetClick(); }, 0, 80},
        {"Button6", "表示設定", [](TPnPChartForm &f) { f.LineParamSet(); }, 0, 80},
        {"Button1", "印刷", [](TPnPChartForm &f) { f.BitmapHardCopy(); }, 0, 60},
        {"Button2", "Excelに貼付け", [](TPnPChartForm &f) { f.CopyToExcel(); }, 0, 110},
        {"Button30", "拡大", [](TPnPChartForm &f) { f.ZoomIn(); }, 1, 50},
        {"Button31", "縮小", [](TPnPChartForm &f) { f.ZoomOut(); }, 1, 50},
        {"Button32", "リセット", [](TPnPChartForm &f) { f.ResetSpan(); }, 1, 70},
        {"Button36", "▲", [](TPnPChartForm &f) { f.ScrollUp(); }, 1, 30},
        {"Button37", "▼", [](TPnPChartForm &f) { f.ScrollDown(); }, 1, 30},
        {"Button38", "リセット", [](TPnPChartForm &f) { f.ResetMinimum(); }, 1, 70},
    };
    // The next free x of each row. Each button advances its own row by its width plus 4: Button10
    // sits at 4 and is 40 wide, so Button11 starts at 48.
    int x[2] = {4, 4};
    for (const TButtonDef &def : buttons) {
        auto *button = new TButton(FBar, def.Name, def.Caption);
        button->setGeometry(x[def.Row], 4 + def.Row * 30, def.Width, 26);
        x[def.Row] += def.Width + 4;
        // The table is gone once the constructor returns, so the button has to keep a copy of the
        // handler. A reference to def would dangle at the first click.
        auto handler = def.Handler;
        // Nothing above a button takes what its command raises (a file the paste cannot write).
        button->OnClick = [this, handler] { Guarded([&] { handler(*this); }); };
    }
    FPrint = Find<TButton>("Button1");
    FPaste = Find<TButton>("Button2");
    FAutoScale = new TSpeedButton(FBar, "SpeedButton1", "オートスケール");
    FAutoScale->setCheckable(true);
    // A group of its own together with AllowAllUp lets this button be released again by a second
    // click.
    FAutoScale->SetGroupIndex(10);
    FAutoScale->AllowAllUp = true;
    // x[1] is 328 after the six buttons of the second row. The items that follow are placed
    // relative to it, so they move along when that row gets wider.
    FAutoScale->setGeometry(x[1], 34, 100, 26);
    FAutoScale->OnClick = [this] { AutoScaleClick(FAutoScale->Down()); };
    auto *group = new TLabel(FBar, "GroupLabel", "画面切替");
    group->setGeometry(x[1] + 110, 38, 60, 20);
    FPButton = new TSpeedButton(FBar, "PButton", "ｐ");
    FNPButton = new TSpeedButton(FBar, "NPButton", "np");
    int gx = x[1] + 170;
    for (TSpeedButton *b : {FPButton, FNPButton}) {
        // Both buttons share one group, so pressing one releases the other.
        b->SetGroupIndex(1);
        b->setGeometry(gx, 34, 36, 26);
        gx += 40;
    }
    FPButton->OnClick = [this] { GraphChange(PnPGraphP); };
    FNPButton->OnClick = [this] { GraphChange(PnPGraphNP); };
    // A child of the paint box, so it floats over the chart and its position can be compared
    // directly with the mouse coordinates the box reports.
    FPanel3 = new TPanel(FPaintBox, "Panel3", "▼");
    FPanel3->resize(CornerSize, CornerSize);
    FPanel3->hide();
    FPanel3->OnClick = [this] { Panel3Click(); };
    FBalloon = new TBalloonControl(this);
    FBalloon->Control = FPaintBox;
    FBalloon->Duration = 0;
    FBalloon->Horizontal = blnLeft;
    FBalloon->Vertical = blnTop;
    FBalloon->Position = blnArrowTopLeft;
    FBalloon->AnimationType = baBlend;
    FBalloon->AnimationSpeed = 300;
    // Has to come last: Init sets the state of the speed buttons and ends in Redraw, which reaches
    // for the print and paste buttons, the bar and the paint box.
    Init();
}

TPnPChartForm::~TPnPChartForm() = default;

void TPnPChartForm::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    LayOut();
}

// The bar takes the bottom, and the chart gets what is left: a form 520 high has 456 for the
// chart, or all 520 with the bar hidden. Giving the paint box a new size also leads to a new
// drawing through its resizeEvent.
void TPnPChartForm::LayOut() {
    const int bar = Props.Buttons ? BarHeight : 0;
    FBar->setGeometry(0, height() - bar, width(), bar);
    FBar->setVisible(Props.Buttons);
    FPanel1->setGeometry(0, 0, width(), height() - bar);
    FPaintBox->setGeometry(0, 0, FPanel1->width(), FPanel1->height());
    FPanel3->move(FPaintBox->width() - CornerSize, FPaintBox->height() - CornerSize);
    FPanel3->SetCaption(Props.Buttons ? "▼" : "▲");
}

// View holds copies of the line flags of the chart on display. This must run again after a change
// of DrowGraph or of one of the flags, or the drawing goes on with the old ones.
void TPnPChartForm::ApplyShownChart() {
    const bool p = Props.DrowGraph == PnPGraphP;
    (p ? FPButton : FNPButton)->SetDown(true);
    View.CLShown = p ? Props.PCLFlg : Props.NPCLFlg;
    View.UCLShown = p ? Props.PUCLFlg : Props.NPUCLFlg;
    View.LCLShown = p ? Props.PLCLFlg : Props.NPLCLFlg;
}

void TPnPChartForm::Init() {
    // Whether the bar is visible outlives the reset, so the layout still fits afterwards and needs
    // no LayOut here.
    const bool buttons = Props.Buttons;
    Props = TProps();
    Props.Buttons = buttons;
    InitPnPRules(Rules);
    // To is set first, as From is counted back from it.
    To = Now();
    From = To - Props.dt;
    Offset = 0;
    FStore.Clear();
    Added = false;
    Stats = {};
    // The p chart opens on its remembered scale: 100 would be 10000 % of a p chart.
    View = TPnPView();
    View.Current = View.RememberedP;
    ApplyShownChart();
    FAutoScale->SetDown(false);
    FRuleError.clear();
    Redraw();
}

// Messages name the file by shown if it is given, otherwise by its path. The document is read into
// a local first, and the form is touched only once that has worked.
void TPnPChartForm::LoadParam(const std::string &path, const std::string &shown) {
    const std::string &name = shown.empty() ? path : shown;
    std::error_code ec;
    // A document that is not there or does not read leaves the chart as it was.
    if (!std::filesystem::is_regular_file(path, ec)) {
        ChartDataError(std::string(PnPFileMissingText) + "\r\n" + name);
        return;
    }
    TPnPDocument doc;
    try {
        doc = ReadPnPDocument(path);
    } catch (const EPnPDocument &e) {
        ChartDataError(std::string(PnPReadFailedText) + "\r\n" + name, e.what());
        return;
    }
    // Clears what the document does not carry: offset, points, statistics and the last script
    // error. The settings it resets are replaced by the next lines.
    Init();
    Props = doc.Props;
    Rules = doc.Rules;
    From = (To = Now()) - Props.dt;
    // The login is asked for only outside the web. Cancelling leaves a chart with default
    // settings, not the one that was there before, since Init has already run.
    if (Props.WebDBConnect && !InWeb) {
        TChartWebDBConnect dialog("警報メッセージ", this);
        if (!dialog.Execute(Props.DBDataSource, Props.DBName, Props.DBPW)) {
            Init();
            return;
        }
    }
    // Each chart has a scale of its own, and both are remembered, so that switching between p and
    // np finds the right one.
    View.RememberedP = {Props.PMaxVal, Props.PMinVal};
    View.RememberedNP = {double(Props.DefaultMaxVal), double(Props.DefaultMinVal)};
    View.Current = Props.DrowGraph == PnPGraphP ? View.RememberedP : View.RememberedNP;
    // Any value other than PnPGraphP counts as np and is stored as such, so later comparisons meet
    // just the two known values.
    if (Props.DrowGraph != PnPGraphP)
        Props.DrowGraph = PnPGraphNP;
    ApplyShownChart();
    FAutoScale->SetDown(Props.AutoScale);
    // The document may show or hide the bar, unlike Init, so the layout has to be done again.
    LayOut();
    // Shows the new settings at once, even if the loads below bring no samples.
    Redraw();
    // Both sources may be set. The database then comes second, and the samples it delivers replace
    // those of the CSV file.
    if (Props.CSVConnect)
        LoadCSV(Props.CSVFileName);
    if (Props.DBConnect)
        LoadDB();
}

void TPnPChartForm::SaveParam(const std::string &path) {
    WritePnPDocument({Props, Rules}, path);
}

void TPnPChartForm::SetData(const TPnPSamples &samples) {
    FGroups = MergePnPSamples(samples);
    // No groups means an empty chart: the points are cleared and drawn without computing anything.
    // Otherwise CalcStatistics does the drawing, so each path paints once.
    if (FGroups.empty()) {
        FStore.Clear();
        Redraw();
        return;
    }
    CalcStatistics();
}

void TPnPChartForm::CalcStatistics() {
    // The scale goes in as the current one and may come back changed, so it is stored in View
    // before anything is drawn.
    TPnPScale scale = View.Current;
    const bool rules = CalcPnPWindow(Props, FGroups, Offset, FStore, Stats, scale);
    View.Current = scale;
    // The rules run before Redraw, so that the drawing and the balloon find the rule numbers of
    // this computation.
    if (rules)
        RunRules();
    Redraw();
}

void TPnPChartForm::RunRules() {
    const bool p = Props.DrowGraph == PnPGraphP;
    // The script gets the points themselves and the average belonging to the chart on display, so
    // the alarms depend on whether p or np is shown.
    const TPnPRuleResult result = RunPnPRules(Props.TCLRule, {&FStore, p, p ? Stats.PAve : Stats.NPAve});
    // A failing script is reported once, not on every recomputation.
    if (result.Failed && result.Message != FRuleError)
        ChartError(result.Message);
    // A run that succeeds empties the memory, so the same failure is reported again if it returns
    // later.
    FRuleError = result.Failed ? result.Message : std::string();
}

void TPnPChartForm::Redraw() {
    FPrint->setVisible(Props.bCopy);
    FPaste->setVisible(Props.bCopy);
    FBar->SetColor(Props.FormColor);
    // A box that has not been laid out yet may have no extent, and a QImage of width or height 0
    // cannot be painted on. At least one pixel is kept.
    const int w = std::max(1, FPaintBox->width()), h = std::max(1, FPaintBox->height());
    if (FBitmap.size() != QSize(w, h))
        FBitmap = QImage(w, h, QImage::Format_RGB32);
    {
        // The inner block ends the canvas before the paint box is told to update, so nothing is
        // still painting on the bitmap when it is copied.
        TCanvas canvas(&FBitmap);
        // Tells an empty chart that has a source from one that was never given any: a CSV file, a
        // database, or samples passed to AddData.
        const bool data = Props.CSVConnect || Props.DBConnect || Added;
        const double step = PaintPnPChart(canvas, w, h, {Props, Rules, FStore, Stats, View, data});
        // Scrolling moves by this step. If the drawing yields none, the last usable one stays, so
        // the scroll buttons keep a step above zero.
        if (step > 0)
            GridStep = step;
    }
    FPaintBox->update();
}

void TPnPChartForm::ShowWebError(const std::string &text) {
    // The panel shows why instead of the chart for the rest of the control's life.
    if (auto *panel = qobject_cast<TPanel *>(FHostPanel)) {
        // With the form out of the way, the caption of the panel hosting it becomes visible.
        hide();
        panel->SetCaption(text);
    }
}

void TPnPChartForm::LoadCSV(const std::string &path) {
    // No value means the load gave nothing to show, and the chart stays as it is. An empty list is
    // different: it goes to SetData and clears the chart.
    if (std::optional<TPnPSamples> samples = Loader.LoadCSV(Props, path, From, To))
        SetData(*samples);
}

void TPnPChartForm::LoadDB() {
    std::string webError;
    std::optional<TPnPSamples> samples;
    if (InWeb) {
        // The location is asked for when the loader needs it, not now. Without a client site it is
        // an empty text.
        TPnPWebRoad road{[site = FClientSite] { return site ? site->Location() : std::string(); }, FWebServer};
        samples = Loader.LoadDB(Props, From, To, &road, webError);
    } else {
        samples = Loader.LoadDB(Props, From, To, nullptr, webError);
    }
    // Looked at before the samples, because an error replaces the whole chart and nothing may be
    // drawn after it.
    if (!webError.empty()) {
        ShowWebError(webError);
        return;
    }
    if (!samples)
        return;
    SetData(*samples);
}

// Without a source nothing happens, not even a repaint. A caller whose change must show on a chart
// fed by AddData has to call Redraw itself, as LineParamSet does.
void TPnPChartForm::Reload() {
    if (Props.CSVConnect)
        LoadCSV(Props.CSVFileName);
    if (Props.DBConnect)
        LoadDB();
}

int TPnPChartForm::AddData(const std::string &text) {
    Added = true;
    TPnPSamples working;
    // A full chart loses its first group to make room: with DrowDataCnt 25 and 25 groups, groups 1
    // to 24 are kept and the new sample makes 25 again. A negative count is taken as 0, since the
    // cast would otherwise turn it into a huge number.
    const size_t drop = FGroups.size() == size_t(std::max(Props.DrowDataCnt, 0)) && !FGroups.empty() ? 1 : 0;
    for (size_t i = drop; i < FGroups.size(); ++i)
        working.push_back({CutPnPAddedKey(FGroups[i].Key), FGroups[i].SampleCnt, FGroups[i].OutCnt});
    working.push_back(PnPAddedSample(text));
    SetData(working);
    // The answer is the rule that the last point broke, so the caller learns at once whether the
    // new sample raised an alarm; 0 means none, or no points.
    return FStore.Count() > 0 ? FStore.Get(FStore.Count() - 1).rule : 0;
}

void TPnPChartForm::ClearData() {
    // The groups must go along with the points. Left in place, they would come back with the next
    // AddData or change of chart.
    FGroups.clear();
    FStore.Clear();
    Redraw();
}

void TPnPChartForm::SetSQL(const std::string &text) {
    if (text.empty())
        return;
    // LoadDB is called directly, so the statement runs even if DBConnect is not set.
    Props.DBSQL = text + "---";
    LoadDB();
}

void TPnPChartForm::SamplingTimeSet(TDateTime toDate, double timeScale) {
    To = toDate;
    // TDateTime counts in days, so a timeScale of 0.5 covers the twelve hours before toDate.
    Props.dt = timeScale;
    From = To - Props.dt;
    Reload();
}

void TPnPChartForm::CSVDataCols(int key, int np, int n, bool flg) {
    Props.CSVKeyCol = key;
    Props.CSVDataCol = np;
    Props.CSVSample = n;
    Props.CSVSampleb = flg;
    // Without a CSV source the columns are just remembered for the next load.
    if (Props.CSVConnect)
        LoadCSV(Props.CSVFileName);
}

void TPnPChartForm::CSVFilterSet(bool flg, int col, const std::string &key) {
    Props.CSVFilterb = flg;
    Props.CSVFilterCol = col;
    Props.CSVFilter = key;
    if (Props.CSVConnect)
        LoadCSV(Props.CSVFileName);
}

void TPnPChartForm::BottomAxisScale(int count) {
    Props.DrowDataCnt = count;
    Reload();
}

// For num 1, the p chart, the limits come in percent and are stored as fractions: 2.5 becomes
// 0.025. For num 2 they are counts and stored as they are. Any other num changes no limit but
// still reloads.
void TPnPChartForm::ControlLinesSet(int num, bool at, double cl, double ucl, double lcl) {
    if (num == 1) {
        Props.PControlAuto = at;
        Props.PCLVal = cl / 100;
        Props.PUCLVal = ucl / 100;
        Props.PLCLVal = lcl / 100;
    } else if (num == 2) {
        Props.NPControlAuto = at;
        Props.NPCLVal = cl;
        Props.NPUCLVal = ucl;
        Props.NPLCLVal = lcl;
    }
    Reload();
}

void TPnPChartForm::LeftAxisScale(int max, int min) {
    PnPLeftAxisScale(Props, View, max, min);
    Redraw();
}

void TPnPChartForm::TitleName(const std::string &title) {
    Props.Titol = title;
    Redraw();
}

// Governs the corner panel, not the button bar. Switching off hides the panel at once; after
// switching on it appears with the next mouse move into the corner.
void TPnPChartForm::ButtonsVisible(bool flag) {
    CornerAllowed = flag;
    if (!flag)
        FPanel3->hide();
}

std::string TPnPChartForm::GetValueFromTo() const {
    // The start is worked out from To and dt again instead of being read from From.
    return FormatSlashDateTime(To - Props.dt) + "," + FormatSlashDateTime(To);
}

std::vector<TPnPAlarmEntry> TPnPChartForm::AlarmEntries() const {
    std::vector<TPnPAlarmEntry> entries;
    // Goes through the points in store order and stops after PnPRuleCount alarms, so the dialog
    // gets a limited list.
    for (int k = 0; k < FStore.Count() && entries.size() < size_t(PnPRuleCount); ++k) {
        const TPnPPoint &point = FStore.Get(k);
        if (point.rule <= 0)
            continue;
        std::string comment;
        // The first rule with this number supplies the comment. With no such rule the alarm is
        // still listed, with an empty comment.
        for (const TAlarmStruct &r : Rules)
            if (r.RuleNo == point.rule) {
                comment = r.RuleCmt;
                break;
            }
        entries.push_back({point.key, point.rule, comment});
    }
    return entries;
}

void TPnPChartForm::AlarmList() {
    TPnPRuleList list(this);
    list.Fill(AlarmEntries());
    list.ShowModal();
}

std::string TPnPChartForm::AlarmListText() const {
    std::string text = Props.DrowGraph == PnPGraphP ? "p管理図ルール\r\n" : "np管理図ルール\r\n";
    text += "発生Key,アラーム№,アラームコメント\r\n";
    // Runs backwards, so the last point comes first, and without the limit of AlarmEntries. The
    // comments differ too: all rules with the number are joined here.
    for (int k = FStore.Count() - 1; k >= 0; --k) {
        const TPnPPoint &point = FStore.Get(k);
        if (point.rule <= 0)
            continue;
        std::string comments;
        for (const TAlarmStruct &r : Rules)
            if (r.RuleNo == point.rule)
                comments += r.RuleCmt;
        text += CsvField(point.key) + "," + std::to_string(point.rule) + "," + CsvField(comments) + "\r\n";
    }
    return text;
}

void TPnPChartForm::AlarmListSave(const std::string &path) {
    try {
        // The conversion is finished before WriteFileBytes starts, so a text with characters the
        // ANSI code page cannot hold leaves the file untouched.
        WriteFileBytes(path, Utf8ToAnsiStrict(AlarmListText()));
    } catch (const EAnsiTextError &e) {
        throw std::runtime_error("Cannot create file \"" + path + "\": " + e.what());
    }
}

void TPnPChartForm::BitmapHardCopy() {
    PrintChartPage(FBitmap, "p/np管理図");
}

void TPnPChartForm::SaveToBitmap(const std::string &path) {
    std::string error;
    if (!WriteImageFile(FBitmap, "BMP", path, &error))
        throw std::runtime_error("cannot write the bitmap file " + path + ": " + error);
}

void TPnPChartForm::CopyToExcel() {
    TCellBlock cells{{"KeyCode", "n", "np"}};
    // Exports the points in the store, that is the window on display, and not all groups loaded. n
    // comes before np, as in the heading.
    for (int k = 0; k < FStore.Count(); ++k) {
        const TPnPPoint &point = FStore.Get(k);
        cells.push_back({point.key, point.n, point.np});
    }
    PasteChartIntoWorkbook(cells, FBitmap, 1, 5, 10, this);
}

void TPnPChartForm::CSVSet() {
    // The dialog works on copies, so cancelling leaves the settings and the chart untouched. The
    // other settings dialogs below follow the same pattern.
    TProps copy = Props;
    std::string file = Props.CSVFileName;
    TCSVVozoFeeder dialog(copy, file, this);
    if (!dialog.Execute())
        return;
    Props = copy;
    LoadCSV(file);
}

void TPnPChartForm::DBConnect() {
    TChartDBSet set{Props.DBDataSource, Props.DBName, Props.DBPW, Props.DBSQL, Props.WebDBConnect};
    const std::vector<TChartColumnRole> roles{{"Key", "Ｋｅｙ項目が選択されていません"},
                                              {"np", "np項目が選択されていません"},
                                              {"n", "n項目が選択されていません"},
                                              {"Where", ""}};
    // The roles are listed as Key, np, n, but the statement must select Key, n, np; hence the
    // indexes 0, 2, 1. Changing the order of the roles means changing them here as well.
    auto block = [](const TChartTableChoice &c) {
        return "select " + QuoteSqlIdentifier(c.Columns[0]) + ", " + QuoteSqlIdentifier(c.Columns[2]) + ", " +
               QuoteSqlIdentifier(c.Columns[1]) + "\r\nfrom " + QuoteSqlIdentifier(c.Table) + "\r\n" +
               ChartQueryTail(c.TimeColumn, c.Columns[3]);
    };
    TChartDBConnect dialog(set, roles, block, Loader.FRemotePort, this);
    dialog.EmptySQLText = "ＳＱＬが設定されていません";
    if (!dialog.Execute())
        return;
    Props.DBDataSource = set.DataSource;
    Props.DBName = set.Login;
    Props.DBPW = set.Password;
    Props.DBSQL = set.SQL;
    Props.WebDBConnect = set.WebUse;
    // The new database becomes the sole source, otherwise each Reload would still read the CSV
    // file first.
    Props.CSVConnect = false;
    Props.DBConnect = true;
    LoadDB();
}

void TPnPChartForm::ChartParamSet() {
    TProps copy = Props;
    TPnPChartSet dialog(copy, this);
    if (!dialog.Execute())
        return;
    Props = copy;
    PnPSetInitialScale(Props, View);
    Redraw();
}

void TPnPChartForm::RuleSet() {
    TProps copy = Props;
    TPnPRuleTable rules = Rules;
    TPnPRuleSet dialog(copy, rules, this);
    if (!dialog.Execute())
        return;
    Props = copy;
    Rules = rules;
    // After an edit the script may fail with the very same message as before, and that has to be
    // reported again.
    FRuleError.clear();
    // The samples have not changed, so the rules run on the points and averages already computed.
    RunRules();
    Redraw();
}

void TPnPChartForm::LineParamSet() {
    TProps copy = Props;
    TPnPLineParam dialog(copy, this);
    if (!dialog.Execute())
        return;
    Props = copy;
    ApplyShownChart();
    Reload();
    // Reload draws only if a source delivers samples. This makes the new line settings visible in
    // the other cases too.
    Redraw();
}

void TPnPChartForm::TimeSetClick() {
    TDateTimeSet dialog(Props.dt, To, this);
    // The dialog writes the accepted values straight into Props.dt and To, and From has to follow
    // them.
    if (!dialog.Execute(Props.dt, To))
        return;
    From = To - Props.dt;
    Reload();
}

void TPnPChartForm::Move(TPnPMove move) {
    // The period stays the same; the offset shifts the window cut from the groups and takes effect
    // when the reload reaches CalcStatistics.
    Offset = MovePnPOffset(Offset, move, Props.DrowDataCnt);
    Reload();
}

void TPnPChartForm::NowSetClick() {
    To = Now();
    From = To - Props.dt;
    Offset = 0;
    Reload();
}

void TPnPChartForm::AutoScaleClick(bool down) {
    Props.AutoScale = down;
    FAutoScale->SetDown(down);
    // Switching on needs a new computation to fit the scale. Switching off keeps the scale as it
    // is, so there is nothing to redraw.
    if (down)
        Reload();
}

void TPnPChartForm::GraphChange(int graph) {
    if (!PnPGraphChange(Props, View, graph, Stats))
        ChartError(PnPSampleSizeVariesText);
    // Also runs after a refusal: the click has already pressed the button, and this brings both
    // buttons back in line with Props.DrowGraph.
    ApplyShownChart();
    // Statistics and alarms belong to the chart on display, so a switch computes them anew from
    // the groups. With nothing loaded a repaint is enough.
    if (FStore.Count() == 0 || FGroups.empty())
        Redraw();
    else
        CalcStatistics();
}

// The zoom and scroll functions get Props to change, AutoScale included, so the button has to be
// matched to it before the repaint.
void TPnPChartForm::AfterScaleChange() {
    FAutoScale->SetDown(Props.AutoScale);
    Redraw();
}

void TPnPChartForm::ZoomIn() {
    PnPZoomIn(Props, View);
    AfterScaleChange();
}

void TPnPChartForm::ZoomOut() {
    PnPZoomOut(Props, View);
    AfterScaleChange();
}

void TPnPChartForm::ResetSpan() {
    PnPResetSpan(Props, View);
    AfterScaleChange();
}

void TPnPChartForm::ScrollUp() {
    // The step is the one from the last drawing, so the chart moves by what is on display at the
    // current zoom.
    PnPScrollUp(Props, View, GridStep);
    AfterScaleChange();
}

void TPnPChartForm::ScrollDown() {
    PnPScrollDown(Props, View, GridStep);
    AfterScaleChange();
}

void TPnPChartForm::ResetMinimum() {
    PnPResetMinimum(Props, View);
    AfterScaleChange();
}

void TPnPChartForm::ChartMouseMove(int x, int y) {
    FPanel3->setVisible(CornerAllowed && x >= FPanel3->x() && y >= FPanel3->y());
    const bool p = Props.DrowGraph == PnPGraphP;
    for (int k = 0; k < FStore.Count(); ++k) {
        const TPnPPoint &point = FStore.Get(k);
        // x and y of a point are pixels of the paint box. Up to 3 pixels away counts as a hit: for
        // a point at 100, 103 hits and 104 does not. Points without samples are passed over, and
        // the first hit ends the search.
        if (point.n == 0 || std::abs(point.x - x) >= 4 || std::abs(point.y - y) >= 4)
            continue;
        const std::string value = p ? "P: " + PnPFigure(Props, point.p) + " " + PnPUnitText(Props.UnitType)
                                    : "NP: " + std::to_string(point.np);
        FBalloonTitle.clear();
        // Set back for each hit, as the balloon is reused and may still carry the alarm symbol of
        // the previous point.
        FBalloon->BalloonType = blnInfo;
        if (point.rule != 0) {
            FBalloon->BalloonType = blnError;
            for (const TAlarmStruct &r : Rules)
                if (r.RuleNo == point.rule) {
                    FBalloonTitle = r.RuleSubCmt;
                    break;
                }
        }
        FBalloonText = point.key + "\r\n" + value;
        FBalloon->Title = FBalloonTitle;
        FBalloon->Text = {point.key, value};
        FBalloon->ShowBalloon(x, y);
        return;
    }
    // Reached when no point is near: the remembered texts go together with the balloon.
    FBalloonTitle.clear();
    FBalloonText.clear();
    FBalloon->HideBalloon();
}

void TPnPChartForm::Panel3Click() {
    Props.Buttons = !Props.Buttons;
    // The new layout changes the height of the paint box, and its resizeEvent draws the chart, so
    // no Redraw is needed here.
    LayOut();
}
