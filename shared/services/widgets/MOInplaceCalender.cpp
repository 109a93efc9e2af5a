// The drop-down month calendar: day layout by weekday, month and year steps, colours of
// week-ends and today, and the popup's repeat buttons, window and status line.
#include "shared/services/widgets/MOInplaceCalender.h"

#include "platform/ui/QtText.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <cmath>

namespace {

// Days of the date-time count from a Saturday (1899-12-30): 1 = Sunday .. 7 = Saturday.
int DayOfWeekOf(TDateTime date) {
    // Flooring drops the time of day, and adding 7 before the second modulo keeps the result in
    // 1..7 for days before the count starts. Day 0 gives -1, then 6, then 7 (Saturday); day 1
    // gives 1 (Sunday).
    long long days = static_cast<long long>(std::floor(date));
    return int(((days - 1) % 7 + 7) % 7) + 1;
}

// The time of day, which the year, month and day setters add back after EncodeDate so that a new
// date keeps its old time.
TDateTime Fraction(TDateTime date) {
    return date - std::floor(date);
}

} // namespace

TMOInplaceCalender::TMOInplaceCalender(QWidget *parent, const std::string &name)
    : TCustomGrid(parent, name), FDate(::Date()) {
    setFrameStyle(QFrame::NoFrame);
    SetColor(clBtnFace);
    SetFixedColor(clBtnFace);
    SetOptions(goFixedHorzLine);
    // Never takes the keyboard focus, yet takes clicks.
    setFocusPolicy(Qt::NoFocus);
    SetScrollBars(ssNone);
    // Seven columns are assumed by the modulo arithmetic in GetCellText and UpdateCalendar. Seven
    // rows are the weekday names plus six weeks, enough for a 31-day month that starts in the last
    // column: day 31 then lands in row 6.
    SetColCount(7);
    SetRowCount(7);
    SetFixedCols(0);
    SetFixedRows(1);
    // Must follow the column and row counts, because it moves the focus to a cell of the finished
    // 7 x 7 layout.
    UpdateCalendar();
}

void TMOInplaceCalender::SetStartWeek(TMODayWeekName day) {
    if (day != FStartWeek) {
        FStartWeek = day;
        UpdateCalendar();
    }
}

void TMOInplaceCalender::SetDate(TDateTime date) {
    if (date != FDate) {
        FDate = date;
        UpdateCalendar();
    }
}

int TMOInplaceCalender::Year() const {
    return DecodeDateTime(FDate).Year;
}

int TMOInplaceCalender::Month() const {
    return DecodeDateTime(FDate).Month;
}

int TMOInplaceCalender::Day() const {
    return DecodeDateTime(FDate).Day;
}

// The day goes to EncodeDate unclipped, unlike in SetMonth, so 29 February moved to a common year
// throws before FDate is touched.
void TMOInplaceCalender::SetYear(int year) {
    TCalendarTime t = DecodeDateTime(FDate);
    if (year == t.Year)
        return;
    FDate = EncodeDate(year, t.Month, t.Day) + Fraction(FDate);
    UpdateCalendar();
}

void TMOInplaceCalender::SetMonth(int month) {
    TCalendarTime t = DecodeDateTime(FDate);
    if (month == t.Month)
        return;
    // Checked before DaysInMonth is asked, so the clipping below works with a real month: 31
    // January set to month 4 becomes 30 April.
    if (month < 1 || month > 12)
        throw EConvertError("'" + std::to_string(month) + "' is not a valid month");
    FDate = EncodeDate(t.Year, month, std::min(t.Day, DaysInMonth(t.Year, month))) + Fraction(FDate);
    UpdateCalendar();
}

void TMOInplaceCalender::SetDay(int day) {
    TCalendarTime t = DecodeDateTime(FDate);
    if (day > DaysThisMonth() || day == t.Day)
        return;
    FDate = EncodeDate(t.Year, t.Month, day) + Fraction(FDate);
    UpdateCalendar();
}

// DrawCell reads these bits for the text colour alone, so a repaint is enough and the day layout
// stays as it is.
void TMOInplaceCalender::SetWeekEnds(TMODaysWeek days) {
    FWeekEnds = days;
    Invalidate();
}

void TMOInplaceCalender::SetWeekEndColor(TColor color) {
    if (color != FWeekEndColor) {
        FWeekEndColor = color;
        Invalidate();
    }
}

void TMOInplaceCalender::SetSaturDayColor(TColor color) {
    if (color != FSaturDayColor) {
        FSaturDayColor = color;
        Invalidate();
    }
}

void TMOInplaceCalender::SetDayTextColor(TColor color) {
    if (color != FDayTextColor) {
        FDayTextColor = color;
        Invalidate();
    }
}

