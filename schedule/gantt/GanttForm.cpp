// The chart form's widgets, their layout and the navigation and refresh handlers.
#include "schedule/gantt/GanttForm.h"

#include <QImage>
#include <QResizeEvent>

#include <cmath>

namespace {

// The constructor builds the widgets, binds their events and ends in InitForm. A change of view or
// date goes through ShowPeriod, which lays out the grid, refreshes the data and requests a
// repaint; the timer takes the same steps for today's date. Painting then draws from the chart's
// fields and the stored FLayout, computing no layout of its own.
QDate ToQDate(TDateTime d) {
    TCalendarTime c = DecodeDateTime(d);
    return QDate(c.Year, c.Month, c.Day);
}

TDateTime FromQDate(const QDate &d) {
    return EncodeDate(d.year(), d.month(), d.day());
}

// Going through QDate drops the time of day. The clamp is not undone on the way back: 31 January
// 2023 plus one month is 28 February, and one month back from there is 28 January.
TDateTime AddMonths(TDateTime d, int months) {
    QDate q = ToQDate(d).addMonths(months); // clamps the day to the target month
    return FromQDate(q);
}

} // namespace

TGanttGrid::TGanttGrid(QWidget *parent, TfrmGanttForm &form) : QWidget(parent), FForm(form) {
    setObjectName("DrawGrid1");
    setEnabled(false);
    setFocusPolicy(Qt::NoFocus);
}

void TGanttGrid::paintEvent(QPaintEvent *) {
    TCanvas canvas(this);
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(Rect(0, 0, width(), height()));
    // Uses the layout as LayoutGrid last left it, so a change of groups, columns or sizes needs a
    // new LayoutGrid before the next paint. The refresh error comes after the grid in order to lie
    // on top of it.
    PaintGanttGrid(FForm, FForm.Layout(), canvas);
    PaintGanttRefreshError(FForm, FForm.Layout(), canvas, width(), height());
}

TfrmGanttForm::TfrmGanttForm(QWidget *owner) : TForm(owner) {
    setObjectName("frmGanttForm");
    resize(774, 616);
    TFont font;
    font.Name = "Tahoma";
    font.Height = -11;
    ApplyFont(this, font);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ToQColor(clBtnFace));
    setPalette(palette);

    pnlTop = new TPanel(this, "pnlTop");
    SetAlign(pnlTop, alTop);
    pnlTop->setFixedHeight(41);
    TFont big = font;
    big.Height = -19;
    ApplyFont(pnlTop, big);

    cmbMode = new TComboBox(pnlTop, "cmbMode");
    cmbMode->SetItems({"日報", "週報", "月報"});
    cmbMode->setGeometry(16, 4, 116, 31);
    DateTimePicker1 = new QDateEdit(pnlTop);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setGeometry(144, 4, 177, 31);
    // The symbol font of the original captions is not on Linux: the same symbols as text.
    btnPrev = new TSpeedButton(pnlTop, "btnPrev", "◀");
    btnPrev->setGeometry(327, 4, 55, 31);
    btnUpdate = new TSpeedButton(pnlTop, "btnUpdate", "⟳");
    btnUpdate->setGeometry(388, 4, 55, 31);
    btnNext = new TSpeedButton(pnlTop, "btnNext", "▶");
    btnNext->setGeometry(449, 4, 55, 31);

    ScrollBoxGrid = new QScrollArea(this);
    ScrollBoxGrid->setObjectName("ScrollBoxGrid");
    ScrollBoxGrid->setFrameShape(QFrame::NoFrame);
    ScrollBoxGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetAlign(ScrollBoxGrid, alClient);
    // Created without a parent because setWidget makes the scroll area its owner. The area must
    // not resize it, as LayoutGrid sets its size.
    DrawGrid1 = new TGanttGrid(nullptr, *this);
    ScrollBoxGrid->setWidget(DrawGrid1);
    ScrollBoxGrid->setWidgetResizable(false);

    Timer1 = new TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this] { Timer1Timer(); };

    cmbMode->OnChange = [this] { cmbModeChange(); };
    connect(DateTimePicker1, &QDateEdit::userDateChanged, this, [this] { DateTimePicker1Change(); });
    btnPrev->OnClick = [this] { btnPrevNextClick(-1); };
    btnNext->OnClick = [this] { btnPrevNextClick(1); };
    btnUpdate->OnClick = [this] { btnUpdateClick(); };
    // Stays last: InitForm uses the combo box, picker, button, timer and grid, which must exist by
    // then.
    InitForm();
}

TfrmGanttForm::~TfrmGanttForm() = default;

