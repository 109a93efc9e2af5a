/*
 * Edits a copy of the demand settings in three tabs and hands the result back only on request. The
 * caller runs SetFrom, which fills the controls and keeps a copy in Checks, shows the dialog, and
 * after an OK result calls ReadInto on the same settings. The button handlers take the password
 * and the user checks from Checks, so they depend on SetFrom having run. Colours and percentages
 * pass through the grids as text, and the small helpers here convert them both ways. A timer keeps
 * the clock tab current, working differently before and after monitoring has started.
 */
#include "energy/demand/DialogDM.h"

#include "energy/demand/DemandMonitor.h"
#include "energy/demand/DemandUserCheck.h"
#include "platform/system/NumberText.h"
#include "platform/ui/Align.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dialogs.h"

#include <cmath>
#include <cstdio>

namespace Demand {

namespace {

enum TAlarmColumn { acEnable = 1, acCaption, acStart, acFinish, acPosStart, acPosFinish, acColor };

// Text that is no number counts as 0, so an empty cell and a cell holding "0" are the same to the
// checks and to ReadInto.
double CellNumber(const std::string &text) {
    double v = 0;
    return TryTextToFloat(text, v) ? v : 0;
}

std::string Trimmed(const std::string &text) {
    // For " 12 " a is 1 and b is 2, so two characters are kept. A text of blanks only has no first
    // position and gives the empty string.
    size_t a = text.find_first_not_of(" \t"), b = text.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : text.substr(a, b - a + 1);
}

// Rounds to a whole number, 79.6 becoming "80". SetFrom shows this text and ReadInto compares
// against it to find edited cells, so both must go on using the same format.
std::string Format0f(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

int SecondOfDay(TDateTime now) {
    // The fraction of a TDateTime is the part of the day gone by, so 0.5 gives 43200. The small
    // addition keeps a whole second that is stored slightly too low from being cut down to the
    // second before it.
    return static_cast<int>((now - std::floor(now)) * 86400 + 1e-6);
}

TSpinHexEdit *Spin(QWidget *parent, const char *name, int lo, int hi, QRect at) {
    auto *spin = new TSpinHexEdit(parent, name);
    spin->SetMinValue(lo);
    spin->SetMaxValue(hi);
    spin->setGeometry(at);
    return spin;
}

} // namespace

std::string ColorCellText(TColor color) {
    char text[16];
    // Only the low 24 bits are written, padded to six digits: 255 becomes "$0000FF".
    std::snprintf(text, sizeof text, "$%.06X", static_cast<unsigned>(color) & 0xFFFFFFu);
    return text;
}

// Accepts three spellings of a number: "$FF", "0xFF" and "255" all give 255. The "0x" form is
// first rewritten to the "$" form with at most eight digits, and text without either prefix is
// read as decimal. An empty or unreadable cell gives 0.
TColor ColorCellValue(const std::string &text) {
    std::string t = Trimmed(text);
    if (t.starts_with("0x") || t.starts_with("0X"))
        t = "$" + t.substr(2, 8);
    if (t.starts_with("$"))
        return static_cast<TColor>(std::strtoul(t.c_str() + 1, nullptr, 16));
    return static_cast<TColor>(std::strtol(t.c_str(), nullptr, 10));
}

// Picks the nearer boundary, so the result plus the second of the day is a multiple of the period.
// With T 30 the period is 1800: at 10:10:00 the remainder is -600, which is kept, while at
// 10:20:00 it is -1200, below -900, so a period is added and the result is 600. Exactly half a
// period stays negative.
int ClockAlignOffset(int T, TDateTime now) {
    const int s = SecondOfDay(now);
    const int period = T * 60;
    int c = (-s) % period;
    if (c < -(T / 2) * 60)
        c += period;
    return c;
}

// Builds the controls and wires the handlers, but leaves the pages enabled and without settings;
// locking them and calling SetFrom is up to the caller.
TDialogDM::TDialogDM(QWidget *owner) : TForm(owner) {
    setObjectName("DialogDM");
    SetCaption("デマンド設定");
    resize(640, 560);
    Panel2 = new TPanel(this, "Panel2");
    Panel2->setFixedHeight(40);
    SetAlign(Panel2, alTop);
    Label1 = new TLabel(Panel2, "Label1", "パスワード");
    Label1->setGeometry(10, 10, 80, 20);
    Edit1 = new TEdit(Panel2, "Edit1");
    Edit1->SetPasswordChar(true);
    Edit1->setGeometry(96, 8, 160, 24);
    Button1 = new TButton(Panel2, "Button1", "解除");
    Button1->SetDefault(true);
    Button1->setGeometry(264, 6, 80, 28);
    Panel1 = new TPanel(this, "Panel1");
    Panel1->setFixedHeight(44);
    SetAlign(Panel1, alBottom);
    LbButton3 = new TButton(Panel1, "LbButton3", "OK");
    LbButton3->setGeometry(420, 8, 96, 28);
    LbButton4 = new TButton(Panel1, "LbButton4", "Close", mrCancel);
    LbButton4->setGeometry(528, 8, 96, 28);
    PageControl1 = new TPageControl(this, "PageControl1");
    SetAlign(PageControl1, alClient);

    TabSheet1 = PageControl1->AddPage("TabSheet1", "アラーム設定");
    new TLabel(TabSheet1, "Label5", "タイトル");
    TabSheet1->findChild<TLabel *>("Label5")->setGeometry(8, 10, 60, 20);
    EditCaption = new TEdit(TabSheet1, "EditCaption");
    EditCaption->setMaxLength(64);
    EditCaption->setGeometry(72, 8, 220, 24);
    (new TLabel(TabSheet1, "Label6", "電力単位"))->setGeometry(300, 10, 60, 20);
    EditYUnit = new TEdit(TabSheet1, "EditYUnit", "kW");
    EditYUnit->setMaxLength(16);
    EditYUnit->setGeometry(364, 8, 60, 24);
    Label9 = new TLabel(TabSheet1, "Label9", "予測個数");
    Label9->setGeometry(8, 42, 60, 20);
    SpinHexEdit3 = Spin(TabSheet1, "SpinHexEdit3", 2, 20, QRect(72, 40, 60, 24));
    SpinHexEdit3->SetValue(5);
    ckFPGraph = new TCheckBox(TabSheet1, "ckFPGraph", "最終予測グラフ");
    ckFPGraph->setGeometry(144, 42, 140, 20);
    MOStringGrid2 = new TMOStringGrid(TabSheet1, "MOStringGrid2");
    MOStringGrid2->setGeometry(4, 72, 620, 360);
    MOStringGrid2->SetColCount(8);
    // Row 0 holds the headings, which leaves 32 rows; alarm n sits in row n and in Alarms[n - 1].
    MOStringGrid2->SetRowCount(33);
    MOStringGrid2->SetFixedRows(1);
    MOStringGrid2->SetFixedCols(1);
    MOStringGrid2->SetFixAutoNum(true);
    MOStringGrid2->SetDefaultRowHeight(25);
    MOStringGrid2->SetGridStyle(mgsStriped);
    MOStringGrid2->SetStripeColor(clYellow);
    MOStringGrid2->SetOptions(MOStringGrid2->Options() | goEditing);
    {
        TMOGridColumns &c = *MOStringGrid2->GridColumns();
        const char *titles[8] = {"", "有効", "アラーム名", "開始(%)", "最終(%)", "制御開始時間", "制御終了時間", "色"};
        for (int i = 1; i < 8; ++i) {
            c[i]->SetCaption(titles[i]);
            MOStringGrid2->SetCells(i, 0, titles[i]);
        }
        c[acEnable]->SetButtonStyle(cbsCheckBox);
        for (int i : {acStart, acFinish}) {
            c[i]->SetButtonStyle(cbsSpin);
            c[i]->SpinButtonOption().MinValue = 0;
            c[i]->SpinButtonOption().MaxValue = 100;
        }
        c[acColor]->SetButtonStyle(cbsEllipsis);
        // Right-justified because OnDrawCell paints a colour square over the left end of the same
        // cell.
        c[acColor]->SetAlignment(taRightJustify);
        MOStringGrid2->SetColWidths(0, 30);
        MOStringGrid2->SetColWidths(acEnable, 40);
        MOStringGrid2->SetColWidths(acCaption, 110);
        MOStringGrid2->SetColWidths(acStart, 64);
        MOStringGrid2->SetColWidths(acFinish, 64);
        MOStringGrid2->SetColWidths(acPosStart, 96);
        MOStringGrid2->SetColWidths(acPosFinish, 96);
        MOStringGrid2->SetColWidths(acColor, 100);
    }
    // The arguments are dropped since the handler reads the current row and column from the grid
    // itself.
    MOStringGrid2->OnEditButtonClick = [this](QObject *, int, int, std::string &) { MOStringGrid2EditButtonClick(); };
    MOStringGrid2->OnDrawCell = [this](QObject *, int col, int row, TRect r, TGridDrawState) {
        if (col != acColor || row < 1)
            return;
        TCanvas &canvas = *MOStringGrid2->Canvas();
        const int h = r.Bottom - r.Top;
        canvas.Brush.Color = ColorCellValue(MOStringGrid2->Cells(col, row));
        // The swatch is as wide as the row is high, which leaves the rest of the cell to the
        // colour's text.
        canvas.FillRect(TRect{r.Left, r.Top, r.Left + h, r.Bottom});
    };

    TabSheet3 = PageControl1->AddPage("TabSheet3", "デマンド設定");
    (new TLabel(TabSheet3, "Label7", "デマンド値"))->setGeometry(8, 10, 70, 20);
    SpinHexEdit1 = Spin(TabSheet3, "SpinHexEdit1", 0, 0, QRect(84, 8, 90, 24));
    CheckBox1 = new TCheckBox(TabSheet3, "CheckBox1", "期間デマンド");
    CheckBox1->setGeometry(190, 10, 120, 20);
    (new TLabel(TabSheet3, "Label8", "夏季設定"))->setGeometry(8, 42, 70, 20);
    SpinP1 = Spin(TabSheet3, "SpinP1", 1, 12, QRect(84, 40, 48, 24));
    SpinP2 = Spin(TabSheet3, "SpinP2", 1, 31, QRect(136, 40, 48, 24));
    SpinP3 = Spin(TabSheet3, "SpinP3", 1, 12, QRect(200, 40, 48, 24));
    SpinP4 = Spin(TabSheet3, "SpinP4", 1, 31, QRect(252, 40, 48, 24));
    MOStringGrid3 = new TMOStringGrid(TabSheet3, "MOStringGrid3");
    MOStringGrid3->setGeometry(4, 72, 400, 360);
    MOStringGrid3->SetColCount(4);
    // One heading row and 48 rows, one for each half hour of a day.
    MOStringGrid3->SetRowCount(49);
    MOStringGrid3->SetFixedRows(1);
    MOStringGrid3->SetFixedCols(1);
    MOStringGrid3->SetFixAutoNum(true);
    MOStringGrid3->SetOptions(MOStringGrid3->Options() | goEditing);
    {
        TMOGridColumns &c = *MOStringGrid3->GridColumns();
        const char *titles[4] = {"", "時刻", "夏季", "その他季"};
        for (int i = 1; i < 4; ++i) {
            c[i]->SetCaption(titles[i]);
            MOStringGrid3->SetCells(i, 0, titles[i]);
        }
        // The leading empty choice lets a time be cleared again; ReadInto drops a row once all
        // three of its cells are empty.
        std::vector<std::string> times{""};
        for (int h = 0; h < 24; ++h)
            for (const char *m : {":00", ":30"}) {
                char text[16];
                std::snprintf(text, sizeof text, "%.02d%s", h, m);
                times.push_back(text);
            }
        c[1]->SetButtonStyle(cbsDropList);
        c[1]->SetListStrings(times);
        c[2]->SetButtonStyle(cbsSpin);
        c[3]->SetButtonStyle(cbsSpin);
        MOStringGrid3->SetColWidths(0, 30);
    }

    TabSheet2 = PageControl1->AddPage("TabSheet2", "時刻校正");
    SpeedButton1 = new TSpeedButton(TabSheet2, "SpeedButton1", "🕒");
    SpeedButton1->setGeometry(16, 16, 81, 81);
    KPanel2 = new TPanel(TabSheet2, "KPanel2", "00:00:00");
    KPanel2->SetColor(clBlack);
    KPanel2->setGeometry(112, 24, 220, 64);
    {
        QFont font("IPAGothic");
        font.setPixelSize(32);
        font.setBold(true);
        KPanel2->setFont(font);
        QPalette palette = KPanel2->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        KPanel2->setPalette(palette);
    }
    LblRemainderTime = new TLabel(TabSheet2, "LblRemainderTime", "残り時間");
    LblRemainderTime->setGeometry(112, 4, 120, 18);
    Label3 = new TLabel(TabSheet2, "Label3", "時刻補正（秒)");
    Label3->setGeometry(16, 112, 100, 20);
    SpinEdit1 = new TSpinEdit(TabSheet2, "SpinEdit1", -2147483647, 2147483647);
    SpinEdit1->setGeometry(120, 110, 100, 24);
    Label4 = new TLabel(TabSheet2, "Label4");
    Label4->setGeometry(16, 144, 420, 20);

    Timer1 = new TTimer(this);
    // Ten ticks a second, so the shown seconds follow the clock without a visible lag.
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this] { Timer1Timer(); };

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(LbButton3, &QPushButton::clicked, this, [this] { LbButton3Click(); });
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    PageControl1->SetActivePageIndex(0);
}

void TDialogDM::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    ArrangeAligned(this);
}

