#include "energy/report/EnergyCodes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>

namespace Energy {

namespace {

const std::map<int, const char *> DataTypes = {
    {1, "電力"},   {2, "LPガス"}, {3, "都市ガス"}, {4, "A重油"},    {5, "灯油"},     {6, "ガソリン"}, {7, "軽油"},
    {8, "水道"},   {9, "中水"},   {10, "他"},      {101, "熱量換算"}, {102, "原油換算"}, {103, "CO2換算"}, {104, "金額換算"},
};
const std::map<int, const char *> HourMethods = {
    {1, "瞬時値"}, {2, "差分"},        {3, "最大"},    {4, "最小"},         {5, "平均"},
    {6, "ON回数"}, {7, "ON時間(秒)"}, {8, "OFF回数"}, {9, "OFF時間(秒)"}, {10, "最新"},
};
const std::map<int, const char *> MonthMethods = {
    {1, "最新"}, {2, "最古"}, {3, "最大"}, {4, "最小"}, {5, "平均"}, {6, "合計"},
};

std::string Caption(const std::map<int, const char *> &table, const std::string &code) {
    std::string text = code + ": ";
    if (auto it = table.find(LeadingInt(code)); it != table.end())
        text += it->second;
    return text;
}

std::vector<std::string> Split(const std::string &text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::string DataTypeCaption(const std::string &code) {
    return Caption(DataTypes, code);
}
std::string HourMethodCaption(const std::string &code) {
    return Caption(HourMethods, code);
}
std::string MonthMethodCaption(const std::string &code) {
    return Caption(MonthMethods, code);
}

int LeadingInt(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    std::int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos)
        value = std::min<std::int64_t>(value * 10 + (text[pos] - '0'), std::int64_t(INT_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

std::vector<std::string> SplitMeterLine(const std::string &line) {
    std::vector<std::string> fields = Split(line, '\t');
    fields.resize(std::max<size_t>(fields.size(), MeterFieldCount));
    return fields;
}

std::string JoinMeterLine(const std::vector<std::string> &fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i)
        line += (i ? "\t" : "") + fields[i];
    return line;
}

std::string GraphLimitEntry(const std::string &list, int index) {
    std::vector<std::string> entries = Split(list, ',');
    return index >= 0 && static_cast<size_t>(index) < entries.size() ? entries[index] : std::string();
}

void AddUniqueSid(std::vector<int> &list, int value) {
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

std::vector<int> ParseSidList(int defaultSite, const std::string &text, std::string *joined) {
    if (joined)
        joined->clear();
    if (text.empty())
        return {};
    // Gathered, then sorted and made distinct once: the same list as adding each number unless
    // present, without a search per number.
    std::vector<int> list{defaultSite};
    auto tooMany = [&text] {
        return ESiteListError("the site list \"" + text + "\" names more than " + std::to_string(MaxSites) + " sites");
    };
    for (const std::string &item : Split(text, ',')) {
        if (item.empty())
            continue;
        std::vector<std::string> range = Split(item, '-');
        if (range.size() == 2) {
            int a = LeadingInt(range[0]), b = LeadingInt(range[1]);
            if (a > 0 && b >= a) {
                if (static_cast<long long>(b) - a >= MaxSites)
                    throw tooMany();
                for (long long v = a; v <= b; ++v)
                    list.push_back(static_cast<int>(v));
            }
        } else if (int v = LeadingInt(item); v > 0) {
            list.push_back(v);
        }
        if (list.size() > 2 * static_cast<size_t>(MaxSites)) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
            if (list.size() > static_cast<size_t>(MaxSites))
                throw tooMany();
        }
    }
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    if (list.size() > static_cast<size_t>(MaxSites))
        throw tooMany();
    if (joined)
        for (size_t i = 0; i < list.size(); ++i)
            *joined += (i ? "," : "") + std::to_string(list[i]);
    return list;
}

TDateTime StepPeriodDate(int reportType, int n, TDateTime date) {
    TCalendarTime t = DecodeDateTime(date);
    switch (reportType) {
    case rtDay:
        return date + n;
    case rtMonth: {
        int month = t.Month + n, year = t.Year;
        while (month > 12) {
            month -= 12;
            ++year;
        }
        while (month <= 0) {
            month += 12;
            --year;
        }
        return EncodeDate(year, month, 1);
    }
    case rtYear:
        return EncodeDate(t.Year + n, 1, 1);
    default:
        return EncodeDate(t.Year, t.Month, t.Day);
    }
}

TDateComp DefaultDateComp() {
    TDateComp comp;
    for (size_t i = 0; i < comp.size(); ++i)
        comp[i].Diff = -static_cast<int>(i % CompareRows + 1);
    return comp;
}

} // namespace Energy
