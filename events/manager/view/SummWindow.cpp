// The server window's parts and their wiring: the header bar with the level lamp, the sound
// choice, the acknowledge-all and silence buttons and the summary line over the summary grid;
// the engine's hooks lead into the grid, sound and acknowledgement code of this window.
#include "events/manager/view/SummWindow.h"

#include "events/manager/rules/PointValue.h"
#include "platform/ui/Align.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ScreenSaver.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "shared/services/widgets/MOStringGrid.h"

#include <QCursor>
#include <QFontMetrics>

namespace {

constexpr int HeaderHeight = 24;
// Each tick flips the blink phase, so a full cycle takes two seconds.
constexpr int BlinkMs = 1000;

} // namespace

// The widgets are Qt children of the window or the panel and are deleted with it. They must exist
// before InstallHooks, whose hooks use them without a check.
TFormSummWindow::TFormSummWindow(QWidget *parent, std::shared_ptr<TWaveOut> soundOutput)
    : QWidget(parent), FEngine(std::make_unique<TFormSumm>()), FSoundOutput(std::move(soundOutput)) {
    resize(806, 602);
    Panel1 = new TPanel(this, "Panel1");
    Panel1->SetBevelOuter(bvNone);
    Panel1->resize(width(), HeaderHeight);
    SetAlign(Panel1, alTop);
    Panel1->OnResize = [this] { Panel1Resize(); };

    Shape1 = new TPaintBox(Panel1, "Shape1");
    Shape1->setGeometry(4, 4, 16, 16);
    Shape1->OnPaint = [this](TCanvas &canvas) { PaintShape(canvas); };

    ComboBox1 = new TComboBox(Panel1, "ComboBox1");
    ComboBox1->SetItems({"警報音なし", "警報音1", "警報音2", "警報音3"});
    // Chosen before OnChange is set, so the initial choice does not run ComboBox1Change as if the
    // operator had made it.
    ComboBox1->SetItemIndex(1);
    ComboBox1->setGeometry(24, 1, 90, 22);
    ComboBox1->OnChange = [this] { ComboBox1Change(); };

    btnAllAck = new TSpeedButton(Panel1, "btnAllAck", "全確認");
    btnAllAck->setToolTip("全て確認する");
    btnAllAck->setGeometry(120, 1, 60, 22);
    btnAllAck->OnClick = [this] { btnAllAckClick(); };

    btnSlient = new TSpeedButton(Panel1, "btnSlient", "消音");
    btnSlient->SetGroupIndex(1);
    // The button is alone in its group; without AllowAllUp a second click could not release it.
    btnSlient->AllowAllUp = true;
    btnSlient->setGeometry(186, 1, 50, 22);
    btnSlient->OnClick = [this] { btnSlientClick(); };

    Edit1 = new TEdit(Panel1, "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setGeometry(242, 1, 400, 22);

    MOStringGrid1 = new TMOStringGrid(this, "MOStringGrid1");
    SetAlign(MOStringGrid1, alClient);
    MOStringGrid1->installEventFilter(this);
    MOStringGrid1->SetFixedCols(1);
    MOStringGrid1->SetFixedRows(1);
    MOStringGrid1->SetRowCount(2);
    MOStringGrid1->SetDefaultRowHeight(20);
    MOStringGrid1->SetOptions(MOStringGrid1->Options() | goColSizing | goEditing);
    MOStringGrid1->fOnGetTextEvent = [this](QObject *, int ACol, int ARow, std::string &Value) {
        MOStringGrid1GetEditText(ACol, ARow, Value);
    };
    // Cell text comes from the points through fOnGetTextEvent; an edit is dropped here and changes
    // none of them.
    MOStringGrid1->fOnSetTextEvent = [](QObject *, int, int, const std::string &) {};
    MOStringGrid1->OnCheckCellClick = [this](QObject *, int ACol, int ARow, bool Check) {
        MOStringGrid1CheckCellClick(ACol, Check, ARow);
    };
    MOStringGrid1->OnDrawCell = [this](QObject *, int ACol, int ARow, TRect rect, TGridDrawState) {
        DrawCell(ACol, ARow, rect);
    };
    MOStringGrid1->OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft)
            MOStringGrid1MouseDown(x, y);
    };

    MOStringGrid1->OnDblClick = [this](QObject *) {
        // The event carries no position, so the cursor's is taken, in the coordinates of the
        // grid's viewport.
        const QPoint at = MOStringGrid1->viewport()->mapFromGlobal(QCursor::pos());
        MOStringGrid1DblClick(at.x(), at.y());
    };

    Timer2 = std::make_unique<TTimer>();
    Timer2->SetInterval(BlinkMs);
    Timer2->OnTimer = [this] { Timer2Timer(); };
    Timer2->SetEnabled(false);

    InstallHooks();
    ArrangeAligned(this);
}

// The hooks capture this window. They stay in place while the engine stops and are cleared before
// the members and the widgets are destroyed.
TFormSummWindow::~TFormSummWindow() {
    DoStop();
    FEngine->fHooks = {};
}

