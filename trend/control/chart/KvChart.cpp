// Construction, defaults, the child controls and their layout, and the start-of-window presets
// of the trend chart.
#include "trend/control/chart/KvChart.h"

#include "platform/ui/Align.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/expr/ExpressionParser.h"
#include "shared/services/ui/UiLanguage.h"
#include "shared/services/widgets/Splitctl.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/chart/KvHistPreset.h"
#include "trend/control/chart/KvTime.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

namespace {

// The key-input box: zero-sized, it takes the chart's keys for the arrow-key cursor.
class TKeyEdit : public TEdit {
public:
    TKeyEdit(QWidget *parent, std::function<void(int &, TShiftState)> onKey)
        : TEdit(parent, "FEdit"), fOnKey(std::move(onKey)) {}

protected:
    // The key goes to the handler by reference before the edit box sees it. A handler that sets it
    // to 0 has used the key up, and the box then does nothing with it. Only Shift, Ctrl and Alt
    // are passed on as shift state.
    void keyPressEvent(QKeyEvent *event) override {
        int key = event->key();
        TShiftState shift = 0;
        if (event->modifiers() & Qt::ShiftModifier)
            shift |= ssShift;
        if (event->modifiers() & Qt::ControlModifier)
            shift |= ssCtrl;
        if (event->modifiers() & Qt::AltModifier)
            shift |= ssAlt;
        if (fOnKey)
            fOnKey(key, shift);
        if (key)
            TEdit::keyPressEvent(event);
    }

private:
    std::function<void(int &, TShiftState)> fOnKey;
};

} // namespace

// Twelve captions from the longest span to the shortest, each ended by a semicolon. Their order is
// the button order, so index 11, the default that Init sets, is the ten-minute button. Both
// languages must keep the same count and order.
const char *KvDefaultTBCaption(bool english) {
    return english ? "5 wks;2 wks;1 week;2 days;1 day;12 hrs;8 hrs;4 hrs;2 hrs;1 hr;30 min;10 min;"
                   : "５週間;２週間;１週間;２日;１日;12時間;８時間;４時間;２時間;１時間;３０分;１０分;";
}

// Returns a reference to one process-wide value, so a code stored through it is seen by every
// chart. It starts at 0.
int &KvEnteredReadPassword() {
    static int code = 0;
    return code;
}

// Only state is set up here. FGrid and the other child controls do not exist until the first
// resize event, so whatever Init calls has to cope with null controls. The parser must exist
// before DefineTagFunction, which registers its function on it.
TKvChart::TKvChart(QWidget *owner) : TPanel(owner, "KvChart") {
    SetBevelOuter(bvNone);
    fParser = std::make_unique<TExpressionParser>();
    DefineTagFunction();
    m_DateJump = Now();
    FXValueMAX64D = FXValueMAX64U = DtToMs(m_DateJump);
    FXValueRange64 = 60000;
    for (int n = 1; n <= KvPenCount; ++n)
        ReInitSeries(SeriesAttribute[n], n);
    SetTBCaption(KvDefaultTBCaption(IsUiEnglish()));
    FTBRange = KvDefaultTBRange;
    ParseTBRange();
    FTBVisible = KvDefaultTBVisible;
    ParseTBVisible();
    Init();
}

// The live connection is dropped first, while the hook and all of the chart's members still exist.
// The hooks are then emptied, so that nothing fired by a timer or child control during the rest of
// the teardown calls back into the host.
TKvChart::~TKvChart() {
    if (FHooks.DisconnectLive)
        FHooks.DisconnectLive(*this);
    FHooks = {};
    fRefreshTimer.reset();
    FTimer.reset();
}

void TKvChart::DefineTagFunction() {
    // "tag(i)": the i-th live value; a bad index or no value fails the formula, which then
    // yields no value.
    fParser->DefineFunctionOfObject(
        "tag",
        [this](PExpressionRec rec) {
            double arg = *rec->Args[0];
            // Written as a negated comparison so that NaN fails too. The bound keeps the later
            // conversion to int within range, since 2e9 is below 2147483647.
            if (!(std::fabs(arg) < 2e9))
                throw EConvertError("ERROR");
            // Fractions are cut toward zero: tag(2.9) reads value 2, and tag(-0.5) reads value 0.
            int i = static_cast<int>(std::trunc(arg));
            // The index has to be inside both the declared tag count and the array itself, as the
            // two are checked independently here.
            if (i < 0 || i >= fnTag || i >= static_cast<int>(frtVarN.size()))
                throw EConvertError("ERROR");
            double v = frtVarN[i];
            // NaN and anything above 1e200 count as no value. The test is one-sided, so large
            // negative numbers pass through.
            if (std::isnan(v) || v > 1e200)
                throw EConvertError("ERROR");
            rec->Res = v;
        },
        1, true);
}

void TKvChart::ReInitSeries(TKvSeriresAttibutes &sa, int ii) {
    sa.Reset(ii);
    sa.Data->SimpleCull = fbSimpleCull;
}

