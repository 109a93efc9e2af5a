// The chart form: defaults, the page layout into the bitmap, and the subgroups added by the
// container or read from a CSV file.
#include "spc/controlchart/panel/ControlChart.h"
#include "spc/controlchart/panel/GuardedHandler.h"

#include "platform/system/MessageBox.h"
#include "platform/system/TextFile.h"
#include "platform/ui/ExtCtrls.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/widgets/Balloon.h"
#include "shared/services/widgets/Grids.h"
#include "spc/controlchart/calc/ControlLineHistory.h"

#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// Surrounding blanks are ignored, but the rest must be a number to its last character: " 12 "
// gives 12 and "12a" is refused. Blank text is refused without touching v; other refused text may
// already have changed it.
bool TryNumber(const std::string &text, double &v) {
    size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos)
        return false;
    std::string t = text.substr(b, e - b + 1);
    char *end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return *end == 0;
}

} // namespace

// Builds the widgets and connects their events; the chart's settings get their defaults in Init.
// ButtonPanel has to exist before CreateToolbar, which places its layout and buttons in it.
TControlChart::TControlChart(QWidget *owner) : TForm(owner) {
    setObjectName("ControlChart");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ButtonPanel = new TPanel(this, "ButtonPanel");
    // One row of 46 pixels when the control is wide enough, more rows when it is not.
    ButtonPanel->setMinimumHeight(46);
    layout->addWidget(ButtonPanel);
    CreateToolbar();
    tsplitter21 = new QSplitter(Qt::Vertical, this);
    PaintBox1 = new TPaintBox(tsplitter21, "PaintBox1");
    // The band of a drag zoom is drawn over the finished page on each paint, so moving it needs no
    // new layout of the bitmap.
    PaintBox1->OnPaint = [this](TCanvas &canvas) {
        PaintBox1Paint(canvas);
        DrawDragZoomBand(canvas);
    };
    PaintBox1->setMouseTracking(true);
    PaintBox1->OnMouseMove = [this](TShiftState shift, int X, int Y) {
        PaintBox1MouseMove((shift & ssLeft) != 0, X, Y);
    };
    PaintBox1->OnMouseDown = [this](TMouseButton, TShiftState shift, int X, int Y) {
        PaintBox1MouseDown((shift & ssLeft) != 0, X, Y);
    };
    PaintBox1->OnResize = [this] { ReSize(); }; // the splitter moved or the form changed size
    PaintBox1->OnMouseUp = [this](TMouseButton button, TShiftState, int X, int Y) {
        // A click on an event mark opens the event dialog, which reads the event tables.
        Guarded([&] { DatePos(X, Y); });
        if (button == mbRight && FPopupAttached)
            PopupMenu1.Popup(PaintBox1, X, Y);
    };
    PopupMenu1.Add("イベント入力", [this] { Guarded([this] { InputEventExecute(); }); }).Visible = false;
    PopupMenu1.Add("管理点非表示", [this] { Guarded([this] { PointVisibleClick(); }); });
    PopupMenu1.Add("マーカ色変更", [this] { Guarded([this] { PointColorClick(); }); });
    String1Grid1 = new TStringGrid(tsplitter21, "String1Grid1");
    String1Grid1->hide();
    // Grid events lead back to the chart, which draws the cells itself and takes a released mouse
    // button as input for DataNameSet.
    String1Grid1->OnDrawCell = [this](QObject *, int col, int row, TRect r, TGridDrawState) {
        String1Grid1DrawCell(col, row, r);
    };
    String1Grid1->OnMouseUp = [this](TMouseButton, TShiftState, int X, int Y) {
        Guarded([this, X, Y] { DataNameSet(X, Y); });
    };
    tsplitter21->addWidget(PaintBox1);
    tsplitter21->addWidget(String1Grid1);
    tsplitter21->setStretchFactor(0, 1);
    layout->addWidget(tsplitter21, 1);
    SpeedButton8 = new TSpeedButton(PaintBox1, "SpeedButton8", "▲");
    SpeedButton8->setFixedSize(16, 16);
    SpeedButton8->hide();
    SpeedButton8->OnClick = [this] { SpeedButton8Click(); };
    BalloonControl1 = new TBalloonControl(this);
    BalloonControl1->Control = PaintBox1;
    // The timers stay off until a setting or connection starts them, so no tick arrives while the
    // form is being built.
    for (TTimer *t : {&FTimer, &RefTimer, &DBSavePeriodTimer})
        t->SetEnabled(false);
    DBSavePeriodTimer.SetInterval(KLogPurgeInterval);
    FTimer.OnTimer = [this] { FOnTimer(); };
    DBSavePeriodTimer.OnTimer = [this] { DBSavePeriodTimerTimer(); };
    FTimer.SetInterval(5000);
    FRData.fill(KMissingFill);
    FKvTagIDs.fill(-1);
    FBitmap.SetSize(800, 600);
}

