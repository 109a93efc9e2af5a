// The stand-in of the SCADA product's "KvCommon.DLL", libKvCommon.so: GetAlarmLogInfo gives the
// names of the 13 columns of the alarm-log table that the web server's alarm pages query.
// The names come from KORVANE_ALARMLOG_COLUMNS (13 names separated by ","), else the defaults.
#include <stdint.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *const DefaultColumns[13] = {"ALARM_ID",  "ACK_FLAG",  "E_DATE",     "R_DATE",   "SERVER_NAME",
                                        "GRP_NAME",  "TAG_NAME",  "UNIT",       "CATEGORY", "REASON",
                                        "ALM_LEVEL", "ALM_VALUE", "ALM_COMMENT"};

std::vector<std::string> ConfiguredColumns() {
    std::vector<std::string> names;
    const char *text = std::getenv("KORVANE_ALARMLOG_COLUMNS");
    if (!text || !*text) {
        names.assign(DefaultColumns, DefaultColumns + 13);
        return names;
    }
    std::string list = text;
    for (size_t at = 0;;) {
        size_t comma = list.find(',', at);
        names.push_back(list.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
        if (comma == std::string::npos)
            break;
        at = comma + 1;
    }
    return names;
}

} // namespace

extern "C" {

// Writes the name of column index (0 to 12) into text32 (at most 31 bytes and a NUL); answers 1,
// or 0 with the text made empty for an index the configuration does not name.
__attribute__((visibility("default"))) int32_t GetAlarmLogInfo(int32_t zero, int32_t index, char *text32) {
    if (!text32)
        return 0;
    text32[0] = '\0';
    if (zero != 0 || index < 0 || index > 12)
        return 0;
    std::vector<std::string> names = ConfiguredColumns();
    if (static_cast<size_t>(index) >= names.size() || names[static_cast<size_t>(index)].empty())
        return 0;
    const std::string &name = names[static_cast<size_t>(index)];
    size_t n = std::min<size_t>(name.size(), 31);
    std::memcpy(text32, name.data(), n);
    text32[n] = '\0';
    return 1;
}

} // extern "C"