// Every interface language other than Japanese gets the English captions.
bool TKvChart::IsUiEnglish() const {
    return !IsJapaneseUi();
}

// Puts the chart back to its defaults. It runs from the constructor, before any control exists,
// and can run again on a built chart, which is why the parts that touch the grid and the legend
// test FGrid first.
void TKvChart::Init() {
    // An index into the range buttons, counted from 0. The window length below and the pressed
    // button in BuildButtons both follow from it.
    FTBDefault = 11;
    FbSourceFailed = false;
    FErrMsg.clear();
    ParseTBRange();
    for (int i = 0; i < KvRangeButtons; ++i)
        m_XRanges[i].seconds = m_BtRange[i];
    FbSeriesSwitch = false;
    FbAllVisible = true;
    for (int n = 1; n <= KvPenCount; ++n)
        ReInitSeries(SeriesAttribute[n], n);
    FbDirectSQL = false;
    FsDirectSQL.clear();
    FstrCaption.clear();
    FbController = true;
    FInvalidInterval = 0;
    FiRefresh = 0;
    fRefreshTimer.reset();
    FSepDraw = false;
    FDynamicCaption = false;
    fFontDynamicCaption.reset();
    FbDiffTime = false;
    fb500msec = false;
    fbZoom = false;
    fbEdit = false;
    fPanelMode = 0;
    m_DateJump = CurrentTime();
    if (FHooks.DisconnectLive)
        FHooks.DisconnectLive(*this);
    FDInterval = 1;
    FLegendWidth = 227;
    FGridWidth1 = 90;
    FGridWidth2 = 50;
    if (FGrid) {
        FGrid->SetDefaultColWidth(50);
        FGrid->SetColWidths(0, 15);
        FGrid->SetColWidths(1, 32);
        FGrid->SetCaptionWidth(FGridWidth1);
    }
    FLineCursorPos = 0;
    FLineCursorI64 = -1;
    FstrCaption.clear();
    FForeColor = clWhite;
    FLineColor = clBlack;
    FLineCursorColor = clRed;
    FLineCursorVisible = true;
    FSeriesIndex = 1;
    FMarginTop = 5;
    FMarginBottom = 10;
    FMarginLeft = 5;
    FMarginRight = 5;
    FXValueMAX64D = FXValueMAX64U = DtToMs(CurrentTime());
    // Button ranges are in seconds and the window is in milliseconds. The cast comes before the
    // product because five weeks, 3,024,000 s, gives 3,024,000,000 ms, which does not fit a 32-bit
    // int.
    FXValueRange64 = static_cast<std::int64_t>(m_BtRange[FTBDefault]) * 1000;
    FXNumFormat = "%f";
    FXTimeFormat1 = "YY/MM/DD";
    FXTimeFormat2 = "HH:NN:SS";
    FXDivNum = 5;
    FVAxisVisible = true;
    FVAxisDivNum = 5;
    FVAxisMAX = 100;
    FVAxisRange = 100;
    FSpColors = {clRed, clYellow, clYellow, clRed};
    FBkColors = {clWhite, clBlack};
    m_DataDirty = true;
    FbDegiBottom = false;
    fbDegiLeft = false;
    fbLineCurFix = false;
    fbMVA = fbMVAColor = fbMVASumm = false;
    fbPrint = false;
    FbViewDT = true;
    Fb3DBar = true;
    fHistDirect.clear();
    fiHist1 = fiHist2 = fiHist3 = fiHist4 = 0;
    FbFTP = false;
    FFTPHost = "192.168.0.10";
    FFTPUser.clear();
    FFTPPwd.clear();
    fbCSVLoad = fbCSVSave = true;
    fBBitmap = true;
    fbLineAttr = true;
    fbMelDL = false;
    fMELDLHost.clear();
    fMELDLTab.clear();
    fMELDLCols.clear();
    FbSelLine = FbSave = false;
    if (FGrid) {
        // Giving the legend an alignment here also makes SetDegiPanel below treat it as already
        // placed, so the width of 227 set above is kept and not replaced by the width for an
        // unplaced legend.
        SetAlign(FRight, alRight);
        FRight->resize(FLegendWidth, FRight->height());
        FRight2->hide();
        FRight3->hide();
    }
    fbCSVMsec = false;
    fiCSVTime = 0;
    FCSVPath = "%Y%M%D%H%N%S.csv";
    FCSVDir = "c:\\CSVS\\";
    FCSVWeb = "http://";
    FCSVSpan = 86400;
    FCSVColCount = 16;
    FbLeftAxis = false;
    FbDblY = false;
    FbButs = {true, true, true, true, true};
    fFontSize1 = fFontSize2 = 0;
    fbFixLeft = false;
    fbSimpleCull = false;
    fbInvIntv = false;
    fbFitLC = false;
    fbTitleFont = false;
    fFontTitle.reset();
    fbSepMasterFile = false;
    fVideoTitle.clear();
    fCameraName.clear();
    fiPrevSec = fiAfterSec = 1;
    if (FHooks.DisconnectDB)
        FHooks.DisconnectDB(*this);
    // These calls read the fields set above, so they come after all the assignments. On an unbuilt
    // chart SetDegiPanel and SetGridFontSize return at once.
    UpdateTimeButtons();
    UpdateDigitalGrid();
    SetDegiPanel();
    SetGridFontSize();
    RefreshControl();
}