// Members are destroyed only after this body, so the timer, the live connection and the web link
// are stopped here while the fields their callbacks use still exist.
TControlChart::~TControlChart() {
    OnFirstSample = nullptr; // its container is going too
    FTimer.SetEnabled(false);
    if (FbConnectKv) {
        RemoveSubscription();
        CloseKorCoreApi();
    }
    WebDisconnect(FWebID); // its thread calls back into this chart
}

// Puts the chart back to its defaults, whatever it showed before. The live connection is ended
// first, before the fields it works with are cleared, and the drawing comes last, when the values
// derived from FScale and FSCType are consistent again.
void TControlChart::Init() {
    if (FbConnectKv)
        ConnectKorvane(false);
    FVerNo = KParamVersion;
    FChartData.Clear();
    FbDB.reset();
    FbDataChanged = false;
    m_rule1 = m_rule2 = 0;
    m_id1 = m_id2 = 0;
    m_Lot.clear();
    FxSoundrule_id = FxSoundDelay = FrsSoundrule_id = FrsSoundDelay = 0;
    FSound.reset();
    FEventData.Clear();
    FeCmtList.clear();
    FsubCmtList.clear();
    FEventPos = 0;
    FEventColorList.clear();
    FbToolbarVisible = true;
    FCSVConnect = FDBConnect = false;
    FCSVFileName.clear();
    FCSVForm = {};
    FDBP = {};
    FaccCnt = 0;
    FList1.clear();
    FList2.clear();
    FList3.clear();
    FbHData = false;
    FbDrowButtons = true;
    FDataName = {};
    FHpoint = {};
    FXrec.clear();
    FRrec.clear();
    FSrec.clear();
    FHGP = {};
    FbOutDataDiv = false;
    FHSS = {};
    FHFreeLine = {};
    mAlarmOutPut = {};
    mAlEvDB = {};
    FKvStati = {};
    FKvStatiVal.fill(KMissingFill);
    FDInterval = 5;
    FTimer.SetInterval(FDInterval * 1000);
    FSyncID = -1;
    FKvTagIDs.fill(-1);
    FRData.fill(KMissingFill);
    FTextData.fill({});
    FLotData.clear();
    FbConnectKv = false;
    FKvTags = {};
    Fsdtagidx = 0;
    Ftagtyp.clear();
    FReadtype = 0;
    FKvUID = 3;
    FKvPWD.clear();
    FDBStati = {};
    FCSVStati = {};
    FCutVal = {};
    FCalcType = 0;
    FCtrlLineType = 3;
    FMaxRow = 1;
    // These two have to agree: FVisibleGrap names the kind of second chart and FButtonNo the
    // toolbar view, paired here as SelectView would pair them.
    FVisibleGrap = KGrapR;
    FButtonNo = KButtonXbarR;
    FXVStyle = FRVStyle = FSVStyle = {};
    FXKikakuPen = FRKikakuPen = FSKikakuPen = {};
    FCStyle = {};
    FScale = {};
    FP = {};
    XScalDot = 70;
    YScalDot = 30;
    FBackColor = clWhite;
    FFormColor = FormColor = clBtnFace;
    FLotType = false;
    FLotCnt = 10;
    FXShift = 0;
    FAutoScale = false;
    FHistob = false;
    FbUseMinMax = FbOpenDiff = bRuleRDisp = false;
    FRuleParam = {};
    FbAlarmVisible = false;
    FXGrapDrow = FRSGrapDrow = true;
    FTCLRule.clear();
    FXLStyle = FRLStyle = TGrapLineStyles{clBlack, psSolid, 1, clBlack, 3};
    FXSTCStyle = FRSTCStyle = TGrapLineStyles{clBlue, psSolid, 1, clBlue, 3};
    FXSTStyle = FRSTStyle = TGrapLineStyles{clBlue, psDash, 1, clBlue, 3};
    for (int i = 1; i <= KFreeLineCount; ++i) {
        // All the free lines of the three charts start out alike; the index runs from 1.
        FXVStyle.KikakuArrayLStyle[i] = FRVStyle.KikakuArrayLStyle[i] = FSVStyle.KikakuArrayLStyle[i] = clBlue;
        FXKikakuPen[i] = FRKikakuPen[i] = FSKikakuPen[i] = TGrapLineStyles{clBlue, psDash, 1, clBlue, 3};
    }
    // Widths are in seconds. The two blank entries are free slots with width 0, which the toolbar
    // takes as the end of the list. The table is copied into FSCType from index 1, matching
    // FScale.PT.
    const TScaleType scales[KTimeScaleCount] = {
        {"10分", 600},     {"30分", 1800}, {"60分", 3600},   {"120分", 7200}, {"6時間", 21600},
        {"12時間", 43200}, {"1日", 86400}, {"10日", 864000}, {"", 0},         {"", 0}};
    for (int i = 1; i <= KTimeScaleCount; ++i)
        FSCType[i] = scales[i - 1];
    static const char *const ruleTexts[8] = {"１点が領域Ａを超えている",
                                             "９点が中心線に対して同じ側にある",
                                             "６点が増加、または減少している",
                                             "１４点が交互に増減している",
                                             "連続する３点中、２点が領域Ａまたはそれを超えた領域にある",
                                             "連続する５点中、４点が領域Ｂまたはそれを超えた領域にある",
                                             "連続する１５点が領域Ｃにある",
                                             "連続する８点が領域Ｃを超えた領域にある"};
    FRule = {};
    // Each rule slot is first marked "1" in Ena; the loop below then replaces the first eight with
    // numbered rules that have a text and a name.
    for (int n = 1; n <= KRuleCount; ++n)
        FRule[n].Ena = "1";
    for (int n = 1; n <= 8; ++n)
        FRule[n] = {n, "1", "FF", ruleTexts[n - 1], "Rule" + std::to_string(n)};
    // Read only now, because both the selected slot in FScale and the table FSCType have just been
    // replaced.
    FTimeWidth = FSCType[FScale.PT].STime;
    FMaxTime = Now();
    // The centre lines start at half the scale's height, until data gives others.
    FXGrapValHight = FScale.XS;
    FXGrapCenter = FScale.XS / 2;
    FRGrapValHight = FScale.RS;
    FRGrapCenter = FScale.RS / 2;
    FTimer.SetEnabled(false);
    RefTimer.SetEnabled(false);
    DBSavePeriodTimer.SetEnabled(false);
    DBSavePeriodTimer.SetInterval(KLogPurgeInterval);
    FStyle();
}

