// Fixture settings of the .kgr tests: every field set away from its default, with texts that
// need escaping, Japanese text and a font text; comparisons field by field.
#include "KgrFixture.h"

#include "events/list/grid/FontText.h"

#include <gtest/gtest.h>

// Holds the characters XML has to escape: ampersand, angle brackets and both kinds of quote.
const char *const FixturePassword = "p&w<d>\"'x";

// A field left at its default would pass a comparison even if the document lost it. A new setting
// therefore needs a value here and a line in the matching comparison below.
void FillEverything(TEvGridParam &p, TColDefList &definitions) {
    p.fDBDsn = "*plant-db";
    p.FDBUid = "operator";
    p.FDbPwd = FixturePassword;
    // Lies between 100 and 10000, limits the load tests see kept, so clamping leaves it as it is.
    p.fMaxRec = 2500;
    p.fColorTable = "KvCOLOR";
    p.fbJumpTable = true;
    p.fJumpTable = "KvJUMP";
    p.fbASTable = true;
    p.fASTable = "KvSOUND";
    p.fiHeaderMode = 2;
    p.fiASPID = 2;
    p.fiAsSID = 1;
    p.fiASLev = 4;
    // An XML attribute turns a raw line break or tab into a blank on reading, so this text comes
    // back unchanged only if they are written as character references.
    p.fSQL = "select Kv_ID, Kv_DATE\r\nfrom KvLOG\twhere Kv_TARGET <> '<none>' /*TIME*/ /*FILTER*/";
    p.fSQLUp = "update KvLOG set Kv_ACK = :T3 where Kv_ID = :1";
    p.fSQLUpAll = "-- update KvLOG set Kv_ACK = '1'";
    p.fSQLC = "select LEV, BLINK, FC, BC from KvCOLOR";
    p.fSQLed = "update KvLOG set /*PARAM*/ where Kv_ID = :1";
    p.fiKvEvent = 1;
    p.fiKvTag = 1;
    p.fiEnableEvent = 1;
    p.fiEnableQueryOnACK = 1;
    p.fKvTag = "SYNC.TAG";
    p.fKvSTag = "警報音";
    p.fiAsSec = 10;
    p.fbFont = true;
    TFont font;
    font.Name = "ＭＳ ゴシック";
    font.SetSize(11);
    font.Style = fsBold | fsUnderline;
    font.Color = 0x0000FF;
    font.Charset = SHIFTJIS_CHARSET;
    // The font is kept as its encoded text; fbFont says that it is to be used.
    p.fstrFont = EncodeFontText(font);
    p.fbWebUnicode = p.fbShowLineNo = p.fb1LineD = p.fb1LineH = true;
    p.fbLowTitle = p.fbColorPrint = p.fbAckCancel = p.fbDisableHint = true;
    // The numbers differ from row to row, such as Auth01 from 10 to 13, so rows stored in the
    // wrong order are noticed.
    for (int i = 0; i < 4; ++i) {
        TSecurityRow &s = p.fSecurity[static_cast<size_t>(i)];
        s.Enable = 1;
        s.SaveLog = i % 2;
        s.Auth01 = 10 + i;
        s.Auth02 = 20 + i;
        s.DlgType = i;
        s.ReasonID = 30 + i;
        s.UserStr = "理由 <" + std::to_string(i) + ">";
        s.UserInt = 40 + i;
    }
    p.fServerType = 3;
    p.fAlarmLog = "ALOG";
    p.fAlarmSet = {"S0", "S1", "S2", "S3"};
    p.fAlarmComment = "ACOMMENT";
    p.fbAlarmCurrentOnly = true;
    p.fEvLog1 = "EV1";
    p.fiEvLog1DataType = 2;
    p.fEvLog2 = "EV2";
    p.fScheduleLog = "SCH";
    p.fSecurityLog = "SEC";
    p.fPXEventLog = "PX";
    p.fKvLogTable = "KvLOG";

    // Entries the caller already had are dropped, so the list always ends up with three
    // definitions.
    definitions.clear();
    for (int i = 0; i < 3; ++i) {
        auto d = std::make_unique<TColDef1>();
        d->fCaption = i == 0 ? "発生\\n日時" : "Col & \"" + std::to_string(i) + "\"";
        // The positions run 2, 1, 0 against the list order, so a reader that took the position
        // from the index would be found out.
        d->fDBPos = 2 - i;
        d->fDBCaption = "Kv_DATE" + std::to_string(i);
        d->fVisible = i != 1;
        d->fWidth = 50 + i;
        d->fbCheckBox = i == 2;
        d->fFloatFmt = "C%.3f";
        d->fDateTimeFmt = "YYYY/MM/DD";
        // 5, 6 and 7 are the kinds 0, 1 and 2 modulo 5; the document has to keep the full number
        // and not the kind.
        d->fStrFmt = 5 + i;
        d->fStrOption = "1=ON;0=OFF";
        d->fDataType = static_cast<TDataType>(i + 1);
        d->fbColor = true;
        d->fbJump = true;
        d->fstrCustom = "未確認=Kv_ACK='0';確認済=Kv_ACK='1'";
        d->fbVideo = true;
        d->fbVideoDt = true;
        // Filter state, which the document does not keep.
        d->fstrFilter = "A*";
        d->fbStrFilter = true;
        // 44531.5 is noon on 1 December 2021, in days since 30 December 1899.
        // ExpectSameDefinitions leaves the filter fields out.
        d->fDtFilter0 = {true, 44531.5};
        d->fstrCustomWhere = "Kv_ACK='0'";
        definitions.push_back(std::move(d));
    }
}

