// Defaults, reading and writing of the basic text.
#include "schedule/scheduler/model/BasicForm.h"

#include "schedule/scheduler/model/ColorText.h"
#include "schedule/scheduler/model/SchedulerText.h"
#include "schedule/scheduler/model/TimeEntry.h"

#include <vector>

namespace scheduler {

// Holds the defaults of the basic settings and converts them from and to lines of a key and values
// separated by "|". Loading first resets each setting and then lets the lines overwrite them, so a
// key that is absent leaves its default and an unknown key is passed over. Writing puts the
// settings out in a fixed order. Authentication methods are names in the grid but numbers in the
// text, which makes the order of this array part of the format. ComboTimeEntry() lives outside the
// form, and both resetting and reading change it.
const char *const TFormBasic::AuthenticationMethods[5] = {"ダイアログなし", "認証ダイアログ", "切替ダイアログ", "認証",
                                                          "ユーザ切替"};
// The row index ties these keys to SecurityOperations and to the rows of MOStrGridSecurity, so all
// three must keep the same order.
const char *const TFormBasic::SecurityKeys[SecurityRows] = {"SecuAdmin",    "SecuToday",    "SecuNextday",
                                                            "SecuMaster",   "SecuCalendar", "SecuAssign",
                                                            "SecuManuAuto", "SecuManuExec", "SecuChangeGrpName"};

namespace {

// The position plus one is the number in the "BTag" key, so moving an entry would put stored
// values under another name.
const char *const TagNames[TFormBasic::TagRows] = {
    "設定変更通知タグ", "時刻イベント停止式", "火災式",    "停電式",    "復電式",    "トリガ式1", "トリガ式2",
    "トリガ式3",        "トリガ式4",          "トリガ式5", "トリガ式6", "トリガ式7", "トリガ式8", "同期式"};

// Keys, defaults and the buttons of ScreenColors() are matched by position alone.
const char *const ScreenColorKeys[6] = {"DispBackColor",  "DispGBackColor",  "DispGTitleColor",
                                        "DispGFontColor", "Disp1hLineColor", "Disp4hLineColor"};
const char *const ScreenColorDefaults[6] = {"0xFF00000F", "0xE6E6E6", "0xFF00000F", "0x000000", "0x808080", "0x000000"};

const char *const ChartColorDefaults[5][5] = {
    {"計画バー", "0x0000FF", "0xC0C0FF", "0x646464", "0x000000"},
    {"パターン1", "0x00C0C0", "0x00FFFF", "0x646464", "0x000000"},
    {"パターン2", "0xC0C0C0", "0xFFFFFF", "0x646464", "0x000000"},
    {"パターン3", "0xFF8000", "0xFFFF00", "0x646464", "0x000000"},
    {"パターン4", "0xECCE94", "0xFCE6D4", "0x646464", "0x000000"},
};

const char *const StateColorDefaults[4][3] = {
    {"自動", "0xFFFFFF", "0x00FF00"},
    {"手動", "0xFFFFFF", "0x0000FF"},
    {"運転", "0xFFFFFF", "0x00FF00"},
    {"停止", "0xFFFFFF", "0x0000FF"},
};

const char *const SecurityOperations[TFormBasic::SecurityRows] = {
    "管理者認証",   "本日スケジュール", "翌日スケジュール", "マスタースケジュール", "カレンダー変更",
    "グループ割付", "自動手動切替",     "手動発停",         "グループ名変更"};

// Columns of the security table that hold integers.
bool IsNumberColumn(int column) {
    // The method column is checked apart, against its own range, and the remaining columns are
    // taken as text without a check.
    return column == 3 || column == 4 || column == 6 || column == 8;
}

// "key" followed by a number in 1..count; 0 otherwise.
int NumberedKey(const std::string &key, const char *prefix, int count) {
    std::string p = prefix;
    // The key has to be longer than the prefix, so there is a character after it to look at below.
    if (key.size() <= p.size() || key.compare(0, p.size(), p) != 0)
        return 0;
    long long n = 0;
    // The number must begin with a digit: a blank or sign that the integer reading might accept is
    // refused, so "ChartColor+3" gives 0.
    if (!TryWholeInteger(key.substr(p.size()), n) || key[p.size()] == ' ' || key[p.size()] == '+' ||
        key[p.size()] == '-')
        return 0;
    // Zero is free to mean "no match" because numbering starts at 1: with a count of 5,
    // "ChartColor5" gives 5 and "ChartColor6" gives 0.
    return n >= 1 && n <= count ? static_cast<int>(n) : 0;
}

} // namespace

// Gives -1 for a text that is none of the five names. WriteBasicText writes the result as it is
// and ReadBasicText takes only 0 to 4, so the grid's method cells must hold one of these names.
int TFormBasic::MethodIndex(const std::string &method) {
    for (int i = 0; i < 5; ++i)
        if (method == AuthenticationMethods[i])
            return i;
    return -1;
}

// The pointers lead to this form's own buttons, so writing through them changes the form.
std::array<TColorButton *, 6> TFormBasic::ScreenColors() {
    return {&LbtnBackColor,     &LbtnGridBackColor, &LbtnGridTitleColor,
            &LbtnGridFontColor, &Lbtn1hLineColor,   &Lbtn4hLineColor};
}

void TFormBasic::ResetBasicSettings() {
    EdName.clear();
    EdHint.clear();
    EdAuthor.clear();
    MEdPwd.clear();
    rgAtStartUp = rgSpCalCount = rgDousaMode = rdoSpinCmb = 0;
    ckShortBar = ckOnOffColor = ckOnOffColorVisible = false;
    // This is the count that belongs to choice 0 of rgSpCalCount; choice 1 stands for 7.
    SpecialDayCount = 2;
    ShortBars = false;
    GroupLimitSet = false;
    GroupLimit = 1000;
    OnOffColors = false;
    for (int r = 0; r < TagRows; ++r)
        MOStrGridTAG[r] = {TagNames[r], ""};
    for (int n = 1; n <= SpecialDayRows; ++n)
        MOStrGridSpDay[n - 1] = {"特日" + std::to_string(n), "特日" + std::to_string(n), "S" + std::to_string(n),
                                 "0x008000"};
    auto colors = ScreenColors();
    for (int i = 0; i < 6; ++i)
        *colors[i] = {ScreenColorDefaults[i], StringToColor(ScreenColorDefaults[i])};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            MOStrGridColor[r][c] = ChartColorDefaults[r][c];
    // The name is stored twice because column 0 stays the fixed label while column 1 is replaced
    // by the text's value.
    for (int r = 0; r < 4; ++r)
        MOStrGridStateClr[r] = {StateColorDefaults[r][0], StateColorDefaults[r][0], StateColorDefaults[r][1],
                                StateColorDefaults[r][2]};
    for (int r = 0; r < SecurityRows; ++r)
        MOStrGridSecurity[r] = {SecurityOperations[r], "0", "0", "0", "0", AuthenticationMethods[0], "0", "", "0"};
    // This switch is shared with code outside the form, so it is cleared here, or the choice of
    // the settings loaded before would remain.
    ComboTimeEntry() = false;
}

// A null text gives the plain defaults.
void TFormBasic::LoadBasicSettings(const std::string *text) {
    ResetBasicSettings();
    // The count goes through a local variable: if a line is refused with an exception,
    // SpecialDayCount stays at its default, while fields read before that line keep their new
    // values.
    int dayCount = SpecialDayCount;
    if (text)
        ReadBasicText(*text, dayCount);
    SpecialDayCount = dayCount;
}

void TFormBasic::ReadBasicText(const std::string &text, int &dayCount) {
    TLineReader reader(text);
    std::string line;
    while (reader.ReadLine(line)) {
        // A line without a bar gets an empty key, which matches nothing below, so it is skipped.
        std::size_t bar = line.find('|');
        std::string key = bar == std::string::npos ? std::string() : line.substr(0, bar);
        std::string rest = bar == std::string::npos ? std::string() : line.substr(bar + 1);
        std::vector<std::string> values;
        std::string field;
        while (NextField(rest, field))
            values.push_back(field);
        // Fields missing at the end of a line read as empty, so a short line clears the cells it
        // does not fill.
        auto value = [&](std::size_t i) { return i < values.size() ? values[i] : std::string(); };
        auto fail = [&](const std::string &what) {
            throw EBasicTextError("basic settings line \"" + line + "\": " + what);
        };

        if (key == "BName")
            EdName = value(0);
        else if (key == "BHint")
            EdHint = value(0);
        else if (key == "BAuth")
            EdAuthor = value(0);
        else if (key == "BPwd")
            MEdPwd = value(0);
        else if (key == "RestorAtStart" && TextToBool(value(0)))
            rgAtStartUp = 1;
        else if (key == "SyncAtStart" && TextToBool(value(0)))
            rgAtStartUp = 2;
        else if (key == "SpCalCount" && (value(0) == "2" || value(0) == "7")) {
            // Only "2" and "7" reach this branch; with another count both the choice and the
            // default stay.
            rgSpCalCount = value(0) == "7" ? 1 : 0;
            dayCount = value(0) == "7" ? 7 : 2;
        } else if (key == "EnableShortBar") {
            ckShortBar = value(0) == "1";
            ShortBars = ckShortBar;
        } else if (key == "CalInputComboBox") {
            rdoSpinCmb = value(0) == "1" ? 1 : 0;
            ComboTimeEntry() = rdoSpinCmb == 1;
        } else if (key == "DousaMode" && value(0) == "Standalone")
            rgDousaMode = 0;
        else if (key == "DousaMode" && value(0) == "Server")
            rgDousaMode = 1;
        else if (key == "EnableOnOffColor") {
            ckOnOffColor = value(0) == "1";
            // The mode is asked at the moment this line is read, so the DousaMode line has to come
            // earlier in the text, as WriteBasicText puts it.
            OnOffColors = !IsTagMode() && ckOnOffColor;
        } else if (key == "GroupExt") {
            // Remembers that the key was there at all, so that writing adds the line only to
            // settings that had it.
            GroupLimitSet = true;
            long long n = 0;
            // A value that is not a whole number falls back to 1000, the same limit as without the
            // key.
            GroupLimit = TryWholeInteger(value(0), n) ? static_cast<int>(n) : 1000;
        } else if (int n = NumberedKey(key, "BTag", TagRows)) {
            MOStrGridTAG[n - 1][1] = value(0);
        } else if (int n = NumberedKey(key, "SpCal", SpecialDayRows)) {
            for (int c = 1; c <= 3; ++c)
                MOStrGridSpDay[n - 1][c] = value(c - 1);
        } else if (int n = NumberedKey(key, "ChartColor", 5)) {
            // The text holds the third colour twice, as its third and fifth field. Reading takes
            // the fifth and ignores the third, so a line with only four fields gets 0x646464
            // there.
            MOStrGridColor[n - 1][1] = value(0);
            MOStrGridColor[n - 1][2] = value(1);
            MOStrGridColor[n - 1][4] = value(3);
            MOStrGridColor[n - 1][3] = value(4).empty() ? "0x646464" : value(4);
        } else if (int n = NumberedKey(key, "StateColor", 4)) {
            for (int c = 1; c <= 3; ++c)
                MOStrGridStateClr[n - 1][c] = value(c - 1);
        } else {
            auto colors = ScreenColors();
            for (int i = 0; i < 6; ++i)
                if (key == ScreenColorKeys[i]) {
                    std::int32_t color = 0;
                    if (!TryStringToColor(value(0), color))
                        fail("'" + value(0) + "' is not a colour");
                    *colors[i] = {value(0), color};
                }
            for (int r = 0; r < SecurityRows; ++r) {
                if (key != SecurityKeys[r])
                    continue;
                // Column 0 is the label and is not in the text, so column c takes field c - 1.
                for (int c = 1; c < SecurityColumns; ++c) {
                    std::string cell = value(c - 1);
                    long long n = 0;
                    if (c == MethodColumn) {
                        // The text holds the method's number and the cell its name: "2" becomes
                        // the third entry of AuthenticationMethods. A number outside 0 to 4 has no
                        // name and refuses the whole text.
                        if (!TryWholeInteger(cell, n) || n < 0 || n > 4)
                            fail("'" + cell + "' is no authentication method");
                        cell = AuthenticationMethods[n];
                    } else if (IsNumberColumn(c) && !TryWholeInteger(cell, n)) {
                        fail("'" + cell + "' is not a number");
                    }
                    MOStrGridSecurity[r][c] = cell;
                }
            }
        }
        // Set after each line, so it follows the mode as read so far; a text without lines leaves
        // it false.
        ckOnOffColorVisible = !IsTagMode();
    }
}

std::string TFormBasic::WriteBasicText() {
    std::string out;
    // Each line ends in CR LF, the last one included.
    auto line = [&out](const std::string &text) { out += text + "\r\n"; };
    line("BName|" + EdName);
    line("BHint|" + EdHint);
    line("BAuth|" + EdAuthor);
    line("BPwd|" + MEdPwd);
    for (int n = 1; n <= TagRows; ++n)
        line("BTag" + std::to_string(n) + "|" + MOStrGridTAG[n - 1][1]);
    for (int n = 1; n <= SpecialDayRows; ++n) {
        const auto &row = MOStrGridSpDay[n - 1];
        line("SpCal" + std::to_string(n) + "|" + row[1] + "|" + row[2] + "|" + row[3]);
    }
    auto colors = ScreenColors();
    for (int i = 0; i < 6; ++i)
        line(std::string(ScreenColorKeys[i]) + "|" + colors[i]->Caption);
    for (int n = 1; n <= 5; ++n) {
        // Column 3 goes out twice, because ReadBasicText takes it from the fifth field.
        const auto &row = MOStrGridColor[n - 1];
        line("ChartColor" + std::to_string(n) + "|" + row[1] + "|" + row[2] + "|" + row[3] + "|" + row[4] + "|" +
             row[3]);
    }
    for (int n = 1; n <= 4; ++n) {
        const auto &row = MOStrGridStateClr[n - 1];
        line("StateColor" + std::to_string(n) + "|" + row[1] + "|" + row[2] + "|" + row[3]);
    }
    // One choice is written as two flags, of which at most one is True. Reading acts only on True,
    // so the False line does not undo the other.
    line(std::string("RestorAtStart|") + (rgAtStartUp == 1 ? "True" : "False"));
    line(std::string("SyncAtStart|") + (rgAtStartUp == 2 ? "True" : "False"));
    // Writing also carries the form's choice over into SpecialDayCount, which is why this method
    // is not const.
    SpecialDayCount = rgSpCalCount == 1 ? 7 : 2;
    line("SpCalCount|" + std::to_string(SpecialDayCount));
    line(std::string("EnableShortBar|") + (ckShortBar ? "1" : "0"));
    line(std::string("CalInputComboBox|") + (rdoSpinCmb == 1 ? "1" : "0"));
    line(std::string("DousaMode|") + (IsTagMode() ? "Standalone" : "Server"));
    // In tag mode the line says 0 even when the box is ticked, so the tick is lost on the next
    // load.
    line(std::string("EnableOnOffColor|") + (!IsTagMode() && ckOnOffColor ? "1" : "0"));
    if (GroupLimitSet)
        line("GroupExt|" + std::to_string(GroupLimit));
    for (int r = 0; r < SecurityRows; ++r) {
        std::string text = SecurityKeys[r];
        // The method's name goes back to its number here; the other cells are written as they
        // stand.
        for (int c = 1; c < SecurityColumns; ++c)
            text += "|" + (c == MethodColumn ? std::to_string(MethodIndex(MOStrGridSecurity[r][c]))
                                             : MOStrGridSecurity[r][c]);
        line(text);
    }
    return out;
}

// Gives the day rows without keys, in the column order of the "SpCal" lines. All the rows are
// written, whatever SpecialDayCount says.
std::string TFormBasic::SpecialDayText() const {
    std::string out;
    for (const auto &row : MOStrGridSpDay)
        out += row[1] + "|" + row[2] + "|" + row[3] + "\r\n";
    return out;
}

} // namespace scheduler