void TFormSummWindow::InstallHooks() {
    TFormSummHooks &h = FEngine->fHooks;
    h.OnSetSumm = [this] { SetSumm(); };
    h.OnInitSort = [this] { InitSort(); };
    h.OnSortList = [this](std::vector<TPointItem1 *> &list) {
        // Uses the same comparison as RefreshSummary, so a sort by the engine and a refresh agree
        // on the first row.
        SortListWith(&list, [this](const TPointItem1 *a, const TPointItem1 *b) { return CompareSummRows(a, b); });
    };
    h.OnRowCount = [this](int rows) { MOStringGrid1->SetRowCount(rows); };
    h.OnRepaint = [this] { MOStringGrid1->Invalidate(); };
    h.OnSummaryChanged = [this] { RefreshSummary(); };
    h.OnSuspendSound = [this](TSSmode mode) { SuspendSound(mode); };
    h.OnAckAll = [this] {
        // Tells the acknowledgement code that it runs from the scan, which already holds the scan
        // lock.
        FInScan = true;
        btnAllAckClick();
        FInScan = false;
    };
    h.OnPlayLevelSound = [this](int level) { PlayLevelSound(level); };
    h.OnWakeScreen = [] {
        KeepDisplayAwake();
        if (ScreenSaverRunning())
            WakeFromScreenSaver();
    };
}

bool TFormSummWindow::DoStart(TDataObject *Data, std::string &ErrMsg, int &EPage, int &ELine) {
    FColors.reset();
    // Without a document the header keeps its state, yet the engine is still called and gives the
    // result and the error.
    if (Data) {
        Panel1->setVisible(Data->fbShowHeaderS);
        btnSlient->setVisible(Data->fiSilent >= 0);
        // SetDown does not run btnSlientClick, so releasing the button here is not taken for an
        // operator's click.
        btnSlient->SetDown(false);
    }
    fbRevColor = false;
    const bool started = FEngine->DoStart(Data, ErrMsg, EPage, ELine);
    Timer2->SetEnabled(started);
    // The header may have been shown or hidden above, so the grid's space is worked out again.
    ArrangeAligned(this);
    return started;
}

void TFormSummWindow::DoStop() {
    // Stopped first, so that no tick asks for row colours while the engine stops.
    Timer2->SetEnabled(false);
    FEngine->DoStop();
    FColors.reset();
}

void TFormSummWindow::PaintShape(TCanvas &canvas) {
    canvas.Brush.Color = fShapeColor;
    canvas.Pen.Color = clBlack;
    canvas.Rectangle(0, 0, Shape1->width(), Shape1->height());
}

void TFormSummWindow::Panel1Resize() {
    // Ten pixels stay free at the right: a panel 806 wide with Edit1 at 242 gives 554. A panel too
    // narrow gives a fixed 20 instead of a zero or negative width.
    const int w = Panel1->width() - Edit1->x() - 10;
    Edit1->resize(w <= 10 ? 20 : w, Edit1->height());
}

// The heights derive from the font's line height h: for h = 15 the grid rows are 19 and the panel
// 25 pixels high.
void TFormSummWindow::SetScaleFactor(int p) {
    TFont font = MOStringGrid1->Font();
    font.SetSize(p);
    const QFontMetrics metrics(ToQFont(font));
    const int h = metrics.height();
    const int w = metrics.horizontalAdvance("WWWWWWWW");
    const QFont qfont = ToQFont(font);
    Panel1->resize(Panel1->width(), h + 10);
    Panel1->setFont(qfont);
    Shape1->resize(Shape1->width(), h + 4);
    ComboBox1->setFont(qfont);
    ComboBox1->setGeometry(ComboBox1->x(), ComboBox1->y(), w + 10, h + 4);
    btnAllAck->setGeometry(ComboBox1->x() + ComboBox1->width() + 6, btnAllAck->y(), btnAllAck->width(), h + 4);
    const int editLeft = btnAllAck->x() + btnAllAck->width() + 6;
    const int editWidth = width() - editLeft - 10;
    Edit1->setFont(qfont);
    Edit1->setGeometry(editLeft, Edit1->y(), editWidth > 0 ? editWidth : Edit1->width(), h + 4);
    MOStringGrid1->SetFont(font);
    MOStringGrid1->SetDefaultRowHeight(h + 4);
    TMOGridColumns &columns = *MOStringGrid1->GridColumns();
    for (int c = 0; c < columns.Count() && c < MOStringGrid1->ColCount(); ++c) {
        columns[c]->SetFont(font);
        columns[c]->SetFixCellFont(font);
        // Widths are scaled from font size 9: at p = 12 a width of 50 becomes 12 * 50 / 9 = 66.
        // Multiplying first matters, as 12 / 9 alone is 1 in integers. Columns with an entry in
        // fColWidths get their width from FitColumns, which therefore follows the loop; the others
        // are set at once.
        if (c < static_cast<int>(fColWidths.size()))
            fColWidths[static_cast<size_t>(c)] = p * fColWidths[static_cast<size_t>(c)] / 9;
        else
            MOStringGrid1->SetColWidths(c, p * MOStringGrid1->ColWidths(c) / 9);
    }
    FitColumns();
    ArrangeAligned(this);
}