TDateTime TDialogDM::Clock() const {
    // Inside the class the plain name means the member, so the global function needs the "::". The
    // member replaces the system clock when it is set, and calling it while empty would throw.
    return Now ? Now() : ::Now();
}

void TDialogDM::SetFrom(const TDemandSettings &s, int clockOffset) {
    // The whole record is copied, as Button1Click needs the password and the Admin check, and
    // SpeedButton1Click the Timeofset check, while the dialog is open.
    Checks = s;
    Edit1->SetText("");
    EditCaption->SetText(s.Caption);
    EditYUnit->SetText(s.YUnit);
    SpinHexEdit3->SetValue(s.AveCount);
    ckFPGraph->SetChecked(s.FPGraphVisible);
    // The fraction is cut off for display, 150.7 showing as 150. ReadInto makes the same cut when
    // it looks for a change.
    SpinHexEdit1->SetValue(static_cast<int>(s.DemandValue));
    CheckBox1->SetChecked(s.bPeriDemand);
    SpinP1->SetValue(s.PeriDemand0);
    SpinP2->SetValue(s.PeriDemand1);
    SpinP3->SetValue(s.PeriDemand2);
    SpinP4->SetValue(s.PeriDemand3);
    for (int row = 1; row < MOStringGrid3->RowCount(); ++row) {
        // Rows beyond the end of the pattern get a default entry, which also clears what an
        // earlier call left in them.
        TPatternEntry e = static_cast<size_t>(row - 1) < s.Pattern.size() ? SplitPatternEntry(s.Pattern[row - 1])
                                                                          : TPatternEntry{};
        MOStringGrid3->SetCells(1, row, e.Time);
        MOStringGrid3->SetCells(2, row, e.Summer);
        MOStringGrid3->SetCells(3, row, e.Other);
    }
    for (int n = 1; n <= AlarmCount; ++n) {
        const TDemandAlarm &a = s.Alarms[n - 1];
        MOStringGrid2->SetCells(acEnable, n, a.Enable ? "1" : "0");
        MOStringGrid2->SetCells(acCaption, n, a.Caption);
        MOStringGrid2->SetCells(acStart, n, Format0f(a.Start));
        MOStringGrid2->SetCells(acFinish, n, Format0f(a.Finish));
        MOStringGrid2->SetCells(acPosStart, n, std::to_string(a.PosStart));
        MOStringGrid2->SetCells(acPosFinish, n, std::to_string(a.PosFinish));
        MOStringGrid2->SetCells(acColor, n, ColorCellText(a.Color));
    }
    SpinEdit1->SetValue(clockOffset);
}

