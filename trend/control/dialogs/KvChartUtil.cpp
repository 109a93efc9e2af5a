// Date-time text, line splitting and the default trend list path of the chart's dialogs.
#include "trend/control/dialogs/KvChartUtil.h"

#include "platform/system/CodePage.h"
#include "platform/system/KnownFolders.h"
#include "trend/control/chart/KvChartMath.h"

#include <cstdlib>
#include <filesystem>

std::string FormatDateTimeSlash(const std::string &format, TDateTime dt) {
    std::string text = FormatKvDateTime(format, dt);
    for (char &c : text)
        if (c == '-')
            c = '/';
    return text;
}

std::vector<std::string> SplitTextMbcs(const std::string &text, const std::string &sep) {
    std::u16string units = Utf8ToUtf16(text);
    std::u16string separator = Utf8ToUtf16(sep);
    std::vector<std::string> pieces;
    std::u16string piece;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size()) {
            piece += u;
            piece += units[++i];
        } else if (separator.size() == 1 && u == separator[0]) {
            while (!piece.empty() && piece.back() == u' ')
                piece.pop_back();
            pieces.push_back(Utf16ToUtf8(piece));
            piece.clear();
        } else {
            piece += u;
        }
    }
    pieces.push_back(Utf16ToUtf8(piece));
    return pieces;
}

std::string DefaultTrendListPath() {
    std::filesystem::path folder = std::filesystem::path(CommonAppDataFolder()) / "Ryx" / "Korvane";
    std::error_code code;
    if (!std::filesystem::is_directory(folder, code))
        std::filesystem::create_directories(folder, code);
    return (folder / "Trend001.txt").string();
}