// Turns a grid row into a pen number by counting visible pens only. With pens 1 and 3 visible, row
// 1 gives 1 and row 2 gives 3. The header row 0 and any row past the last visible pen, such as the
// all-pens row, give -1.
int TKvChart::RowToIndex(int row) const {
    int k = 0;
    for (int n = 1; n <= KvPenCount; ++n)
        if (SeriesAttribute[n].Visible && ++k == row)
            return n;
    return -1;
}

// Sizes the grid's rows and columns from the measured font, so it has to run again after a font
// change. A fFontSize2 of 0 keeps the size of the chart's own font.
void TKvChart::SetGridFontSize() {
    if (!FGrid)
        return;
    TFont font = FFont;
    font.Color = clBlack;
    if (fFontSize2 > 0)
        font.SetSize(fFontSize2);
    FGrid->SetFont(font);
    // A throwaway bitmap whose canvas serves only to measure text in the new font.
    TBitmap probe(8, 8);
    probe.Canvas().Font = font;
    int w = probe.Canvas().TextWidth("W");
    int h = probe.Canvas().TextHeight("Ag");
    // Multiplying before dividing keeps the integer result exact: a text height of 15 gives rows
    // of 25 and a header of 50, where 20 / 12 taken first would give a factor of 1.
    FGrid->SetDefaultRowHeight(h * 20 / 12);
    FGrid->SetRowHeights(0, h * 40 / 12);
    FGrid->SetDefaultColWidth(6 * w);
    FGrid->SetColWidths(0, static_cast<int>(1.5 * w));
    FGrid->SetColWidths(1, 3 * w);
    FGrid->SetCaptionWidth(FGridWidth1);
    // An open cell editor was placed for the old cell sizes, so it is closed.
    if (FGrid->EditorMode())
        FGrid->HideEditor();
    WidenSideLegend();
}

// Only ever widens, and only a legend standing at the right. A hidden legend has no alignment and
// is passed over. FLegendWidth is left alone, so the width the user chose is not overwritten.
void TKvChart::WidenSideLegend() {
    if (FRight && !FbDegiBottom && Align(FRight) == alRight && FRight->width() < SideLegendMinWidth())
        FRight->resize(SideLegendMinWidth(), FRight->height());
}

// The width the grid needs, capped at two thirds of the parent: in a parent 900 wide, a need of
// 700 becomes 600. With no parent, or one of no width, there is nothing to cap against and the
// need stands.
int TKvChart::SideLegendMinWidth() const {
    const int need = SideLegendNeed();
    // Long captions in a large font still leave the plot a third of the room.
    const int room = FRight && FRight->parentWidget() ? FRight->parentWidget()->width() * 2 / 3 : 0;
    return room > 0 ? std::min(need, room) : need;
}

int TKvChart::SideLegendNeed() const {
    if (!FGrid || !FRight)
        return 0;
    const int line = FGrid->GridLineWidth();
    int width = 2 * FGrid->frameWidth() + FGrid->verticalScrollBar()->sizeHint().width();
    // The bound includes FixedCols itself, so the first scrolling column is counted as well: with
    // three fixed columns, columns 0 to 3 add up. The scroll bar's width is reserved above whether
    // or not it is showing.
    for (int col = 0; col <= FGrid->FixedCols() && col < FGrid->ColCount(); ++col)
        width += FGrid->ColWidths(col) + line;
    // The panel's own frame around the grid.
    return width + FRight->width() - FRight->contentsRect().width();
}

// The strip appears when either of its buttons is wanted. The edit button is then only greyed out
// if unwanted, while the save button disappears. FEditBtn and FSaveBtn are used without a test, so
// BuildButtons must have run before this is called with FRight2 present.
void TKvChart::SetFRight2() {
    if (!FRight2)
        return;
    FRight2->setVisible(FbSelLine || FbSave);
    FEditBtn->setEnabled(FbSelLine);
    FSaveBtn->setVisible(FbSave);
    ArrangeAligned(FRight);
}

