// Writes a date-time by a format of the platform's date letters; names of days and months come
// from the user's locale.
#include "schedule/gantt/GanttDateFormat.h"

#include <QLocale>

#include <cctype>
#include <cstdio>

namespace {

// Walks the format once from left to right, turning each run of a date letter into a field of the
// decoded date-time and copying other characters through. RunLength sizes the run, the size picks
// the field's form, and Two pads to two digits. One flag, afterHour, lives from run to run,
// because an m means minutes or month depending on what stands before it.
std::string Two(int v) {
    char t[16];
    std::snprintf(t, sizeof t, "%02d", v);
    return t;
}

// Case is ignored, so "Dd" is one run of two. i must lie inside f; the result is then at least 1,
// which is what moves the caller's loop on.
size_t RunLength(const std::string &f, size_t i) {
    size_t j = i;
    while (j < f.size() &&
           std::tolower(static_cast<unsigned char>(f[j])) == std::tolower(static_cast<unsigned char>(f[i])))
        ++j;
    return j - i;
}

} // namespace

std::string FormatGanttDate(const std::string &format, TDateTime value) {
    TCalendarTime c = DecodeDateTime(value);
    QLocale locale;
    // Qt counts Monday as day 1 and Sunday as 7.
    int qtDay = c.DayOfWeek == 1 ? 7 : c.DayOfWeek - 1;
    std::string out;
    bool afterHour = false;
    for (size_t i = 0; i < format.size();) {
        char ch = format[i];
        char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (ch == '"' || ch == '\'') {
            // An unclosed quote takes everything up to the end of the format. The jump back to the
            // loop head leaves afterHour as it was.
            size_t close = format.find(ch, i + 1);
            size_t stop = close == std::string::npos ? format.size() : close;
            out += format.substr(i + 1, stop - i - 1);
            i = stop == format.size() ? stop : stop + 1;
            continue;
        }
        size_t run = RunLength(format, i);
        switch (lower) {
        case 'd':
            if (run == 1)
                out += std::to_string(c.Day);
            else if (run == 2)
                out += Two(c.Day);
            else if (run == 3)
                out += locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
            else
                out += locale.dayName(qtDay, QLocale::LongFormat).toStdString();
            break;
        case 'm':
            // "m" right after an hour means minutes.
            if (afterHour && run <= 2)
                out += run == 1 ? std::to_string(c.Minute) : Two(c.Minute);
            else if (run == 1)
                out += std::to_string(c.Month);
            else if (run == 2)
                out += Two(c.Month);
            else if (run == 3)
                out += locale.monthName(c.Month, QLocale::ShortFormat).toStdString();
            else
                out += locale.monthName(c.Month, QLocale::LongFormat).toStdString();
            break;
        case 'y':
            out += run <= 2 ? Two(c.Year % 100) : std::to_string(c.Year);
            break;
        case 'h':
            out += run == 1 ? std::to_string(c.Hour) : Two(c.Hour);
            break;
        case 'n':
            out += run == 1 ? std::to_string(c.Minute) : Two(c.Minute);
            break;
        case 's':
            out += run == 1 ? std::to_string(c.Second) : Two(c.Second);
            break;
        default:
            out.append(run, ch);
            break;
        }
        // A colon or a space keeps the flag: at 09:05 on 3 March "hh:mm" gives "09:05". A slash
        // clears it, so "hh/mm" gives "09/03".
        if (lower == 'h')
            afterHour = true;
        else if (lower != ':' && lower != ' ')
            afterHour = false;
        i += run;
    }
    return out;
}
