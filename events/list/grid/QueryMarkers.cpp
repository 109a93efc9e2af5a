// Marker expansion of the grid's query template: the date limits and chosen conditions of the
// definitions, in list order, joined with " and ".
#include "events/list/grid/QueryMarkers.h"

#include "shared/remote/sql/SqlText.h"

#include <string_view>
#include <vector>

namespace {

// Conditions "a" and "b" give " and (a and b)". The leading " and " means that the template must
// already hold a condition in front of the marker.
std::string Wrapped(const std::vector<std::string> &conditions) {
    if (conditions.empty())
        return {};
    std::string out = " and (";
    for (size_t i = 0; i < conditions.size(); ++i)
        out += (i ? " and " : "") + conditions[i];
    return out + ")";
}

void ReplaceFirst(std::string &text, std::string_view marker, const std::string &by) {
    const size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), by);
}

} // namespace

// Both limits are read from dtStart: fDtFilter0 holds the lower one and fDtFilter1 the upper one.
// A column T with both set adds "T>=#...#" and then "T<=#...#", each limit included.
std::string TimeCondition(const TColDefList &definitions) {
    std::vector<std::string> conditions;
    for (const auto &d : definitions) {
        if (d->fDtFilter0.bEnable)
            conditions.push_back(d->fDBCaption + ">=#" + FormatSlashDateTime(d->fDtFilter0.dtStart) + "#");
        if (d->fDtFilter1.bEnable)
            conditions.push_back(d->fDBCaption + "<=#" + FormatSlashDateTime(d->fDtFilter1.dtStart) + "#");
    }
    return Wrapped(conditions);
}

std::string FilterCondition(const TColDefList &definitions) {
    std::vector<std::string> conditions;
    for (const auto &d : definitions)
        if (!d->fstrCustomWhere.empty())
            conditions.push_back(d->fstrCustomWhere);
    return Wrapped(conditions);
}

std::string ExpandQueryMarkers(const std::string &sql, const TColDefList &definitions) {
    std::string out = sql;
    ReplaceFirst(out, "/*TIME*/", TimeCondition(definitions));
    ReplaceFirst(out, "/*FILTER*/", FilterCondition(definitions));
    return out;
}