// Shows the legend at the bottom or the right, or takes it out of the layout. Hiding clears its
// alignment, which the next call reads as unplaced, so a legend that was hidden comes back with a
// preset size and hiding it twice does nothing more.
void TKvChart::SetDegiPanel() {
    if (!m_Split || !FRight)
        return;
    // The legend counts as unplaced while it has no alignment (hidden by an earlier call).
    const bool unplaced = Align(FRight) == alNone;
    if (FbViewDT) {
        if (FbDegiBottom) {
            SetAlign(FRight, alBottom);
            if (unplaced)
                FLegendWidth = 200;
            // FLegendWidth holds the legend's size across the splitter, so for a legend at the
            // bottom it is a height.
            FRight->resize(FRight->width(), FLegendWidth);
        } else {
            SetAlign(FRight, alRight);
            if (unplaced)
                FLegendWidth = 400;
            FRight->resize(std::max(FLegendWidth, SideLegendMinWidth()), FRight->height());
        }
        m_Split->SetResizingControl(FRight);
        m_Split->setVisible(true);
        FRight->setVisible(true);
    } else if (!unplaced) {
        m_Split->SetResizingControl(nullptr);
        SetAlign(m_Split, alNone);
        m_Split->hide();
        m_Split->setGeometry(0, 0, 50, 50);
        SetAlign(FRight, alNone);
        FRight->setGeometry(0, 0, 50, 50);
        FRight->hide();
    }
    // The side panels stay aligned to the top: the layout passes over hidden ones, and their
    // visibility is often set after this call.
    ArrangeAligned(FRight);
    ArrangeAligned(FPanelC);
}

// The first resize event builds the child controls. Later ones find FbInit set and only lay the
// panel out again and redraw.
void TKvChart::resizeEvent(QResizeEvent *event) {
    TPanel::resizeEvent(event);
    BuildControls();
    if (FGrid) {
        SetPanel1();
        RefreshControl();
    }
}

void TKvChart::BuildControls() {
    if (FbInit)
        return;
    // Set before any control is made, so that a call arriving during the build returns at once and
    // does not create a second set.
    FbInit = true;
    const bool en = IsUiEnglish();
    fStrList.clear();

    FEdit = new TKeyEdit(this, [this](int &key, TShiftState shift) {
        if (FHooks.KeyDown)
            FHooks.KeyDown(*this, key, shift);
    });
    FEdit->setGeometry(0, 0, 0, 0);
    FEdit->setFrame(false);
    // The chart's keyboard focus goes to the key box, so that the cursor keys reach OnKey.
    setFocusProxy(FEdit);

    FPanelB = new TPanelNEB2(this, "FPanelB");
    FPanelB->SetBevelOuter(bvNone);
    FPanelB->SetColor(FColor);
    FPanelB->resize(width(), 100);
    SetAlign(FPanelB, alBottom);
    FPanelC = new TPanelNEB2(this, "FPanelC");
    FPanelC->SetBevelOuter(bvNone);
    FPanelC->SetColor(FColor);
    SetAlign(FPanelC, alClient);

    FRight = new TPanelNEB(FPanelC, "FRight");
    FRight->SetColor(FColor);
    FRight->setAutoFillBackground(true);
    FRight->resize(FLegendWidth, 100);
    SetAlign(FRight, alRight);
    // Hidden but aligned to the right, so SetDegiPanel further down sees it as placed, keeps the
    // current FLegendWidth and makes it visible if FbViewDT is set.
    FRight->hide();
    FRight2 = new TPanelNEB(FRight, "FRight2");
    FRight2->resize(FLegendWidth, 26);
    SetAlign(FRight2, alTop);
    FRight2->hide();
    FRight3 = new TPanelNEB(FRight, "FRight3");
    FRight3->resize(FLegendWidth, 26);
    SetAlign(FRight3, alTop);
    FRight3->hide();

    FGrid = new TKvGrid(FRight, this);
    SetAlign(FGrid, alClient);
    FGrid->SetColCount(35);
    FGrid->SetFixedCols(3);
    FGrid->SetRowCount(16);
    FGrid->SetOptions((FGrid->Options() & ~(goRangeSelect | goEditing)) | goColSizing);
    FGrid->DefaultDrawing = false;
    FGrid->SetCells(1, 0, en ? "Line" : "線種");
    FGrid->SetCells(2, 0, en ? "Field" : "項目");
    SetGridFontSize();
    FGrid->OnDblClick = [this](QObject *) { GridDblClick(); };
    // Replaces the header height that SetGridFontSize has just worked out from the font. A later
    // SetGridFontSize call puts the font-based height back.
    FGrid->SetRowHeights(0, 40);
    FGridWidth1 = FGrid->ColWidths(2);
    FGridWidth2 = FGrid->ColWidths(3);
    FGridWidth3 = FGrid->DefaultColWidth();

    m_Split = new tsplitter2(FPanelC, "m_Split");
    m_Split->setCursor(Qt::SplitHCursor);
    m_Split->setFocusPolicy(Qt::NoFocus);
    m_Split->resize(4, 4);
    SetAlign(m_Split, alRight);
    m_Split->SetResizingControl(FRight);
    // Keeps the size reached by dragging, as a height or a width depending on where the legend
    // stands, so that the next SetDegiPanel restores it.
    m_Split->OnMouseUp = [this](TMouseButton, TShiftState, int, int) {
        FLegendWidth = FbDegiBottom ? FRight->height() : FRight->width();
    };

    FGrap = new TPanelNEB(FPanelC, "FGrap");
    SetAlign(FGrap, alClient);
    FGrap->fDoPaint = [this](TCanvas &canvas) { PaintGraph(&canvas); };
    FGrap->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) { PlotMouseDown(b, s, x, y); };
    FGrap->OnMouseMove = [this](TShiftState s, int x, int y) { PlotMouseMove(s, x, y); };
    FGrap->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) { PlotMouseUp(b, s, x, y); };

    FTimer = std::make_unique<TTimer>(this);
    // The timer is created stopped. Once something enables it, it calls the live hook every 100
    // ms.
    FTimer->SetEnabled(false);
    FTimer->SetInterval(100);
    FTimer->OnTimer = [this] {
        if (FHooks.LiveTick)
            FHooks.LiveTick(*this);
    };

    // The buttons must exist before the calls that follow, since SetFRight2 and SetPanel1 use them
    // without testing each one.
    BuildButtons();
    SetFRight2();
    FRight3->setVisible(FbFTP);
    SetDegiPanel();

    fbSepMasterFile = false;
    ArrangeAligned(this);
    ArrangeAligned(FPanelC);
    RefreshControl();
    // With FbDiffTime on, history is loaded in two passes, 1 and 2. Otherwise the single pass 0 is
    // enough.
    if (FbDiffTime) {
        LoadHistory(1);
        LoadHistory(2);
    } else {
        LoadHistory(0);
    }
    UpdateTimeButtons();
    SetPanel1();
    UpdateDigitalGrid();
    // The chart starts with the all-pens row, so that every pen shows in full colour.
    FGrid->FocusCell(FGrid->FixedCols(), FGrid->RowCount() - 1);
    RefreshControl();
}

