// The date and time picker of the trend chart.
#include "trend/control/dialogs/KvDateTime.h"

#include "platform/ui/StdCtrls.h"
#include "shared/services/net/UrlUtil.h"
#include "shared/services/widgets/RepeatBtn.h"
#include "trend/control/dialogs/KvChartUtil.h"

#include <QCalendarWidget>
#include <QFontDatabase>

#include <cmath>

namespace {

// The edit box text is the dialog's working value. A step, zero or align button parses it, and the
// step and zero buttons write their result back in this format, so fractions of a second do not
// survive a round trip. The calendar replaces only the date part of that text. DoEdit fills the
// box and runs the form modally. Align is the one way to a confirmed result: it stores the parsed
// value and the mode in members, which DoEdit reads after the form closes.
constexpr const char *EditFormat = "YYYY/MM/DD HH:NN:SS";

// The date part and the time of day, as the picker keeps them apart for months and years.
TDateTime DatePart(TDateTime v) {
    return std::floor(v);
}

} // namespace

// Builds the whole form in code. The buttons carry no state of their own: each lambda captures the
// tag that Step or Zero later decodes, so the tag tables here and the switch there must change
// together.
TKvDateTime::TKvDateTime(QWidget *owner) : TForm(owner) {
    SetCaption("日時指定");
    SetBorderStyle(bsToolWindow);
    SetFormStyle(fsStayOnTop);
    Position = poOwnerFormCenter;
    SetClientSize(640, 250);

    Edit7 = new TEdit(this, "Edit7");
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPointSize(16);
    Edit7->setFont(fixed);
    Edit7->setGeometry(12, 58, 300, 34);
    // Columns from the left: year, month, day, hour, minute, second.
    const int upTags[6] = {11, 9, 7, 5, 3, 1};
    const int lefts[6] = {14, 80, 124, 168, 212, 256};
    for (int c = 0; c < 6; ++c) {
        for (int k = 0; k < 2; ++k) {
            // The up button gets the odd tag and the down button the even one after it: column 0
            // (year) yields 11 for up and 12 for down, and column 5 (second) yields 1 and 2.
            int tag = upTags[c] + k;
            auto *button = new TRepeatBtn(this, "RepeatBtn" + std::to_string(tag), k == 0 ? "▲" : "▼");
            button->setGeometry(lefts[c], k == 0 ? 24 : 96, 40, 28);
            button->OnClick0 = [this, tag](QObject *) { StepClick(tag); };
        }
    }
    for (int tag = 0; tag < 3; ++tag) {
        auto *button = new TButton(this, "Zero" + std::to_string(tag), "00");
        // The zero tags count from the right while lefts counts from the left, so tag 0 lands
        // under the seconds (lefts[5] = 256) and tag 2 under the hours (lefts[3] = 168).
        button->setGeometry(lefts[5 - tag], 130, 40, 26);
        button->OnClick = [this, tag] { ZeroClick(tag); };
    }
    auto *now = new TButton(this, "Button1", "現在日時");
    now->setGeometry(12, 170, 96, 30);
    now->OnClick = [this] {
        Show(Now());
        Calendar1->setSelectedDate(QDate::currentDate());
    };
    auto *left = new TButton(this, "Button3", "左合わせ");
    left->setGeometry(12, 208, 96, 30);
    left->OnClick = [this] { Align(2); };
    auto *right = new TButton(this, "Button4", "右合わせ");
    right->setGeometry(114, 208, 96, 30);
    right->OnClick = [this] { Align(1); };
    auto *cancel = new TButton(this, "Button15", "CANCEL", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(216, 208, 96, 30);

    Label1 = new TLabel(this, "Label1");
    Label1->setGeometry(380, 6, 160, 22);
    Label1->setAlignment(Qt::AlignCenter);
    auto *previous = new TButton(this, "PrevMonth", "◀");
    previous->setGeometry(330, 4, 36, 26);
    previous->OnClick = [this] { MoveMonth(-1); };
    auto *next = new TButton(this, "NextMonth", "▶");
    next->setGeometry(590, 4, 36, 26);
    next->OnClick = [this] { MoveMonth(1); };
    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName("Calendar1");
    Calendar1->setFirstDayOfWeek(Qt::Sunday);
    Calendar1->setNavigationBarVisible(false);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar1->setGeometry(330, 34, 296, 206);
    connect(Calendar1, &QCalendarWidget::clicked, this, [this] { CalendarChanged(); });
    connect(Calendar1, &QCalendarWidget::currentPageChanged, this, [this](int year, int month) {
        Label1->SetCaption(QString::asprintf("%04d/%02d", year, month).toStdString());
    });
}

int TKvDateTime::DoEdit(TDateTime &v) {
    m_v = v;
    // The calendar starts on today, not on v; only the edit box shows the value passed in.
    Calendar1->setSelectedDate(QDate::currentDate());
    Label1->SetCaption(QDate::currentDate().toString("yyyy/MM").toStdString());
    Show(v);
    m_RetMode = 0;
    // Cancelling leaves v untouched because the result is copied from m_v only after mrOk.
    if (ShowModal() != mrOk)
        return 0;
    v = m_v;
    return m_RetMode;
}

TDateTime TKvDateTime::Step(TDateTime value, int tag) {
    // Odd tags add and even tags subtract, and (tag + 1) / 2 pairs them into a unit. Tag 9 gives
    // unit 5 with sign +1, one month later; tag 10 gives unit 5 with sign -1.
    const int sign = (tag % 2) ? 1 : -1;
    switch ((tag + 1) / 2) {
    case 1:
        // A TDateTime counts days, so a second is 1/86400, a minute 1/1440 and an hour 1/24.
        // Carries into the next minute, day or month come from the addition itself.
        return value + sign / 86400.0;
    case 2:
        return value + sign / 1440.0;
    case 3:
        return value + sign / 24.0;
    case 4:
        return value + sign;
    case 5:
    case 6: {
        TCalendarTime t = DecodeDateTime(DatePart(value));
        // Months and years differ in length, so the date is stepped as calendar fields while the
        // time of day is set aside and added back unchanged.
        TDateTime timeOfDay = value - DatePart(value);
        if ((tag + 1) / 2 == 5) {
            t.Month += sign;
            if (t.Month < 1) {
                t.Month = 12;
                --t.Year;
            } else if (t.Month > 12) {
                t.Month = 1;
                ++t.Year;
            }
            // The day is cut to the length of the new month: 31 January plus one month becomes 28
            // or 29 February. The year step has no such cut, so 29 February 2024 plus one year
            // fails to encode and the value stays as it was.
            t.Day = std::min(t.Day, DaysInMonth(t.Year, t.Month));
        } else {
            t.Year += sign;
        }
        TDateTime date = 0;
        if (!TryEncodeDate(t.Year, t.Month, t.Day, date))
            return value;
        return date + timeOfDay;
    }
    default:
        return value;
    }
}

// Clears one field and keeps the others: 12:34:56 with tag 1 becomes 12:00:56. Milliseconds are
// cleared for each tag.
TDateTime TKvDateTime::Zero(TDateTime value, int tag) {
    TCalendarTime t = DecodeDateTime(value);
    if (tag == 0)
        t.Second = 0;
    else if (tag == 1)
        t.Minute = 0;
    else
        t.Hour = 0;
    t.Millisecond = 0;
    TDateTime result = value;
    TryEncodeDateTime(t, result);
    return result;
}

// Unreadable text answers false and leaves value alone, so the buttons do nothing until the user
// corrects it. Exceptions other than EConvertError pass through.
bool TKvDateTime::TryRead(TDateTime &value) const {
    try {
        value = StrToDateTimeYMD(Edit7->Text());
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

void TKvDateTime::Show(TDateTime value) {
    Edit7->SetText(FormatDateTimeSlash(EditFormat, value));
}

void TKvDateTime::StepClick(int tag) {
    TDateTime v = 0;
    if (TryRead(v))
        Show(Step(v, tag));
}

void TKvDateTime::ZeroClick(int tag) {
    TDateTime v = 0;
    if (TryRead(v))
        Show(Zero(v, tag));
}

// Mode 2 comes from the left button and 1 from the right, and DoEdit returns it. Text that cannot
// be read keeps the dialog open.
void TKvDateTime::Align(int mode) {
    TDateTime v = 0;
    if (!TryRead(v))
        return;
    m_v = v;
    m_RetMode = mode;
    SetModalResult(mrOk);
}

void TKvDateTime::CalendarChanged() {
    QDate d = Calendar1->selectedDate();
    std::string text = Edit7->Text();
    // The date fills the first ten characters, so position 10 is the blank before the time.
    // "2024/05/01 12:30:00" keeps " 12:30:00"; a text of ten characters or fewer becomes a bare
    // date.
    Edit7->SetText(d.toString("yyyy/MM/dd").toStdString() + (text.size() > 10 ? text.substr(10, 10) : std::string()));
    Label1->SetCaption(d.toString("yyyy/MM").toStdString());
}

void TKvDateTime::MoveMonth(int delta) {
    // The move starts from the calendar's selected day, not from the edit box, and addMonths
    // shortens the day where the target month lacks it.
    Calendar1->setSelectedDate(Calendar1->selectedDate().addMonths(delta));
    Calendar1->setCurrentPage(Calendar1->selectedDate().year(), Calendar1->selectedDate().month());
    // Selecting a date from code does not emit clicked, so the edit box has to be updated by this
    // direct call.
    CalendarChanged();
}