// Must get the settings that SetFrom displayed: the demand value, the percentages and a 49th
// pattern entry are compared with or carried over from what the record still holds. It checks no
// alarm rows itself; that is done by FirstInvalidAlarmRow.
void TDialogDM::ReadInto(TDemandSettings &s) const {
    s.Caption = EditCaption->Text();
    s.YUnit = EditYUnit->Text();
    s.AveCount = SpinHexEdit3->Value();
    s.FPGraphVisible = ckFPGraph->Checked();
    // The whole part the dialog showed replaces the demand only when it was edited.
    if (SpinHexEdit1->Value() != static_cast<int>(s.DemandValue))
        s.DemandValue = SpinHexEdit1->Value();
    s.bPeriDemand = CheckBox1->Checked();
    s.PeriDemand0 = SpinP1->Value();
    s.PeriDemand1 = SpinP2->Value();
    s.PeriDemand2 = SpinP3->Value();
    s.PeriDemand3 = SpinP4->Value();
    std::vector<std::string> pattern;
    for (int row = 1; row < MOStringGrid3->RowCount(); ++row) {
        std::string entry = MOStringGrid3->Cells(1, row) + ";" + MOStringGrid3->Cells(2, row) + ";" +
                            MOStringGrid3->Cells(3, row);
        // Blank rows are left out, so the pattern closes up: with only rows 1 and 3 filled it has
        // two entries, and row 3 comes back as row 2 the next time.
        if (entry != ";;")
            pattern.push_back(entry);
    }
    // A 49th entry has no row; it stays as it was.
    if (s.Pattern.size() == MaxPatternEntries && pattern.size() == MaxPatternEntries - 1)
        pattern.push_back(s.Pattern.back());
    // Assigned only now, because the carry-over above still reads the last entry of the old
    // pattern.
    s.Pattern = pattern;
    for (int n = 1; n <= AlarmCount; ++n) {
        TDemandAlarm &a = s.Alarms[n - 1];
        a.Enable = MOStringGrid2->Cells(acEnable, n) == "1";
        a.Caption = MOStringGrid2->Cells(acCaption, n);
        // Shown rounded: an untouched cell keeps the stored fraction.
        double start = CellNumber(MOStringGrid2->Cells(acStart, n)), finish = CellNumber(MOStringGrid2->Cells(acFinish, n));
        // A stored 79.6 shows as "80". While the cell still says "80" the 79.6 stays; typing 85
        // replaces it with 85.
        if (MOStringGrid2->Cells(acStart, n) != Format0f(a.Start))
            a.Start = start;
        if (MOStringGrid2->Cells(acFinish, n) != Format0f(a.Finish))
            a.Finish = finish;
        // Positions are whole numbers: a typed 12.7 is cut to 12, and unreadable text becomes 0.
        a.PosStart = static_cast<int>(CellNumber(MOStringGrid2->Cells(acPosStart, n)));
        a.PosFinish = static_cast<int>(CellNumber(MOStringGrid2->Cells(acPosFinish, n)));
        a.Color = ColorCellValue(MOStringGrid2->Cells(acColor, n));
    }
}