void TControlChart::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    ReSize();
}

// Sets only the working colour FormColor; the user's setting in FFormColor is not touched, which
// ChartClip relies on.
void TControlChart::SetFormColor(TColor color) {
    FormColor = color;
    ButtonPanel->SetColor(color);
    for (QWidget *w : std::initializer_list<QWidget *>{GroupBox1, GroupBox2, GroupBox3}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, ToQColor(color));
        w->setPalette(p);
        // A Qt widget does not paint its palette's window colour by itself; without this the new
        // colour would not show.
        w->setAutoFillBackground(true);
    }
    QPalette p = tsplitter21->palette();
    p.setColor(QPalette::Window, ToQColor(color));
    tsplitter21->setPalette(p);
    tsplitter21->setAutoFillBackground(true);
}

// Matches the bitmap to the paint box and lays the page out anew. The bitmap never gets smaller
// than 200 x 200, so the frame arithmetic keeps some room in a tiny window.
void TControlChart::ReSize() {
    SetFormColor(FFormColor);
    QSize s = PaintBox1->size();
    int w = std::max(s.width(), 200), h = std::max(s.height(), 200);
    if (FBitmap.Width() != w || FBitmap.Height() != h)
        FBitmap.SetSize(w, h);
    // The true size of the paint box is used here, not the raised one, so the button stays in the
    // visible corner: in a box 640 wide the 16-pixel button stands at x = 622.
    SpeedButton8->move(s.width() - SpeedButton8->width() - 2, s.height() - SpeedButton8->height() - 2);
    SPCsize();
}