void TKvChart::BuildButtons() {
    const bool en = IsUiEnglish();
    for (int i = 0; i < KvRangeButtons; ++i) {
        auto *b = new TSpeedButton(FPanelB, "fXRangeBtn" + std::to_string(i + 1), m_BTcaption[i]);
        b->resize(45, 33);
        b->SetGroupIndex(1);
        // Tags count from 1 while the arrays count from 0, so button i carries tag i + 1.
        SetButtonTag(b, i + 1);
        b->setVisible(m_BtVisible[i]);
        b->SetDown(i == FTBDefault);
        b->OnClick = [this, b] { RangeButtonClick(b); };
        m_XRanges[i].button = b;
        m_XRanges[i].seconds = m_BtRange[i];
    }
    // The default button's range goes in first and the preset window second, so a preset with its
    // own start and end wins over the button.
    if (FTBDefault >= 0 && FTBDefault < KvRangeButtons)
        FXValueRange64 = static_cast<std::int64_t>(m_BtRange[FTBDefault]) * 1000;
    ApplyPresetWindow();

    static const char *const Up = "▲", *const Down = "▼";
    // Four groups of three buttons. The tag is 100 * g + k and the array slot 3 * g + k: the
    // middle button of group 2 has tag 201 and slot 7. Even groups shift up and down, odd groups
    // expand and reduce, and the middle button resets.
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 3; ++k) {
            std::string caption;
            if (g % 2 == 0)
                caption = k == 0 ? Up : k == 2 ? Down : (en ? "Reset" : "リセット");
            else
                caption = k == 0   ? (en ? "Expand" : "拡大")
                          : k == 2 ? (en ? "Reduce" : "縮小")
                                   : (en ? "Reset" : "リセット");
            auto *b = new TRepeatBtn2(FPanelB, "fVBtn" + std::to_string(100 * g + k), caption);
            b->resize(50, 25);
            SetButtonTag(b, 100 * g + k);
            b->OnClick = [this, b] { ScaleButtonClick(ButtonTag(b)); };
            fVBtns[3 * g + k] = b;
        }

    static const char *const MoveCaptions[] = {"", "<<", "<", ">", ">>"};
    // Numbers 1 to 4 are the steps back and forward. MoveButtonClick also takes 5 from the Now
    // button and 0 from the Jump button, so these numbers must stay distinct.
    for (int k = 1; k <= 4; ++k) {
        auto *b = new TRepeatBtn2(FPanelB, "m_XMoveBtn" + std::to_string(k), MoveCaptions[k]);
        b->resize(49, 33);
        SetButtonTag(b, k);
        b->OnClick = [this, k] { MoveButtonClick(k); };
        m_XMoveBtn[k] = b;
    }

    // A child of the plot and not of the button panel, so it stays within reach when the panel is
    // hidden and can bring it back.
    FHideBtn = new TSpeedButton(FGrap, "FHideBtn", Up);
    FHideBtn->setAutoRaise(true);
    FHideBtn->resize(16, 16);
    FHideBtn->setToolTip("Toggle Control Window");
    FHideBtn->OnClick = [this] { ToggleController(); };

    FEditBtn = new TSpeedButton(FRight2, "FEditBtn", en ? "Edit" : "ライン選択");
    FEditBtn->setGeometry(0, 0, 90, 24);
    // The hook is looked up at the click and not when the button is made, so the host may set or
    // clear it at any time. The other hook buttons work the same way.
    FEditBtn->OnClick = [this] {
        if (FHooks.EditPens)
            FHooks.EditPens(*this);
    };
    FSaveBtn = new TSpeedButton(FRight2, "FSaveBtn", en ? "Save" : "設定保存");
    FSaveBtn->setGeometry(94, 0, 90, 24);
    FSaveBtn->OnClick = [this] {
        if (FHooks.SaveDefinition)
            FHooks.SaveDefinition(*this);
    };
    FMelDLBtn = new TSpeedButton(FRight3, "FMelDLBtn", "FTP");
    FMelDLBtn->setGeometry(0, 0, 90, 24);
    FMelDLBtn->OnClick = [this] {
        if (FHooks.OpenLogger)
            FHooks.OpenLogger(*this);
    };

    fXNowBtn = new TSpeedButton(FPanelB, "fXNowBtn", en ? "Now" : "現時点");
    SetButtonTag(fXNowBtn, 5);
    fXNowBtn->AllowAllUp = true;
    fXNowBtn->OnClick = [this] { MoveButtonClick(5); };
    fXSetBtn = new TSpeedButton(FPanelB, "fXSetBtn", en ? "Jump" : "日時指定");
    SetButtonTag(fXSetBtn, 0);
    fXSetBtn->OnClick = [this] { MoveButtonClick(0); };
    fXNowBtn->resize(105, m_XMoveBtn[4]->height());
    fXSetBtn->resize(105, m_XMoveBtn[4]->height());

    // The buttons start hidden. The tag tells the host's FileCommand what to do: 0 loads a CSV, 1
    // saves one and 2 copies the picture to the clipboard.
    auto fileButton = [this](const char *name, const char *caption, const char *hint, int tag) {
        auto *b = new TSpeedButton(FPanelB, name, caption);
        b->setToolTip(QString::fromUtf8(hint));
        SetButtonTag(b, tag);
        b->hide();
        b->OnClick = [this, tag] {
            if (FHooks.FileCommand)
                FHooks.FileCommand(*this, tag);
        };
        return b;
    };
    fLoadCsv = fileButton("fLoadCsv", "CSV↓", "CSV読み込み", 0);
    fSaveCSV = fileButton("fSaveCSV", "CSV↑", "CSV保存", 1);
    fCopyBMP = fileButton("fCopyBMP", "⧉", "クリップボードへ", 2);

    static const char *const DiffCaptions[] = {"", "上", "両", "下"};
    for (int k = 1; k <= 3; ++k) {
        auto *b = new TSpeedButton(FPanelB, "fXDiffBtn" + std::to_string(k), DiffCaptions[k]);
        b->resize(22, 24);
        b->setAutoRaise(true);
        b->SetGroupIndex(3);
        b->SetDown(k == 3);
        b->setVisible(FbDiffTime && (FbButs[2] || FbButs[3] || FbButs[4]));
        fXDiffBtn[k] = b;
    }
}