void TfrmGanttForm::InitForm() {
    Init();
    {
        QSignalBlocker block(cmbMode);
        cmbMode->SetItemIndex(fMode);
    }
    SetPicker(fDate);
    // Group 0 marks manual refresh, and btnUpdateClick tests for it. SettingsLoaded switches to
    // group 2 when the button is to stay down for automatic following.
    btnUpdate->SetGroupIndex(0);
    btnUpdate->SetDown(false);
    Timer1->SetEnabled(false);
    LayoutGrid(true);
}

// InitForm first puts the button and timer back to manual. If the document is refused,
// SettingsLoaded does not run and that state remains.
bool TfrmGanttForm::LoadFromStream(const std::string &stream, std::string *error) {
    InitForm();
    return LoadFromText(stream, error);
}

void TfrmGanttForm::SettingsLoaded() {
    {
        QSignalBlocker block(cmbMode);
        cmbMode->SetItemIndex(fMode);
    }
    SetPicker(CurrentDate());
    if (fbAuto) {
        btnUpdate->SetGroupIndex(2);
        btnUpdate->AllowAllUp = true;
        // The button has to be down before Timer1Timer is called, because that handler returns at
        // once while it is up.
        btnUpdate->SetDown(true);
        Timer1->SetInterval(fInterval * 60000);
        Timer1->SetEnabled(true);
        Timer1Timer();
    }
    LayoutGrid(true);
    RefreshData();
    DrawGrid1->update();
}

void TfrmGanttForm::SetPicker(TDateTime date) {
    fDate = std::floor(date);
    // Without the blocker setDate would emit userDateChanged and run DateTimePicker1Change,
    // starting a refresh in the middle of the caller's work.
    QSignalBlocker block(DateTimePicker1);
    DateTimePicker1->setDate(ToQDate(fDate));
}

void TfrmGanttForm::LayoutGrid(bool rebuild) {
    if (rebuild)
        BuildColumns();
    // Measured on an image: a widget can be painted on only while it paints.
    QImage measure(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&measure);
    // The scroll box's own width: its viewport follows only once it has had its resize event.
    int width = ScrollBoxGrid->width();
    FLayout = LayoutGanttGrid(*this, canvas, width);
    int h = FLayout.Height();
    int visible = height() - pnlTop->height();
    // The grid takes the larger of the visible height and the layout height plus 10. With 500
    // pixels visible, a layout of 300 gives 500, and one of 600 gives 610, which scrolls.
    DrawGrid1->resize(width, visible < h + 10 ? h + 10 : visible);
    DrawGrid1->update();
}

void TfrmGanttForm::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    // A new window size changes widths but not the period, so the columns are kept and no data is
    // fetched.
    LayoutGrid(false);
}

// Shared end of the view, date and step handlers. Releasing the button stops the following of
// today: the timer may still tick, but Timer1Timer does nothing while the button is up, so a
// period picked by hand stays.
void TfrmGanttForm::ShowPeriod() {
    LayoutGrid(true);
    RefreshData();
    DrawGrid1->update();
    ReleaseUpdate();
}

void TfrmGanttForm::ReleaseUpdate() {
    btnUpdate->SetDown(false);
}

void TfrmGanttForm::cmbModeChange() {
    if (cmbMode->ItemIndex() >= mdDay && cmbMode->ItemIndex() <= mdMonth)
        fMode = static_cast<TPeriodMode>(cmbMode->ItemIndex());
    ShowPeriod();
}

void TfrmGanttForm::DateTimePicker1Change() {
    fDate = FromQDate(DateTimePicker1->date());
    ShowPeriod();
}

void TfrmGanttForm::btnPrevNextClick(int step) {
    TDateTime d = std::floor(fDate);
    if (fMode == mdDay)
        d += step;
    else if (fMode == mdWeek)
        d += step * 7;
    else
        d = AddMonths(d, step);
    // SetPicker keeps the picker silent, so ShowPeriod has to be called explicitly.
    SetPicker(d);
    ShowPeriod();
}

void TfrmGanttForm::btnUpdateClick() {
    if (btnUpdate->GroupIndex() == 0) {
        RefreshData();
        DrawGrid1->update();
        return;
    }
    // In automatic mode the button is a switch: pressing it starts the timer and refreshes at
    // once, releasing it stops the timer.
    Timer1->SetEnabled(btnUpdate->Down());
    if (btnUpdate->Down())
        Timer1Timer();
}

void TfrmGanttForm::Timer1Timer() {
    if (!btnUpdate->Down())
        return;
    SetPicker(CurrentDate());
    LayoutGrid(true);
    RefreshData();
    DrawGrid1->update();
}