// Takes over the line styles of the centre lines, shows or hides the toolbar and redraws. The two
// parts are guarded separately, so trouble in the first does not prevent the redraw, and no
// exception from either reaches the callers, many of which call this on their way out of an error.
void TControlChart::FStyle() {
    try {
        XPenCo = FXLStyle.cl;
        XPenSt = FXLStyle.st;
        XPenWi = FXLStyle.wi;
        RPenCo = FRLStyle.cl;
        RPenSt = FRLStyle.st;
        RPenWi = FRLStyle.wi;
        ButtonPanel->setVisible(FbToolbarVisible && FbDrowButtons);
    } catch (...) {
    }
    try {
        ReSize();
    } catch (...) {
    }
}

// Draws one empty chart frame with its name above it. The name is also a switch: only "X" and
// "Xbar" get the grey strip, 12 pixels high, along the bottom. The font is left plain at height
// -13 and the brush clear, so text drawn next has no background.
void TControlChart::SPCpaint(const TRect &r, const std::string &name) {
    TCanvas &c = FBitmap.Canvas();
    c.Brush = TBrush{FVisibleGrap == KGrapHisto ? FHGP.Bcl : FBackColor, bsSolid};
    c.FillRect(r);
    if (name == "X" || name == "Xbar") {
        c.Brush.Color = clMedGray;
        c.FillRect({r.Left, r.Bottom - 12, r.Right, r.Bottom});
    }
    c.Brush.Color = clBlack;
    c.FrameRect(r);
    c.Brush.Style = bsClear;
    c.Font.Color = clBlack;
    c.Font.Style = fsBold;
    c.Font.Height = -16;
    const int th = c.TextHeight("X");
    // The name starts two text heights above the frame, so the layout has to leave that much room
    // there.
    c.TextOut(th + FormLeft, r.Top - 2 * th, name);
    c.Font.Style = 0;
    c.Font.Height = -13;
}

// Lays out and draws the whole page into FBitmap, from the background to the title; the screen
// only copies that bitmap. The frames are stored in fields before the curves are drawn, since the
// drawing methods work from them.
void TControlChart::SPCsize() {
    DrowScaleSetSaveCheck();
    if (!FLotType && FScale.PT >= 1 && FScale.PT <= KTimeScaleCount) {
        // The width is read again from the span table at each layout, so on a time axis a change
        // of FScale.PT takes effect here even if the caller did not set FTimeWidth.
        FTimeWidth = FSCType[FScale.PT].STime;
        const double span = FTimeWidth / 86400.0;
        // The histogram's limits are kept as positions within the window, 0 at its start and 1 at
        // its end. With a width of 3600 s, a start position of 0.25 lies 2700 s before FMaxTime.
        FHistoStrTime = FMaxTime - span * (1 - FHistoStrPos);
        FHistoFinTime = FMaxTime - span * (1 - FHistoFinPos);
    }
    TCanvas &c = FBitmap.Canvas();
    c.Brush = TBrush{FormColor, bsSolid};
    c.FillRect({0, 0, FBitmap.Width(), FBitmap.Height()});
    const int W = FBitmap.Width(), H = FBitmap.Height();
    const bool hasData = FChartData.VisibleCount() > 0;
    const bool title = !FScale.Titol.empty();
    if (FVisibleGrap == KGrapS || FVisibleGrap == KGrapR) {
        const TChartFrames f = ChartFrames(W, H);
        FXRect = f.X;
        // The R and s charts are never shown together, so both take the same frame.
        FRRect = FSRect = f.Second;
        FHRect = f.Histogram;
        if (FXGrapDrow) {
            SPCpaint(FXRect, FMaxRow == 1 ? "X" : "Xbar");
            if (!FScale.Uni.empty())
                TextOutTategaki(FormLeft + 2, (FXRect.Top + FXRect.Bottom) / 2 + c.TextWidth(FScale.Uni) / 2, 1,
                                FScale.Uni);
        }
        if (FRSGrapDrow)
            SPCpaint(f.Second, FVisibleGrap == KGrapS ? "S" : FMaxRow == 1 ? "Rs" : "R");
        if (FHistob && FXGrapDrow) {
            SPCpaint(FHRect, "");
            c.Brush.Style = bsClear;
            c.Font.Style = fsBold;
            c.Font.Height = -15;
            c.TextOut(FHRect.Left, FHRect.Top - c.TextHeight("全") - 2, "全変動(σt)");
            c.Font.Style = 0;
            c.Font.Height = -13;
        }
        if (hasData) {
            SPCGlaf();
            if (FHistob && FXGrapDrow)
                HistoGrap();
        } else {
            // Without visible data the frames still get their scale lines, so the page does not
            // look broken off.
            if (FXGrapDrow)
                SPCScalLine(FXRect);
            if (FRSGrapDrow)
                SPCScalLine(f.Second);
        }
    } else {
        // Room at the right for the statistics list: its font grows from size 1 while its 17
        // lines fit the frame's height and two widths of its widest label stay under 70 % of W.
        const int top = title ? 80 : 60, bottom = H - 50;
        int labelWidth = 0;
        // Each size is measured before it is accepted, and labelWidth keeps the widest label of
        // the last size that fitted. If even size 1 does not fit, it stays 0 and the frame takes
        // nearly the full width.
        for (int size = 1; size <= 72; ++size) {
            c.Font.SetSize(size);
            int widest = 0;
            for (const char *label : HistoParam)
                widest = std::max(widest, c.TextWidth(label));
            if (!(17 * c.TextHeight("Ｈ") < bottom - top - 20 && 2 * widest < 0.7 * W))
                break;
            labelWidth = widest;
        }
        c.Font.Height = -13;
        // Two label widths and 10 pixels stay free at the right: W = 800 and a label width of 100
        // put the right edge at 590. It never goes below 100, so the frame keeps a width of at
        // least 20.
        FHRect = {80, top, std::max(100, W - 2 * labelWidth - 10), bottom};
        SPCpaint(FHRect, "Histogram");
        // The distribution needs at least two subgroups; with none or one only the empty frame is
        // shown.
        if (FChartData.Count() > 0 && FChartData.Count() != 1)
            SPCHGrap();
    }
    if (title) {
        c.Brush.Style = bsClear;
        c.Font.Style = fsBold;
        c.Font.Height = -15;
        c.Font.Color = clBlack;
        // The title stands above the frame that the chosen view shows at the top: the X frame by
        // default, otherwise that of the histogram or of the second chart alone. A negative
        // position is raised to 0 so the text is not cut off.
        int top = FXRect.Top - 50;
        if (FButtonNo == KButtonHistogram)
            top = FHRect.Top - 60;
        else if (FButtonNo == KButtonR && FVisibleGrap != KGrapS)
            top = FRRect.Top - 50;
        else if (FButtonNo == KButtonS && FVisibleGrap != KGrapR)
            top = FSRect.Top - 50;
        c.TextOut((W - c.TextWidth(FScale.Titol)) / 2, std::max(top, 0), FScale.Titol);
    }
    c.Font.Style = 0;
    c.Font.Height = -13;
    // The toolbar is matched to the chart as part of the layout, and then the paint box is asked
    // to show the new bitmap.
    ShowToolbarState();
    PaintBox1->Invalidate();
}