void TKvChart::ToggleController() {
    FbController = !FbController;
    FPanelB->setVisible(FbController);
    FPanelB->resize(FbController ? 3000 : FPanelB->width(), fPanelMode != 0 ? 40 : 100);
    if (FbController)
        SetPanel1();
    ArrangeAligned(this);
    RefreshControl();
}

// Mode 0 is the tall panel, mode 2 has no panel and no hide button, and any other mode gives the
// compact 40-pixel panel. Mode 2 also clears FbController, so after a change to another mode the
// panel stays hidden until that flag is set again.
void TKvChart::SetPanel1() {
    if (!FPanelB)
        return;
    if (fPanelMode == 2) {
        FPanelB->hide();
        FHideBtn->hide();
        FbController = false;
        ArrangeAligned(this);
        return;
    }
    FHideBtn->show();
    FPanelB->setVisible(FbController && !FbIconic);
    ApplyButtonLayout();
    ArrangeAligned(this);
}

void TKvChart::ApplyButtonLayout() {
    const bool en = IsUiEnglish();
    TRepeatBtn2 *last = m_XMoveBtn[4];
    bool anyNavigation = FbButs[2] || FbButs[3] || FbButs[4];
    if (fPanelMode == 0) {
        FPanelB->resize(FPanelB->width(), FbController ? 100 : 0);
        for (int g = 0; g < 4; ++g)
            for (int b = 0; b < 3; ++b) {
                TRepeatBtn2 *btn = fVBtns[3 * g + b];
                int left;
                if (g < 2) {
                    left = 5 + 55 * g;
                    btn->setVisible(FbButs[0]);
                } else {
                    int a = width() + 55 * g - 225;
                    left = a >= 620 ? a : 625 + 55 * g;
                    btn->setVisible(FbButs[1]);
                }
                btn->setGeometry(left, 8 + 30 * b, 50, 25);
                btn->setIcon(QIcon());
                // The compact layout gives groups 2 and 3 short captions, so a return to this
                // layout has to write the long ones again. The arrows of group 2 are the same in
                // both and need no reset.
                if (g >= 2 && b == 1)
                    btn->SetCaption(en ? "Reset" : "リセット");
                if (g == 3 && b != 1)
                    btn->SetCaption(b == 0 ? (en ? "Expand" : "拡大") : (en ? "Reduce" : "縮小"));
            }
        // Two rows of six, indexed 6 * r + c. Button 8 is row 1, column 2, and sits at x = 210, y
        // = 55.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 6; ++c) {
                TSpeedButton *b = m_XRanges[6 * r + c].button;
                b->setGeometry(120 + c * 45, 10 + 45 * r, 45, 33);
                b->setVisible(m_BtVisible[6 * r + c]);
            }
        // These run from x = 400 to 614. They must be placed before the difference and file
        // buttons, whose positions are taken from the last one.
        for (int k = 1; k <= 4; ++k)
            m_XMoveBtn[k]->setGeometry(345 + 55 * k, 8, 49, 33);
        fXSetBtn->setGeometry(400, 58, 105, last->height());
        fXNowBtn->setGeometry(510, 58, 105, last->height());
        for (int k = 1; k <= 3; ++k) {
            fXDiffBtn[k]->setGeometry(last->x() + last->width() + 2, 28 * k - 20, 22, 24);
            fXDiffBtn[k]->setVisible(FbDiffTime && anyNavigation);
        }
        fSaveCSV->setGeometry(last->x() + last->width() + 30, last->y(), last->width(), last->height());
        fLoadCsv->setGeometry(fSaveCSV->x() + fSaveCSV->width() + 10, last->y(), last->width(), last->height());
        fCopyBMP->setGeometry(fSaveCSV->x(), fSaveCSV->y() + 40, last->width(), last->height());
    } else {
        FPanelB->resize(FPanelB->width(), 40);
        for (int g = 0; g < 2; ++g)
            for (int b = 0; b < 3; ++b)
                fVBtns[3 * g + b]->hide();
        // The compact row is filled from the right edge leftwards, with x as the left end of what
        // is already placed. In a panel 1000 wide, group 3 takes 952 to 994 and group 2 takes 906
        // to 948.
        int x = FPanelB->width() - 2;
        for (int g = 3; g >= 2; --g) {
            TRepeatBtn2 *reset = fVBtns[3 * g + 1], *first = fVBtns[3 * g], *third = fVBtns[3 * g + 2];
            for (TRepeatBtn2 *b : {first, reset, third})
                b->resize(20, 18);
            reset->setGeometry(x - reset->width() - 4, 1, reset->width(), 38);
            x = reset->x() - first->width() - 2;
            first->setGeometry(x, 1, first->width(), first->height());
            third->setGeometry(x, 21, third->width(), third->height());
            reset->SetCaption("R");
            first->SetCaption(g == 3 ? "+" : "▲");
            third->SetCaption(g == 3 ? "−" : "▼");
            for (TRepeatBtn2 *b : {first, reset, third})
                b->setVisible(FbButs[1]);
        }
        // Groups 0 and 1 are hidden here but keep their built width of 50, which is used as the
        // gap for the three difference buttons. In the panel 1000 wide x becomes 856, and those
        // buttons start at 836, 856 and 876, clear of group 2 at 906.
        x -= fVBtns[0]->width();
        for (int k = 1; k <= 4; ++k)
            m_XMoveBtn[k]->setGeometry(x - 232 + 42 * k, 1, 40, 19);
        fXSetBtn->setGeometry(x - 190, 21, 82, 18);
        fXNowBtn->setGeometry(x - 105, 21, 82, 18);
        for (int k = 1; k <= 3; ++k) {
            fXDiffBtn[k]->setGeometry(x - 40 + 20 * k, 1, 18, 20);
            fXDiffBtn[k]->setVisible(FbDiffTime && anyNavigation);
        }
        // Range and file buttons are fixed to the left edge while the rest hangs from the right,
        // so on a panel narrower than 680 they are dropped to leave the room to the navigation
        // buttons.
        bool wide = FPanelB->width() >= 680;
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 6; ++c) {
                TSpeedButton *b = m_XRanges[6 * r + c].button;
                b->setGeometry(2 + c * 45, 1 + 20 * r, 45, 18);
                b->setVisible(wide && m_BtVisible[6 * r + c]);
            }
        fSaveCSV->setGeometry(280, 1, 24, 24);
        fLoadCsv->setGeometry(310, 1, 24, 24);
        fCopyBMP->setGeometry(340, 1, 24, 24);
        fLoadCsv->setVisible(wide && fbEtcButton && fbCSVLoad);
        fSaveCSV->setVisible(wide && fbEtcButton && fbCSVSave);
        fCopyBMP->setVisible(wide && fbEtcButton && fBBitmap);
    }
    // Applies to both layouts and can only hide: a file command that is switched off stays out of
    // sight whatever was set above.
    if (!fbCSVLoad)
        fLoadCsv->hide();
    if (!fbCSVSave)
        fSaveCSV->hide();
    if (!fBBitmap)
        fCopyBMP->hide();
}

