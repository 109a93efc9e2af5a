/*
 * Turns typed text into date and time serials and formats serials back into text. Each parser
 * trims the input, tries the written forms first and then a plain number, and returns the caller's
 * default if neither fits, so a caller can pass NoValue to detect failure. Serials count days from
 * 30 December 1899 with the time as a fraction, and typed numbers below 60 are moved by a day to
 * fit that count.
 */
#include "sheet/report/view/LenientDates.h"

#include <QDateTime>
#include <QString>
#include <cmath>

#include "platform/system/DateTime.h"

namespace sheet {

namespace {

// The suite's locale writes dates year first with slashes.
const char *const DateForms[] = {"yyyy/M/d", "yyyy-M-d", "yyyy.M.d"};
// A form must match the whole text, so they are tried in turn: 9:05 fails the first and matches
// the second.
const char *const TimeForms[] = {"H:m:s", "H:m", "H:m:s.zzz"};

// Not-a-number marks a date that can't be encoded, which TryDate turns into false.
double SerialOf(const QDate &date) {
    TDateTime result = 0;
    return TryEncodeDate(date.year(), date.month(), date.day(), result) ? result : std::nan("");
}

double SerialOf(const QTime &time) {
    return (time.msecsSinceStartOfDay()) / 86400000.0;
}

bool TryDate(const QString &text, double &value) {
    for (const char *form : DateForms) {
        const QDate date = QDate::fromString(text, QString::fromLatin1(form));
        if (date.isValid()) {
            value = SerialOf(date);
            return !std::isnan(value);
        }
    }
    return false;
}

bool TryTime(const QString &text, double &value) {
    for (const char *form : TimeForms) {
        const QTime time = QTime::fromString(text, QString::fromLatin1(form));
        if (time.isValid()) {
            value = SerialOf(time);
            return true;
        }
    }
    return false;
}

bool TryDateTime(const QString &text, double &value) {
    const qsizetype space = text.indexOf(u' ');
    double date = 0, time = 0;
    if (space > 0 && TryDate(text.left(space), date) && TryTime(text.mid(space + 1).trimmed(), time)) {
        // Before day zero the fraction counts away from zero: day -2 at 06:00 is -2.25, not -1.75.
        value = date + (date < 0 ? -time : time);
        return true;
    }
    return TryDate(text, value) || TryTime(text, value);
}

} // namespace

bool ValidSerial(double x) {
    // Years 1 to 9999 of the calendar.
    return x >= -693593 && x < 2958466;
}

// Parses with a point as decimal sign whatever the locale, so "1,5" is no number. Infinity and nan
// parse but are refused by the finite test. The output is overwritten even on failure.
bool TryTextToNumber(const std::string &text, double &value) {
    bool ok = false;
    value = QString::fromStdString(text).trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

double StrToDateTimeLenient(const std::string &text, double defaultValue) {
    double value = 0;
    const QString q = QString::fromStdString(text).trimmed();
    if (TryDateTime(q, value))
        return value;
    // A typed 1 becomes 2, which is 1 January 1900; 61 is left alone and is 1 March 1900.
    if (TryTextToNumber(text, value) && ValidSerial(value))
        return value < 60 ? value + 1 : value;
    return defaultValue;
}

// Takes a date alone: text with a time after the date matches no form and gives the default.
double StrToDateLenient(const std::string &text, double defaultValue) {
    double value = 0;
    const QString q = QString::fromStdString(text).trimmed();
    if (TryDate(q, value))
        return value;
    if (TryTextToNumber(text, value) && ValidSerial(value))
        return value < 60 ? value + 1 : value;
    return defaultValue;
}

// No day is added here, so 0.5 is noon and 1.5 stays 1.5.
double StrToTimeLenient(const std::string &text, double defaultValue) {
    double value = 0;
    const QString q = QString::fromStdString(text).trimmed();
    if (TryTime(q, value))
        return value;
    if (TryTextToNumber(text, value) && ValidSerial(value))
        return value;
    return defaultValue;
}

std::string DateText(double value) {
    const TCalendarTime t = DecodeDateTime(value);
    return QDate(t.Year, t.Month, t.Day).toString(QStringLiteral("yyyy/MM/dd")).toStdString();
}

std::string TimeText(double value) {
    const TCalendarTime t = DecodeDateTime(value);
    return QTime(t.Hour, t.Minute, t.Second).toString(QStringLiteral("HH:mm:ss")).toStdString();
}

std::string DateTimeText(double value) {
    return DateText(value) + " " + TimeText(value);
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3.
std::string GeneralNumberText(double value) {
    return QString::number(value, 'g', 15).toStdString();
}

} // namespace sheet