void TDialogDM::HideDemandTab(bool hide) {
    // A page shows through its tab only: a shown page widget would cover the current one.
    if (hide)
        TabSheet3->setVisible(false);
    // The index is looked up from the page itself, so the call does not depend on the order in
    // which the pages were added.
    PageControl1->setTabVisible(PageControl1->indexOf(TabSheet3), !hide);
}

// The password is compared first, and a wrong one ends the attempt silently. The user check then
// has to pass as well before anything is enabled.
void TDialogDM::Button1Click() {
    if (Edit1->Text() != Checks.Pwd)
        return;
    if (!RunUserCheck(Checks.Admin, OpUnlock, Checks, this))
        return;
    // These are the same four widgets the opening form disables, so the two lists have to stay in
    // step. The text is compared again here, after the user check.
    for (QWidget *w : std::initializer_list<QWidget *>{TabSheet1, TabSheet2, TabSheet3, LbButton3})
        w->setEnabled(Edit1->Text() == Checks.Pwd);
}

// Row 0 is the heading row, so 0 can stand for "all rows pass". Disabled alarms are not looked at
// and may hold anything.
int TDialogDM::FirstInvalidAlarmRow() const {
    for (int n = 1; n <= AlarmCount; ++n) {
        if (MOStringGrid2->Cells(acEnable, n) != "1")
            continue;
        const std::string start = Trimmed(MOStringGrid2->Cells(acStart, n)),
                          finish = Trimmed(MOStringGrid2->Cells(acFinish, n));
        // The finish percentage may equal the start but not lie below it: 80 to 80 passes and 80
        // to 70 fails. A minus sign is looked for in the text, so even "-0" is turned down.
        if (start.starts_with("-") || finish.starts_with("-") || CellNumber(finish) < CellNumber(start))
            return n;
        // The positions must span some time, so equal values fail here, unlike the percentages.
        // Two empty cells both count as 0 and fail too.
        if (CellNumber(Trimmed(MOStringGrid2->Cells(acPosFinish, n))) <=
            CellNumber(Trimmed(MOStringGrid2->Cells(acPosStart, n))))
            return n;
    }
    return 0;
}