// EXPECT rather than ASSERT lets one run report all the fields that differ.
void ExpectSameSettings(const TEvGridParam &a, const TEvGridParam &b) {
    EXPECT_EQ(a.fDBDsn, b.fDBDsn);
    EXPECT_EQ(a.FDBUid, b.FDBUid);
    // EXPECT_EQ would print both passwords into the test log on a failure; this form prints just
    // the message.
    EXPECT_TRUE(a.FDbPwd == b.FDbPwd) << "the password differs";
// The field name is pasted after a and b and also printed, so a failure names the field. It works
// for nested names such as fSecurity[i].Enable too.
#define KV_SAME(f) EXPECT_EQ(a.f, b.f) << #f
    KV_SAME(fMaxRec);
    KV_SAME(fColorTable);
    KV_SAME(fbJumpTable);
    KV_SAME(fJumpTable);
    KV_SAME(fbASTable);
    KV_SAME(fASTable);
    KV_SAME(fiHeaderMode);
    KV_SAME(fiASPID);
    KV_SAME(fiAsSID);
    KV_SAME(fiASLev);
    KV_SAME(fSQL);
    KV_SAME(fSQLUp);
    KV_SAME(fSQLUpAll);
    KV_SAME(fSQLC);
    KV_SAME(fSQLed);
    KV_SAME(fiKvEvent);
    KV_SAME(fiKvTag);
    KV_SAME(fiEnableEvent);
    KV_SAME(fiEnableQueryOnACK);
    KV_SAME(fKvTag);
    KV_SAME(fKvSTag);
    KV_SAME(fiAsSec);
    KV_SAME(fbFont);
    KV_SAME(fstrFont);
    KV_SAME(fbWebUnicode);
    KV_SAME(fbShowLineNo);
    KV_SAME(fb1LineD);
    KV_SAME(fb1LineH);
    KV_SAME(fbLowTitle);
    KV_SAME(fbColorPrint);
    KV_SAME(fbAckCancel);
    KV_SAME(fbDisableHint);
    KV_SAME(fServerType);
    KV_SAME(fAlarmLog);
    KV_SAME(fAlarmSet);
    KV_SAME(fAlarmComment);
    KV_SAME(fbAlarmCurrentOnly);
    KV_SAME(fEvLog1);
    KV_SAME(fiEvLog1DataType);
    KV_SAME(fEvLog2);
    KV_SAME(fScheduleLog);
    KV_SAME(fSecurityLog);
    KV_SAME(fPXEventLog);
    KV_SAME(fKvLogTable);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("security row " + std::to_string(i));
        KV_SAME(fSecurity[i].Enable);
        KV_SAME(fSecurity[i].SaveLog);
        KV_SAME(fSecurity[i].Auth01);
        KV_SAME(fSecurity[i].Auth02);
        KV_SAME(fSecurity[i].DlgType);
        KV_SAME(fSecurity[i].ReasonID);
        KV_SAME(fSecurity[i].UserStr);
        KV_SAME(fSecurity[i].UserInt);
    }
#undef KV_SAME
}

void ExpectSameDefinitions(const TColDefList &a, const TColDefList &b) {
    // The loop indexes both lists, so different lengths must stop here. The ASSERT ends this
    // function and not the test that called it.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("COL" + std::to_string(i));
        // The lists hold pointers, so the definitions behind them are compared; the pointers
        // themselves would always differ.
        const TColDef1 &x = *a[i], &y = *b[i];
#define KV_SAME(f) EXPECT_EQ(x.f, y.f) << #f
        KV_SAME(fCaption);
        KV_SAME(fDBPos);
        KV_SAME(fDBCaption);
        KV_SAME(fVisible);
        KV_SAME(fWidth);
        KV_SAME(fbCheckBox);
        KV_SAME(fFloatFmt);
        KV_SAME(fDateTimeFmt);
        KV_SAME(fStrFmt);
        KV_SAME(fStrOption);
        KV_SAME(fDataType);
        KV_SAME(fbColor);
        KV_SAME(fbJump);
        KV_SAME(fstrCustom);
        KV_SAME(fbVideo);
        KV_SAME(fbVideoDt);
#undef KV_SAME
    }
}

// The arguments are inserted as they are, so the caller escapes them. DSN, UID and PWD are already
// present, and repeating one in dbAttributes would make the XML malformed. The text in more stands
// between the DB and Column elements.
std::string KgrDocument(const std::string &dbAttributes, const std::string &columns, const std::string &more) {
    return "<?xml version=\"1.0\"?>\r\n<EvGridInfo>\r\n  <DB DSN=\"d\" UID=\"u\" PWD=\"p\" " + dbAttributes + "/>\r\n" +
           more + "  <Column>" + columns + "</Column>\r\n</EvGridInfo>\r\n";
}
