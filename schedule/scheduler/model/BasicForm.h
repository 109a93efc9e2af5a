// The basic settings of one schedule: name, description, administrator password, operating
// mode, the tag expressions the monitor evaluates, the sixteen special-day kinds, the display
// colours of the time-bar grids, a few switches and the security table that guards the
// operator's operations. They travel as the basic text (BASIC.TXT / "Basic.txt"): lines of a
// key and "|" separated values. The holder keeps the names of the settings form it stands for
// (EdName, rgDousaMode, MOStrGridTAG, ...), so that the other parts read them as they would
// read the form's controls; in the control it is never shown.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace scheduler {

// A basic text line whose value cannot be converted (a colour, a number, a method position).
class EBasicTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TColorButton {
    std::string Caption; // the colour's text as written
    std::int32_t Color = 0;
};

class TFormBasic {
public:
    static constexpr int TagRows = 14;
    static constexpr int SpecialDayRows = 16;
    static constexpr int SecurityRows = 9;
    static constexpr int SecurityColumns = 9; // 0 the operation, then 有効 .. ユーザ数値
    static constexpr int MethodColumn = 5;
    static const char *const AuthenticationMethods[5];
    static const char *const SecurityKeys[SecurityRows];

    TFormBasic() { ResetBasicSettings(); }

    std::string EdName, EdHint, EdAuthor, MEdPwd;
    int rgDousaMode = 0;  // 0 タグモード, 1 管理点モード
    int rgAtStartUp = 0;  // 0 なし, 1 復電, 2 同期
    int rgSpCalCount = 0; // 0 two days, 1 seven days
    int rdoSpinCmb = 0;   // 0 spin edits, 1 drop-down lists
    bool ckShortBar = false;
    bool ckOnOffColor = false;
    bool ckOnOffColorVisible = false; // offered in management-point mode only

    // Column 0 the item, column 1 the expression.
    std::array<std::array<std::string, 2>, TagRows> MOStrGridTAG;
    // 特日, 特日項目名, カレンダ表示項目名, 文字色.
    std::array<std::array<std::string, 4>, SpecialDayRows> MOStrGridSpDay;
    TColorButton LbtnBackColor, LbtnGridBackColor, LbtnGridTitleColor, LbtnGridFontColor, Lbtn1hLineColor,
        Lbtn4hLineColor;
    // 項目, Color, LightColor, ShadowColor, FontColor.
    std::array<std::array<std::string, 5>, 5> MOStrGridColor;
    // 項目, Name, FontColor, BackColor.
    std::array<std::array<std::string, 4>, 4> MOStrGridStateClr;
    // 操作, 有効, ログ保存, 権限ID1, 権限ID2, 認証方式, 理由グループ, ユーザ文字列, ユーザ数値.
    std::array<std::array<std::string, SecurityColumns>, SecurityRows> MOStrGridSecurity;

    int SpecialDayCount = 2;
    bool ShortBars = false;
    bool OnOffColors = false;
    bool GroupLimitSet = false;
    int GroupLimit = 1000;

    void ResetBasicSettings();
    // Resets, then applies the text when given; SpecialDayCount follows its SpCalCount line.
    void LoadBasicSettings(const std::string *text);
    // EBasicTextError for a value that does not convert; the lines before it stay applied.
    void ReadBasicText(const std::string &text, int &dayCount);
    std::string WriteBasicText();
    // One line per special day: item name "|" calendar name "|" colour.
    std::string SpecialDayText() const;
    bool IsTagMode() const { return rgDousaMode == 0; }

    // The position of a method text in AuthenticationMethods, -1 when absent.
    static int MethodIndex(const std::string &method);

private:
    std::array<TColorButton *, 6> ScreenColors();
};

} // namespace scheduler
