// Scanning the statement for date sections: quoted strings (either quote) are copied as they
// stand, so a "#" inside one is never taken for a date.
#include "web/server/dbproxy/DateSections.h"

#include "platform/system/DateTime.h"
#include "shared/services/db/LocalODBC.h"

namespace {

bool ReadField(const std::string &text, size_t from, size_t length, int &value) {
    value = 0;
    if (from + length > text.size())
        return false;
    for (size_t i = from; i < from + length; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

bool TryReadDateSection(const std::string &section, SQL_TIMESTAMP_STRUCT &date) {
    TCalendarTime time;
    if (section.size() < 10 || !ReadField(section, 0, 4, time.Year) || !ReadField(section, 5, 2, time.Month) ||
        !ReadField(section, 8, 2, time.Day))
        return false;
    time.Hour = time.Minute = time.Second = 0;
    if (section.size() >= 18) {
        bool withSeconds = section.size() >= 19;
        if (!ReadField(section, 11, 2, time.Hour) || !ReadField(section, 14, 2, time.Minute) ||
            (withSeconds && !ReadField(section, 17, 2, time.Second)))
            return false;
    }
    TDateTime check = 0;
    if (!TryEncodeDateTime(time, check))
        return false;
    date = CalendarToTimestamp(time);
    return true;
}

bool TryConvertDateSections(const std::string &statement, std::string &converted,
                            std::vector<SQL_TIMESTAMP_STRUCT> &dates, std::string &error) {
    converted.clear();
    converted.reserve(statement.size());
    dates.clear();
    char open = 0;
    size_t sectionStart = 0; // position of the opening "#" in converted
    for (size_t i = 0; i < statement.size(); ++i) {
        char c = statement[i];
        if (open == 0) {
            if (c == '\'' || c == '"' || c == '#') {
                open = c;
                sectionStart = converted.size();
            }
            converted += c;
        } else if (open != '#') {
            converted += c;
            if (c == open)
                open = 0;
        } else if (c == '#' && converted.size() > sectionStart + 1) {
            std::string section = converted.substr(sectionStart + 1);
            SQL_TIMESTAMP_STRUCT date;
            if (!TryReadDateSection(section, date)) {
                error = "bad date #" + section + "#";
                return false;
            }
            dates.push_back(date);
            converted.resize(sectionStart);
            converted += '?';
            open = 0;
        } else {
            converted += c;
        }
    }
    return true;
}