// Computes the frames from page size and settings alone and changes no field. Automatic layout
// uses fixed margins; otherwise the margins come from the GraphFrame settings.
TControlChart::TChartFrames TControlChart::ChartFrames(int W, int H) const {
    const int LH = FScale.LotItemHeight;
    const int VH = FScale.bXValueVisible ? FScale.XValueHeight + 20 : 0;
    const int T = FScale.Titol.empty() ? 0 : 20;
    const bool automatic = FScale.bGraphFrameSize;
    // For W = 800 the drawing width P is 650 and the right edge 710. A page of 150 pixels or less
    // still gets a width of 10.
    const int P = W <= 150 ? 10 : W - 150;
    int left = automatic ? 60 : FScale.GraphFrameLeft;
    int right = automatic ? 60 + P : W - FScale.GraphFrameRight;
    TChartFrames f;
    // The histogram beside the X chart takes 35 % of P: with P = 650 the right edge goes back by
    // 227 pixels, from 710 to 483.
    if (FHistob && FXGrapDrow)
        right -= static_cast<int>(0.35 * P);
    if (FXGrapDrow && FRSGrapDrow) {
        if (automatic) {
            // Two frames of equal height share what labels and margins leave. For H = 600, LH =
            // 20, no X values and no title, h is 198: the X frame covers 43 to 241 and the second
            // 324 to 522.
            const int h = (H - 2 * LH - 163 - VH - T) / 2;
            f.X = {left, 43 + T, right, 43 + T + h};
            const int top = 43 + T + h + LH + 60 + VH + 3;
            f.Second = {left, top, right, top + h};
        } else {
            // With fixed margins the X chart has to end in the upper half of the page, and the
            // second frame starts below it after room for the lot labels, the X values and its own
            // name.
            const int bottom = H / 2 - FScale.GraphFrameTop - FScale.GraphFrameBottom - 12 - LH - VH;
            f.X = {left, FScale.GraphFrameTop + 12, right, bottom};
            f.Second = {left, bottom + LH + 75 + VH, right, H - FScale.GraphFrameBottom - LH + 3};
        }
    } else {
        const int top = automatic ? 60 : FScale.GraphFrameTop;
        const int fixedBottom = H - FScale.GraphFrameBottom - LH - VH;
        // A single chart fills the page. Both frames are set whichever of the two is drawn, so the
        // unused one still holds a usable rectangle.
        f.X = {left, top, right, automatic ? H - 80 - VH : fixedBottom};
        f.Second = {left, top, right, automatic ? H - 80 : fixedBottom};
    }
    if (automatic)
        f.Histogram = {right + 90, f.X.Top, right + 90 + static_cast<int>(0.35 * P * 150 / 200), f.X.Bottom};
    else
        f.Histogram = {right + FScale.GraphFrameRight, f.X.Top, W - 90, f.X.Bottom};
    return f;
}