int TMOInplaceCalender::DaysThisMonth() const {
    TCalendarTime t = DecodeDateTime(FDate);
    return DaysInMonth(t.Year, t.Month);
}

// Reached from the month and year steps; the plain setters, and so a click on a day, do not raise
// OnChange.
void TMOInplaceCalender::Changed() {
    if (OnChange)
        OnChange(this);
}

void TMOInplaceCalender::ChangeMonth(int delta) {
    TCalendarTime t = DecodeDateTime(FDate);
    // Counting months from year 0 lets a step cross the year end without special cases. January
    // 2024 less one is 2024 * 12 - 1 = 24287, which splits into year 2023 and remainder 11,
    // December. The day is clipped for good: 31 January steps to 29 February 2024 and then to 29
    // March.
    int months = t.Year * 12 + (t.Month - 1) + delta;
    int year = months / 12, month = months % 12 + 1;
    FDate = EncodeDate(year, month, std::min(t.Day, DaysInMonth(year, month))) + Fraction(FDate);
    UpdateCalendar();
    Changed();
}

void TMOInplaceCalender::NextMonth() {
    ChangeMonth(1);
}

void TMOInplaceCalender::PrevMonth() {
    ChangeMonth(-1);
}

void TMOInplaceCalender::NextYear() {
    ChangeMonth(12);
    Changed();
}

void TMOInplaceCalender::PrevYear() {
    ChangeMonth(-12);
    Changed();
}

std::string TMOInplaceCalender::GetCellText(int ACol, int ARow) const {
    if (ARow == 0) {
        // Here 1 is Sunday, while QLocale counts Monday as 1 and Sunday as 7, hence the shift in
        // the next statement. With the week starting on Mon, column 0 gives 2 and so QLocale day
        // 1.
        int name = (int(FStartWeek) + ACol) % 7 + 1; // 1 = Sunday
        return ToStdString(QLocale().dayName(name == 1 ? 7 : name - 1, QLocale::ShortFormat));
    }
    // FMonthOffset is the day number that falls on column 0 of row 1; it is zero or negative when
    // the month starts later in that week. Cells outside the month return empty text, which
    // SelectCell, Click and DrawCell take as "no day here".
    int day = FMonthOffset + ACol + (ARow - 1) * 7;
    if (day < 1 || day > DaysThisMonth())
        return {};
    return std::to_string(day);
}

void TMOInplaceCalender::UpdateCalendar() {
    TCalendarTime t = DecodeDateTime(FDate);
    TDateTime first;
    if (!TryEncodeDate(t.Year, t.Month, 1, first))
        return;
    // Weekday of the first against the start of the week, where 1 means that the month begins in
    // column 0 and 0 that it begins in column 6. Wednesday 1 May 2024 with a Monday start gives 4
    // - 1 = 3 and an offset of -1, so day 1 sits in column 2.
    int a = (DayOfWeekOf(first) - int(FStartWeek) + 7) % 7;
    FMonthOffset = a == 0 ? -5 : 2 - a;
    // The reverse of the sum in GetCellText: with offset -1, day 15 is position 16, so column 2 of
    // row 3.
    int at = t.Day - FMonthOffset;
    FocusCell(at % 7, at / 7 + 1);
    Invalidate();
}

// Blank cells before the first and after the last day cannot be selected.
bool TMOInplaceCalender::SelectCell(int ACol, int ARow) {
    return !GetCellText(ACol, ARow).empty() && TCustomGrid::SelectCell(ACol, ARow);
}

void TMOInplaceCalender::Click() {
    TCustomGrid::Click();
    std::string text = GetCellText(Col(), Row());
    // The row test keeps weekday names away from stoi, which throws on text without a number.
    if (Row() >= 1 && !text.empty())
        SetDay(std::stoi(text));
}

void TMOInplaceCalender::resizeEvent(QResizeEvent *event) {
    // Room for the six lines between seven cells. Columns give it up only when vertical lines are
    // on, and the base handler runs last so that it meets the new cell sizes.
    int w = 6 * GridLineWidth();
    bool vertical = Options() & (goVertLine | goFixedVertLine);
    SetDefaultColWidth(vertical ? (width() - w) / 7 : width() / 7);
    SetDefaultRowHeight((height() - w) / 7);
    TCustomGrid::resizeEvent(event);
}

