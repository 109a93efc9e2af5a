/*
 * Builds a fixed-size dialog from template units scaled to the font, and carries one date-time
 * value through it. DoModal loads the clock's time into the picker and runs the dialog's loop; OK
 * reads the picker back into m_value before closing, while Cancel closes without touching it, so
 * m_value then still holds the opening time. ToQt and FromQt convert between TDateTime and Qt's
 * type down to the millisecond.
 */
#include "panel/helpers/ReportDateDialog.h"

#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

QDateTime ToQt(TDateTime value) {
    TCalendarTime t = DecodeDateTime(value);
    return QDateTime(QDate(t.Year, t.Month, t.Day), QTime(t.Hour, t.Minute, t.Second, t.Millisecond));
}

TDateTime FromQt(const QDateTime &value) {
    TCalendarTime t;
    t.Year = value.date().year();
    t.Month = value.date().month();
    t.Day = value.date().day();
    t.Hour = value.time().hour();
    t.Minute = value.time().minute();
    t.Second = value.time().second();
    t.Millisecond = value.time().msec();
    return EncodeDateTime(t);
}

} // namespace

CReportDateDialog::CReportDateDialog(QWidget *parent, bool japanese) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(japanese ? "帳票" : "Report"));
    QFont font(japanese ? QStringLiteral("IPAPGothic") : QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    setFont(font);
    FOk = new QPushButton(QStringLiteral("OK"), this);
    FCancel = new QPushButton(QString::fromUtf8(japanese ? "ｷｬﾝｾﾙ" : "Cancel"), this);
    FOk->setDefault(true);
    FPicker = new QDateTimeEdit(this);
    FPicker->setObjectName(QStringLiteral("1013"));
    FPicker->setCalendarPopup(true);
    const QLocale locale(japanese ? QLocale::Japanese : QLocale::English);
    FPicker->setLocale(locale);
    // Shows the date only; the picker still keeps the time of day, which OK hands back with the
    // date.
    FPicker->setDisplayFormat(locale.dateFormat(QLocale::LongFormat));
    FPicker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(FOk, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Template 161: 187 x 43 units; buttons 50 x 14 at (130, 7) and (130, 24); picker 104 x 16
    // at (4, 8). Each grows to its measured text.
    const QFontMetrics metrics(this->font());
    // Dialog units are quarters of the average character width and eighths of the font height: at
    // a width of 6, 50 units give 75 pixels.
    auto ux = [&](int units) { return units * metrics.averageCharWidth() / 4; };
    auto uy = [&](int units) { return units * metrics.height() / 8; };
    const int buttonWidth = std::max(
        {ux(50), metrics.horizontalAdvance(FOk->text()) + 16, metrics.horizontalAdvance(FCancel->text()) + 16});
    const int buttonHeight = std::max(uy(14), FOk->sizeHint().height());
    const QDate longest(2026, 9, 30); // a long month and weekday name
    const int pickerWidth =
        std::max(ux(104), metrics.horizontalAdvance(locale.toString(longest, FPicker->displayFormat())) +
                              FPicker->sizeHint().height() + 16);
    const int pickerHeight = std::max(uy(16), FPicker->sizeHint().height());
    FPicker->setGeometry(ux(4), uy(8), pickerWidth, pickerHeight);
    // A picker wider than its template place pushes the buttons right instead of running under
    // them.
    const int buttonsLeft = std::max(ux(130), ux(4) + pickerWidth + ux(8));
    FOk->setGeometry(buttonsLeft, uy(7), buttonWidth, buttonHeight);
    FCancel->setGeometry(buttonsLeft, std::max(uy(24), uy(7) + buttonHeight + 4), buttonWidth, buttonHeight);
    // QRect's bottom is the last row inside, so 1 is added to get the edge below it.
    setFixedSize(std::max(ux(187), buttonsLeft + buttonWidth + ux(7)),
                 std::max(uy(43), FCancel->geometry().bottom() + 1 + uy(5)));
}

void CReportDateDialog::OnInitDialog() {
    m_value = {Clock(), true};
    FPicker->setDateTime(ToQt(m_value.Value));
}

int CReportDateDialog::DoModal() {
    OnInitDialog();
    return exec();
}

void CReportDateDialog::OnOK() {
    // Must come before accept, which ends the loop and lets DoModal return.
    m_value = {FromQt(FPicker->dateTime()), true};
    accept();
}