// The window is rebuilt before the flag is returned, so the answer matches the data just
// calculated.
bool TControlChart::CheckAlarmVisible() {
    RebuildWindow();
    return FbAlarmVisible;
}

bool TControlChart::ChangeAlarmVisible(bool visible) {
    FbAlarmVisible = visible;
    RebuildWindow();
    return FbAlarmVisible;
}

// Rows from a file or database are cut to the window again; a chart filled item by item has no
// such table, and its subgroups are only recalculated.
void TControlChart::RebuildWindow() {
    if (FbDB)
        XRangeChange();
    else
        SPCDataCalc();
}

void TControlChart::VisibleButtonList(bool visible) {
    FbDrowButtons = visible;
    // The toolbar shows only if both flags allow it, the same rule that FStyle applies.
    ButtonPanel->setVisible(FbToolbarVisible && visible);
}

// Only records the view and its caption. It neither checks the subgroup size nor redraws, as
// GraphNum does, so the caller has to bring the page up to date.
void TControlChart::SelectView(int Num) {
    FButtonNo = Num;
    FVisibleGrap = Num == KButtonXbarS || Num == KButtonS ? KGrapS : Num == KButtonHistogram ? KGrapHisto : KGrapR;
    GroupBox2->SetCaption(FVisibleGrap == KGrapS ? "s管理図" : "R管理図");
}

// Switches the view if the subgroup size permits it. A refused view gives a message and falls back
// to the other pair of charts, so the chart always ends in a view it can draw.
void TControlChart::GraphNum(int Num) {
    auto message = [](const char *text) { KvMessageBox(text, "Error", MB_OK | MB_ICONERROR); };
    auto reload = [&] {
        if (!FbDB)
            return;
        // FileLoad is given the right end of the axis: the frame's right edge on a lot axis, the
        // window's end on a time axis.
        FileLoad(FLotType ? FXRect.Right : FMaxTime);
        if (FbAlarmVisible)
            TCLXRule();
    };
    auto sChart = [&] {
        FVisibleGrap = KGrapS;
        GroupBox2->SetCaption("s管理図");
        FRGrapValHight = FScale.SS;
        FRGrapCenter = FScale.SS / 2;
    };
    auto rChart = [&] {
        FVisibleGrap = KGrapR;
        GroupBox2->SetCaption(FMaxRow == 1 ? "Rs管理図" : "R管理図");
        FRGrapValHight = FScale.RS;
        FRGrapCenter = FScale.RS / 2;
    };
    auto charts = [&](bool x, bool second) {
        FXGrapDrow = x;
        FRSGrapDrow = second;
    };
    // A standard deviation needs two values in a subgroup. A live connection is let through
    // regardless of FMaxRow.
    const bool sPossible = FMaxRow > 1 || FbConnectKv;
    // Has to be read before the switch changes the view, as it is compared with the new state at
    // the end.
    const bool xFromS = XLimitsFromS();
    switch (Num) {
    case KButtonXbarS:
    case KButtonS:
        if (sPossible) {
            charts(Num == KButtonXbarS, true);
            sChart();
            FButtonNo = Num;
            AutoScaleCheck();
            reload();
        } else {
            message("群内の数が２個以上必要です");
            charts(true, true);
            FVisibleGrap = KGrapR;
            FButtonNo = KButtonXbarR;
        }
        break;
    case KButtonXbarR:
    case KButtonR:
        // The R chart is offered for subgroups of up to 10 values; from 11 on the view goes to
        // Xbar-s.
        if (FMaxRow <= 10) {
            charts(Num == KButtonXbarR, true);
            rChart();
            FButtonNo = Num;
            reload();
            AutoScaleCheck();
        } else {
            message("群内の数が１１個以上あります");
            charts(true, true);
            FVisibleGrap = KGrapS;
            GroupBox2->SetCaption("s管理図");
            FButtonNo = KButtonXbarS;
        }
        break;
    case KButtonHistogram:
        charts(false, false);
        FVisibleGrap = KGrapHisto;
        FButtonNo = KButtonHistogram;
        break;
    case KButtonXbar:
        charts(true, false);
        FButtonNo = KButtonXbar;
        // The X chart alone does not choose a kind of second chart; the caption of GroupBox2 tells
        // which one was last in use, and that kind is kept.
        FVisibleGrap = GroupBox2->Caption() == "s管理図" ? KGrapS : KGrapR;
        break;
    default:
        break;
    }
    // The X limits of an X-bar/R chart differ from those of an X-bar/s chart.
    if (XLimitsFromS() != xFromS && FChartData.Count() > 0)
        SPCDataCalc();
    else
        FStyle();
}