void TMOInplaceCalender::DrawCell(int ACol, int ARow, const TRect &rect, TGridDrawState state) {
    TCanvas &c = *Canvas();
    std::string text = GetCellText(ACol, ARow);
    // A selected day keeps the font colour already set on the canvas; the weekday names are
    // coloured in either case.
    if (!(state & gdSelected) || ARow == 0) {
        int weekday = (int(FStartWeek) + ACol) % 7;
        c.Font.Color = FDayTextColor;
        if (FWeekEnds & (1u << weekday))
            c.Font.Color = FWeekEndColor;
        // Tested after the week-end bits, so Saturday has its own colour even when it is also
        // marked as a week-end.
        if (weekday == Sat)
            c.Font.Color = FSaturDayColor;
    }
    c.SetBkMode(bkTransparent);
    TRect r = rect;
    c.DrawText(text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (ARow >= 1 && !text.empty()) {
        TCalendarTime today = DecodeDateTime(::Date()), shown = DecodeDateTime(FDate);
        // The cell text holds a day number alone, so year and month must match as well, or the
        // ring would appear on the same day of every month.
        if (today.Year == shown.Year && today.Month == shown.Month && today.Day == std::stoi(text)) {
            c.Pen.Color = clRed;
            c.Pen.Width = 2;
            c.Pen.Style = psSolid;
            c.Brush.Style = bsClear;
            c.Ellipse(InflateRect(rect, -1, -1));
            // Brush style and pen width go back to plain values for the drawing that follows on
            // the shared canvas.
            c.Brush.Style = bsSolid;
            c.Pen.Width = 1;
        }
    }
    TCustomGrid::DrawCell(ACol, ARow, rect, state);
}

// ---- TMOSpeedButton

TMOSpeedButton::TMOSpeedButton(QWidget *parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        if (OnClick)
            OnClick();
    });
}

void TMOSpeedButton::mousePressEvent(QMouseEvent *event) {
    QToolButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    FDown = true;
    if (FAllowTimer) {
        if (!FRepeatTimer) {
            FRepeatTimer = new QTimer(this);
            connect(FRepeatTimer, &QTimer::timeout, this, [this] { Tick(); });
        }
        // Starting with 500 also undoes the shorter interval that Tick sets.
        FRepeatTimer->start(500);
    }
}

void TMOSpeedButton::Tick() {
    // The first tick comes after the long delay and shortens the interval for those that follow.
    // Qt clears isDown while the pointer is dragged off the button, so the repeat pauses there and
    // goes on when it returns.
    FRepeatTimer->setInterval(100);
    if (!FDown || !isDown() || !OnClick)
        return;
    try {
        OnClick();
    } catch (...) {
        // A handler that throws is not called again by the timer during this press.
        FRepeatTimer->stop();
        throw;
    }
}

void TMOSpeedButton::mouseReleaseEvent(QMouseEvent *event) {
    // The base handler emits clicked when the release is on the button, which gives the last
    // OnClick before the repeat state is cleared.
    QToolButton::mouseReleaseEvent(event);
    FDown = false;
    delete FRepeatTimer;
    FRepeatTimer = nullptr;
}

// ---- TMOPopupPanel

TMOPopupPanel::TMOPopupPanel(QWidget *owner)
    : QFrame(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // A plain QFrame draws its border in the WindowText colour, so changing that palette entry
    // makes the border grey.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ToQColor(clGray));
    setPalette(p);
}

// ---- TMOStatusPanel

TMOStatusPanel::TMOStatusPanel(QWidget *parent, const std::string &name) : TPanel(parent, name) {}

void TMOStatusPanel::paintEvent(QPaintEvent *event) {
    TPanel::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::red, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 2, 17, 10));
}

void TMOStatusPanel::mouseDoubleClickEvent(QMouseEvent *event) {
    TPanel::mouseDoubleClickEvent(event);
    if (OnDblClick)
        OnDblClick();
}

// ---- Japanese era dates

std::string JapaneseEraDate(TDateTime date) {
    struct TEra {
        int Year, Month, Day;
        const char *Name;
    };
    // Newest first, because the loop takes the first era that had begun by the date.
    static const TEra Eras[] = {
        {2019, 5, 1, "令和"}, {1989, 1, 8, "平成"}, {1926, 12, 25, "昭和"}, {1912, 7, 30, "大正"}, {1868, 9, 8, "明治"},
    };
    TCalendarTime t = DecodeDateTime(date);
    for (const TEra &era : Eras) {
        // std::tie compares year, then month, then day. 30 April 2019 is before the first entry
        // and falls to the second, giving "平成 31/4/30"; the first, partial year of an era counts
        // as 1. Dates before the last entry come out as plain year/month/day.
        if (std::tie(t.Year, t.Month, t.Day) >= std::tie(era.Year, era.Month, era.Day))
            return std::string(era.Name) + " " + std::to_string(t.Year - era.Year + 1) + "/" + std::to_string(t.Month) +
                   "/" + std::to_string(t.Day);
    }
    return std::to_string(t.Year) + "/" + std::to_string(t.Month) + "/" + std::to_string(t.Day);
}