void TKvChart::GridDblClick() {
    if (!fbLineAttr || !FGrid)
        return;
    int row = FGrid->Row();
    int col = FGrid->Col();
    // With the series switch on, a double click on the left end of the field cell opens nothing.
    // For a cell starting at 47 and 20 high, that is x from 50 to 66. The position is read from
    // the cursor because the event brings none.
    if (FbSeriesSwitch && col == 2 && row > 0) {
        QPoint p = FGrid->viewport()->mapFromGlobal(QCursor::pos());
        TRect cell = FGrid->CellRect(col, row);
        if (p.x() > cell.Left + 2 && p.x() < cell.Left + cell.Height())
            return;
    }
    bool ok = false;
    // The last row stands for all pens and is passed to the hook as pen 0. Here the hook's answer
    // decides whether anything is refreshed, while for a single pen the refresh always follows.
    if (row == FGrid->RowCount() - 1) {
        ok = FHooks.EditLineAttributes && FHooks.EditLineAttributes(*this, 0);
    } else {
        int pen = RowToIndex(row);
        if (pen < 1 || !FHooks.EditLineAttributes)
            return;
        FHooks.EditLineAttributes(*this, pen);
        TKvSeriresAttibutes &sa = SeriesAttribute[pen];
        sa.MaxValueC = sa.maxValue0;
        sa.MinValueC = sa.minValue0;
        // A control line counts as a number only if the whole text parses: "12.5" gives 12.5,
        // while "12x" and an empty text give 0.
        for (int k = 0; k < 4; ++k) {
            char *end = nullptr;
            double v = std::strtod(sa.FstrControlLine[k].c_str(), &end);
            sa.FControlLine[k] = (end && *end == 0 && !sa.FstrControlLine[k].empty()) ? v : 0;
        }
        ok = true;
    }
    if (!ok)
        return;
    if (FHooks.RebindLive)
        FHooks.RebindLive(*this);
    UpdateDigitalGrid();
    RefreshControl();
}