void TDialogDM::LbButton3Click() {
    // A failing row keeps the dialog open and puts the focus on its start cell; only the first one
    // is reported, the next shows up at the next OK.
    if (int row = FirstInvalidAlarmRow()) {
        MOStringGrid2->FocusCell(acStart, row);
        return;
    }
    accept();
}

void TDialogDM::Timer1Timer() {
    // The timer runs whatever page is selected, but there is nothing to refresh unless the clock
    // tab is in view.
    if (PageControl1->currentWidget() != TabSheet2 || !isVisible())
        return;
    if (!Started) {
        // Without a time range from the caller a period of 30 minutes is assumed, as in
        // SpeedButton1Click.
        const int T = TimeRange ? *TimeRange : 30;
        int o = SpinEdit1->Value();
        // Moving a negative offset up by one period keeps the same phase while keeping the
        // remainder below from going negative.
        if (o < 0)
            o += T * 60;
        const int s = SecondOfDay(Clock()) + o;
        // With T 30, at 10:10:00 and an offset of -600, o becomes 1200 and s 37800, a multiple of
        // 1800, so the full 1800 seconds remain. The result runs from 1800 down to 1, never 0.
        KPanel2->SetCaption(MinutesSeconds(T * 60 - s % (T * 60)));
        return;
    }
    // Once started, the seconds come from the caller's counter, read anew on each tick; without
    // that pointer the panel is hidden.
    KPanel2->setVisible(ClockSeconds != nullptr);
    if (ClockSeconds)
        KPanel2->SetCaption(MinutesSeconds(*ClockSeconds));
}

void TDialogDM::SpeedButton1Click() {
    if (!RunUserCheck(Checks.Timeofset, OpClock, Checks, this))
        return;
    if (!Started) {
        // Before the start the button only proposes an offset and the dialog stays open; it takes
        // effect when the caller reads SpinEdit1 after OK.
        SpinEdit1->SetValue(ClockAlignOffset(TimeRange ? *TimeRange : 30, Clock()));
        return;
    }
    // Set before closing, because the caller sees the same OK result for both buttons and tells
    // them apart by this flag.
    ClockPressed = true;
    accept();
}

void TDialogDM::MOStringGrid2EditButtonClick() {
    const int row = MOStringGrid2->Row();
    // A click on a button in another column, or with the heading row current, does nothing.
    if (MOStringGrid2->Col() != acColor || row < 1)
        return;
    TColorDialog dialog(this);
    dialog.Color = ColorCellValue(MOStringGrid2->Cells(acColor, row));
    // Cancelling the colour choice leaves the cell text exactly as it was.
    if (dialog.Execute())
        MOStringGrid2->SetCells(acColor, row, ColorCellText(dialog.Color));
}

} // namespace Demand