// With Flg the time is the end of the window, without it the start: for a width of 3600 s, 09:00
// without Flg gives a window from 09:00 to 10:00.
void TControlChart::DateTimeSet(TDateTime dt, bool Flg) {
    FMaxTime = Flg ? dt : dt + FTimeWidth / 86400.0;
    // The rows in hand are those of the last query's window: a database is asked for the new one.
    if (FDBConnect) {
        LoadDB();
        return;
    }
    RebuildWindow();
    FStyle();
}

// Gives start and end of the window, separated by a comma; the start is not stored but derived
// from the end and the width.
std::string TControlChart::DateTimeGet() const {
    return DateTimeToText(FMaxTime - FTimeWidth / 86400.0) + "," + DateTimeToText(FMaxTime);
}

namespace {

// Accepts any number without a fraction, so "60", "60.0" and "6e1" all give 60, while "1.5" and
// blank text throw. The size is checked before the cast, because converting a double outside the
// range of int is undefined.
int WholeNumber(const std::string &text) {
    double v = 0;
    if (!TryNumber(text, v) || v != std::trunc(v) || std::fabs(v) > 2147483647.0)
        throw EConvertError("'" + text + "' is not a valid integer value");
    return static_cast<int>(v);
}

// A time span's caption in the largest unit that divides it.
std::string SpanName(int seconds) {
    const std::pair<int, const char *> units[] = {{604800, "週"}, {86400, "日"}, {3600, "時間"}, {60, "分"}};
    // The units go from large to small and the first that divides without rest wins: 86400 gives
    // "1日", 5400 gives "90分" and 90 falls through to "90秒".
    for (auto [size, name] : units)
        if (seconds % size == 0)
            return std::to_string(seconds / size) + name;
    return std::to_string(seconds) + "秒";
}

} // namespace

// The first field selects a span and the others are widths in seconds: "2,600,3600" makes slot 1
// "10分" and slot 2 "1時間" and selects slot 2. Slots without a field get width 0, which hides them
// from the toolbar.
void TControlChart::TimeScaleChange(const std::string &Scales) {
    std::vector<std::string> fields;
    SplitText(Scales, fields, ',');
    // If the split yields nothing, the text itself is taken as the selection, and a blank one then
    // throws in WholeNumber.
    if (fields.empty())
        fields.push_back(Scales);
    const int selected = WholeNumber(fields[0]);
    for (int i = 1; i <= KTimeScaleCount; ++i) {
        if (i < static_cast<int>(fields.size())) {
            const int seconds = WholeNumber(fields[static_cast<size_t>(i)]);
            FSCType[i] = {SpanName(seconds), seconds};
        } else {
            FSCType[i] = {"0秒", 0};
        }
    }
    // A selection of 0, a negative one or one beyond the fields given falls back to slot 1.
    FScale.PT = selected > 0 && selected < static_cast<int>(fields.size()) ? selected : 1;
    // The window keeps its end; the next rebuild or time set uses the new width.
    FTimeWidth = FSCType[FScale.PT].STime;
}