// Moves the window to a preset start in history. It does nothing when no preset is set, or when
// the chart is connected and fiHist1 is 24 or less.
void TKvChart::ApplyHistPreset() {
    if (fiHist1 <= 24 && FbConnectKv)
        return;
    if (!fiHist1 && !fiHist2 && !fiHist3 && !fiHist4 && fHistDirect.empty())
        return;
    TKvHistWindowStart start = HistPresetStart(CurrentTime(), fiHist1, fiHist2, fiHist3, fiHist4, fHistDirect);
    // The preset gives the window's start but the chart stores its end, so the range is added: a
    // start of 08:00 with a range of 600,000 ms ends at 08:10. FXValueRange64 must therefore be
    // final before this runs.
    FXValueMAX64D = DtToMs(start.lower) + FXValueRange64;
    FXValueMAX64U = DtToMs(start.upper) + FXValueRange64;
    m_DateJump = start.lower;
}

// An end of 0 means no preset, and the window is left as it is. The start counts only if it lies
// above 0 and below the end: 2,000,000 and 5,000,000 give a range of 3,000,000. Otherwise the
// current range is kept and only the end moves.
bool TKvChart::ApplyPresetWindow() {
    if (FXValueMax640 == 0)
        return false;
    FXValueMAX64D = FXValueMAX64U = FXValueMax640;
    if (FXValueMin640 > 0 && FXValueMin640 < FXValueMax640)
        FXValueRange64 = FXValueMax640 - FXValueMin640;
    return true;
}

void TKvChart::AlignWindowToNow() {
    // The test for a range of 0 or less also protects the modulo below from dividing by zero.
    // Ranges over a day, 86,400,000 ms, and connected charts are not aligned.
    if (FbConnectKv || FXValueRange64 > 86400000 || FXValueRange64 <= 0)
        return;
    TDateTime now = CurrentTime();
    std::int64_t t = DtToMs(now);
    // Rounds the end up to the next whole multiple of the range, so that now falls inside the
    // window. A time of 1,234,567 with a range of 600,000 ends at 1,800,000. A time exactly on a
    // multiple moves on by one full range.
    FXValueMAX64D = FXValueMAX64U = t - (t % FXValueRange64) + FXValueRange64;
    m_DateJump = now;
}
