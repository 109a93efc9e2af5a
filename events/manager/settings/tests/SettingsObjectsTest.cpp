// Defaults and clearing of the settings objects, column ids and font transfer.
#include "events/manager/settings/ColsDef.h"
#include "events/manager/settings/ColsFormat.h"
#include "events/manager/settings/DBDef.h"
#include "events/manager/settings/FontDef.h"
#include "events/manager/settings/LevelDef.h"
#include "events/manager/settings/SecurityDef.h"

#include <gtest/gtest.h>

// Pins the start values of the settings objects, what Clear resets and what it leaves, and the
// bounds of their numbered access. Columns and security entries are counted from 1 and throw
// std::out_of_range outside their range, while the level data starts at 0. The font test copies a
// TFont into a TFontDef and back out.
TEST(SettingsObjects, DefaultColumns) {
    TColsDef cols;
    struct {
        const char *name;
        const char *caption;
        // The size of sort is the priority and its sign the direction: 1, 2, -3, -4 sorts by
        // status, acknowledgement, level descending and start descending; 0 takes no part.
        int width, sort;
    } expected[] = {
        {"01:POINT", "ポイント名", 100, 0}, {"02:STATUS1", "状態", 100, 1},    {"03:STATUS2", "内容", 100, 0},
        {"04:LEVEL", "レベル", 50, -3},     {"05:ACK", "確認", 30, 2},         {"06:START", "発生日時", 100, -4},
        {"07:FINISH", "復旧日時", 100, 0},  {"08:ERRVAL", "発生時値", 100, 0}, {"09:RVAL", "復旧時値", 100, 0},
        {"10:CV", "現在値", 100, 0},        {"11:CSTR", "状態文字列", 100, 0},
    };
    for (int n = 1; n <= TColsDef::Count; ++n) {
        const TCol1Def &c = cols.Column(n);
        EXPECT_EQ(c.fName, expected[n - 1].name);
        EXPECT_EQ(c.fCaption, expected[n - 1].caption);
        EXPECT_EQ(c.fWidth, expected[n - 1].width);
        EXPECT_EQ(c.fSort, expected[n - 1].sort);
        EXPECT_EQ(c.fVisible, "1");
        EXPECT_EQ(c.ColumnId(), n);
    }
    // The id comes from the number in the name, not from the caption.
    TCol1Def renamed{"08:ERRVAL", "Value at raise", "1", 80, 0};
    EXPECT_EQ(renamed.ColumnId(), 8);
    EXPECT_THROW(cols.Column(12), std::out_of_range);
}

TEST(SettingsObjects, DisplayTextsAndLevels) {
    TColsFormat f;
    EXPECT_EQ(f.fmtSDate, "YYYY/MM/DD HH:NN:SS");
    EXPECT_EQ(f.fmtRDate, "YYYY/MM/DD HH:NN:SS");
    EXPECT_EQ(f.EString, "発生中");
    EXPECT_EQ(f.RString, "復旧済");
    EXPECT_EQ(f.CString, "情報");
    EXPECT_EQ(f.PString, "無効");

    TLevelDef levels;
    levels.data[4].SOUND1 = "x.wav";
    levels.Clear();
    for (int n = 0; n < TLevelDef::Count; ++n) {
        EXPECT_EQ(levels.data[n].CAPTION, "LEVEL" + std::to_string(n));
        // With red in the low byte, level 0 is blue, level 1 yellow and the rest red.
        EXPECT_EQ(levels.data[n].COLOR, n == 0 ? 0xFF0000 : n == 1 ? 0x00FFFF : 0x0000FF);
        EXPECT_TRUE(levels.data[n].SOUND1.empty());
    }
}

TEST(SettingsObjects, ClearingDatabaseSettingsKeepsTagsAndDelays) {
    TDBDef db;
    EXPECT_EQ(db.fScanInterval, 1000);
    EXPECT_TRUE(db.fbEventS);
    EXPECT_TRUE(db.fbEventV);
    db.FStrDB = "dsn";
    db.fStrUID = "u";
    db.fStrPWD = "p";
    db.FStrLogTab = "EV";
    db.fStrSumTab = "SUM";
    db.fSumInc = "SumTag";
    db.fUrlBase = "http://h/";
    db.FiServerID = 4;
    db.fDeleyLogSec = 2;
    db.fDeletePeriod = 30;
    db.fScanInterval = 250;
    db.fbEventS = false;
    db.fbClient = true;
    // Clear empties connection, tables and delete period and returns the scan interval to 1000
    // rather than 0. The summary tag, URL base, server number and log delay must come through
    // unchanged.
    db.Clear();
    EXPECT_TRUE(db.FStrDB.empty() && db.fStrUID.empty() && db.fStrPWD.empty());
    EXPECT_TRUE(db.FStrLogTab.empty() && db.fStrSumTab.empty());
    EXPECT_EQ(db.fDeletePeriod, 0);
    EXPECT_EQ(db.fScanInterval, 1000);
    EXPECT_TRUE(db.fbEventS);
    EXPECT_FALSE(db.fbClient);
    EXPECT_EQ(db.fSumInc, "SumTag");
    EXPECT_EQ(db.fUrlBase, "http://h/");
    EXPECT_EQ(db.FiServerID, 4);
    EXPECT_EQ(db.fDeleyLogSec, 2);
}

TEST(SettingsObjects, FontTransfer) {
    TFont font;
    font.Name = "Arial";
    font.SetSize(11);
    font.Style = fsBold | fsUnderline;
    font.Color = 0x123456;
    font.Charset = SHIFTJIS_CHARSET;
    font.Pitch = 2;
    const TFont before = font;

    // A definition without a font name leaves the target font as it was.
    TFontDef cleared;
    cleared.SetFontInfo(font);
    EXPECT_EQ(font, before);

    TFontDef def;
    def.GetFontInfo(font);
    EXPECT_EQ(def.Name, "Arial");
    EXPECT_EQ(def.size, 11);
    EXPECT_EQ(def.FONT_STYLE, fsBold | fsUnderline);
    EXPECT_EQ(def.Color, 0x123456);
    EXPECT_EQ(def.CharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(def.Pitch, 2);

    // A fresh font takes over each of the six values, so a field copied one way only would show
    // here.
    TFont other;
    def.SetFontInfo(other);
    EXPECT_EQ(other.Name, "Arial");
    EXPECT_EQ(other.Size(), 11);
    EXPECT_EQ(other.Style, fsBold | fsUnderline);
    EXPECT_EQ(other.Color, 0x123456);
    EXPECT_EQ(other.Charset, SHIFTJIS_CHARSET);
    EXPECT_EQ(other.Pitch, 2);
}

TEST(SettingsObjects, SecurityEntries) {
    TSecurityDef s;
    // Entry returns a reference into data, so the change shows in data[2]. Numbers 1 to 3 are
    // valid; 0 and 4 throw.
    s.Entry(TSecurityDef::MuteAlarm).Enable = true;
    s.Entry(TSecurityDef::MuteAlarm).UserStr = "x";
    EXPECT_TRUE(s.data[2].Enable);
    s.Clear();
    EXPECT_FALSE(s.data[2].Enable);
    EXPECT_TRUE(s.data[2].UserStr.empty());
    EXPECT_THROW(s.Entry(0), std::out_of_range);
    EXPECT_THROW(s.Entry(4), std::out_of_range);
}
