// The .kplc document: written and read back whole, defaults for what an older file leaves out,
// the password never readable, and damaged files refused with their cause.
#include "spc/tools/limits/LineCalcDocument.h"
#include "platform/system/DocumentError.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Puts settings into each part of the document, so that a value lost in writing or reading shows
// up in ExpectSame. Cols counts from 0, items from 1: SetCount(3) gives the items 1 and 2, and
// index 0 carries none.
TDataObject Sample() {
    TDataObject d;
    d.XmlFile = "/srv/charts/line.xml";
    d.CalcType = 1;
    d.DB = {"KorVozo", "spc", "s3cret;x", "KP_StaticLine", 30};
    d.DecPlace = 3;
    d.PeriodType = 1;
    d.PeriodDay = 7;
    d.PeriodFrom = EncodeDate(2026, 3, 1);
    d.PeriodTo = EncodeDate(2026, 3, 31);
    d.Cols[3].Visible = '0';
    d.Cols[1].Caption = "品目";
    d.Cols[1].Width = 120;
    // The swap puts the columns out of their default order. A reader that numbered them by their
    // place instead of by the stored number would fail the Kind comparison in ExpectSame.
    std::swap(d.Cols[4], d.Cols[5]);
    d.Rows.SetCount(3);
    TColData1 &a = d.Rows.Items(1);
    a.Enable = '1';
    // The quote, the angle brackets and the ampersand have a meaning in XML, so the name comes
    // back whole only if the writer escapes them.
    a.NAME = "O'Neil <&> \"line\"";
    a.SQL = "select LOT, DATA1 From KP_DATA_LOG Where PTIME >= :tfrom and PTIME <= :tto";
    // 255 characters is the longest text kept whole. One more would be cut, and the comparison
    // with the original would fail.
    a.CMT = std::string(255, 'c');
    a.XUCL = "12.5";
    // A line that could not be calculated stands in the document as the text NAN and must come
    // back as that text, not as a number.
    a.XLCL = "NAN";
    a.P[9] = "last";
    d.Rows.Items(2).NAME = "second";
    return d;
}

void ExpectSame(const TDataObject &a, const TDataObject &b) {
    EXPECT_EQ(a.XmlFile, b.XmlFile);
    EXPECT_EQ(a.CalcType, b.CalcType);
    EXPECT_EQ(a.DB.DSN, b.DB.DSN);
    EXPECT_EQ(a.DB.USER, b.DB.USER);
    EXPECT_EQ(a.DB.PWD, b.DB.PWD);
    EXPECT_EQ(a.DB.TABLE, b.DB.TABLE);
    EXPECT_EQ(a.DB.DATAPERIOD, b.DB.DATAPERIOD);
    EXPECT_EQ(a.DecPlace, b.DecPlace);
    EXPECT_EQ(a.PeriodType, b.PeriodType);
    EXPECT_EQ(a.PeriodDay, b.PeriodDay);
    EXPECT_EQ(a.PeriodFrom, b.PeriodFrom);
    EXPECT_EQ(a.PeriodTo, b.PeriodTo);
    for (size_t n = 0; n < a.Cols.size(); ++n) {
        EXPECT_EQ(a.Cols[n].Kind, b.Cols[n].Kind) << n;
        EXPECT_EQ(a.Cols[n].Position, b.Cols[n].Position) << n;
        EXPECT_EQ(a.Cols[n].Caption, b.Cols[n].Caption) << n;
        EXPECT_EQ(a.Cols[n].Visible, b.Cols[n].Visible) << n;
        EXPECT_EQ(a.Cols[n].Width, b.Cols[n].Width) << n;
    }
    // A different count leaves this function at once, because the loop below would otherwise ask b
    // for rows it does not have. The calling test goes on.
    ASSERT_EQ(a.Rows.Count(), b.Rows.Count());
    for (int r = 1; r < a.Rows.Count(); ++r) {
        EXPECT_EQ(a.Rows.Items(r).Enable, b.Rows.Items(r).Enable);
        // Field reaches the texts of a row by column number. Enable is a single character and is
        // compared on its own above.
        for (int kind = 2; kind <= 20; ++kind)
            EXPECT_EQ(a.Rows.Items(r).Field(kind), b.Rows.Items(r).Field(kind)) << r << " " << kind;
    }
}

// Looks at the raw bytes as well as at the values read back, since a writer and a reader that
// share a mistake would still agree with each other.
TEST(LineCalcDocument, ReadsBackWhatItWrote) {
    TTempFolder folder;
    const TDataObject d = Sample();
    WriteLineCalcDocument(d, folder.File("a.kplc"));
    const std::string bytes = folder.Read("a.kplc");
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
    // Compares the offsets of the first occurrences, which fixes the order of the sections. A
    // missing COMMON gives npos, the largest offset, and fails too.
    EXPECT_LT(bytes.find("<COMMON>"), bytes.find("<DB>"));
    EXPECT_LT(bytes.find("<DISP>"), bytes.find("<DATE>"));
    EXPECT_NE(bytes.find("<FPERIODFROMDATE>2026/03/01</FPERIODFROMDATE>"), std::string::npos);
    ExpectSame(d, ReadLineCalcDocument(folder.File("a.kplc")));
}

// Feeds one text both as a column caption and as an item's SQL and counts characters, not bytes.
// 300 kana of three bytes each are 900 bytes; 255 of them are kept, which is 765 bytes.
TEST(LineCalcDocument, LongTextsAreCutToWholeCharactersAndWriteBackTheSame) {
    std::string kana;
    for (int i = 0; i < 300; ++i)
        kana += "あ";
    // Bytes that are not valid UTF-8: 1 + 60 + 1 + 250 = 312 of them. None has the form of a
    // continuation byte, so each counts as a character of its own and the cut still falls at 255.
    const std::string invalid = "a" + std::string(60, '\xC0') + "\xFF" + std::string(250, 'b');
    const struct {
        std::string Text;
        // The leading x moves each kana by one byte, so a cut at a fixed byte offset that suits
        // the first case would split a character in the second.
        size_t Characters;
    } cases[] = {{kana, 255}, {"x" + kana, 255}, {invalid, 255}, {std::string(255, 'c'), 255}, {"短い", 2}};
    for (const auto &c : cases) {
        const std::string bytes = "<root><DISP><DATA1 DEFAULTNO=\"1\" CAPTION=\"" + c.Text +
                                  "\"/></DISP><GRID><DATA1 ENABLE=\"1\" SQL=\"" + c.Text + "\"/></GRID></root>";
        const TDataObject d = LineCalcDocumentFromBytes(bytes);
        for (const std::string &cut : {d.Rows.Items(1).SQL, d.Cols[0].Caption}) {
            size_t characters = 0;
            for (unsigned char b : cut)
                characters += (b & 0xC0) != 0x80;
            EXPECT_EQ(characters, c.Characters) << c.Text.substr(0, 20);
        }
        const std::string first = LineCalcDocumentBytes(d);
        // Compared with the first writing and not with the input, because writing adds the parts
        // the short input leaves out. A text cut in the middle of a character could change again
        // on the second pass.
        EXPECT_EQ(LineCalcDocumentBytes(LineCalcDocumentFromBytes(first)), first) << c.Text.substr(0, 20);
    }
}

// The 4 passed in is the number of decimal places in force before reading. DISP is present here
// without DECPLACE, so it falls to 0; the last check shows the 4 surviving when DISP is absent as
// well.
TEST(LineCalcDocument, OlderFilesGetTheDefaults) {
    const TDataObject d = LineCalcDocumentFromBytes(
        "<?xml version=\"1.0\"?><root><DB><PWD>plain</PWD></DB>"
        "<DISP><DATA2 DEFAULTNO=\"2\" POS=\"2\" VISIBLE=\"1\"/><DATA3 DEFAULTNO=\"3\" CAPTION=\"q\"/></DISP>"
        "<GRID></GRID></root>",
        4);
    // A password without the KVWP: mark is taken as it stands, so files that hold it in plain text
    // can still be opened.
    EXPECT_EQ(d.DB.PWD, "plain");
    EXPECT_EQ(d.DecPlace, 0);
    EXPECT_EQ(d.Cols[1].Caption, "名前");
    EXPECT_EQ(d.Cols[1].Width, 80);
    EXPECT_EQ(d.Cols[1].Visible, '1');
    EXPECT_EQ(d.Cols[2].Caption, "q");
    // DATA3 is present but has no VISIBLE, which means hidden, not the default of its column.
    EXPECT_EQ(d.Cols[2].Visible, '0');
    EXPECT_EQ(d.Cols[20].Caption, "グラフ表示");
    // An empty grid still counts 1, for index 0. Loops over the items start at 1 and so do
    // nothing.
    EXPECT_EQ(d.Rows.Count(), 1);
    // Without DISP the decimal places stay as they were.
    EXPECT_EQ(LineCalcDocumentFromBytes("<root/>", 4).DecPlace, 4);
}

// Child texts lose their trailing blanks, not their leading ones; a display element
// without position takes its number, its caption and width are those of its number; a row
// without ENABLE is off.
TEST(LineCalcDocument, TrimmingAndAbsentAttributes) {
    const TDataObject d = LineCalcDocumentFromBytes(
        "<root><COMMON><XML>/a.xml  </XML><CALCTYPE>1 </CALCTYPE></COMMON>"
        "<DB><DSN> KorVozo</DSN><USER>u  </USER><TABLE>T </TABLE><DATAPERIOD>3</DATAPERIOD></DB>"
        "<DISP><DATA5 DEFAULTNO=\"7\" VISIBLE=\"1x\"/></DISP><GRID><DATA1 NAME=\"n \"/></GRID></root>");
    EXPECT_EQ(d.XmlFile, "/a.xml");
    EXPECT_EQ(d.CalcType, 1);
    EXPECT_EQ(d.DB.DSN, " KorVozo");
    EXPECT_EQ(d.DB.USER, "u");
    EXPECT_EQ(d.DB.TABLE, "T");
    EXPECT_EQ(d.DB.DATAPERIOD, 3);
    // The element DATA5 picks the slot Cols[4], while its DEFAULTNO of 7 becomes the Kind.
    // Position, caption and width follow the 5 of the element's name and not the 7.
    EXPECT_EQ(d.Cols[4].Kind, 7);
    EXPECT_EQ(d.Cols[4].Position, 5);
    // The value 1x still reads as visible, unlike CALCTYPE, where text that is not an integer
    // refuses the file.
    EXPECT_EQ(d.Cols[4].Visible, '1');
    EXPECT_EQ(d.Cols[4].Caption, DefaultColumnCaption(5));
    EXPECT_EQ(d.Cols[4].Width, DefaultColumnWidth(5));
    ASSERT_EQ(d.Rows.Count(), 2);
    EXPECT_EQ(d.Rows.Items(1).Enable, '0');
    // NAME is an attribute, so its trailing blank stays; the trimming applies to child texts.
    EXPECT_EQ(d.Rows.Items(1).NAME, "n ");
}

// Each case is written to a real file, because the message shown to the user must name both the
// file and the cause. The cause comes from the exception, the file name is added by
// DocumentOpenError.
TEST(LineCalcDocument, DamagedFilesAreRefusedWithTheirCause) {
    struct TCase {
        const char *Bytes, *Cause;
    };
    const TCase cases[] = {
        {"<root><DB>", "not an XML document"},
        {"<other/>", "no root element \"root\""},
        {"<root><DATE><FPERIODFROMDATE>31.12.2026</FPERIODFROMDATE></DATE></root>", "bad date in FPERIODFROMDATE"},
        {"<root><COMMON><CALCTYPE>x1</CALCTYPE></COMMON></root>", "bad integer in CALCTYPE"},
        {"<root><DISP><DECPLACE>19</DECPLACE></DISP></root>", "DECPLACE out of 0 to 18"},
        {"<root><DB><PWD>KVWP:AAAA</PWD></DB></root>", "the password cannot be read"},
    };
    TTempFolder folder;
    for (const TCase &c : cases) {
        folder.Write("bad.kplc", c.Bytes);
        try {
            ReadLineCalcDocument(folder.File("bad.kplc"));
            // Reached only when the damaged file was read without an exception. The failure is
            // noted and the remaining cases still run.
            ADD_FAILURE() << c.Bytes;
        } catch (const ELineCalcDocument &e) {
            const std::string shown = DocumentOpenError(folder.File("bad.kplc"), "a control-limit document", e.what());
            EXPECT_NE(shown.find(folder.File("bad.kplc")), std::string::npos) << shown;
            EXPECT_NE(shown.find(c.Cause), std::string::npos) << shown;
        }
    }
}

// Type 0 counts back whole days and leaves today out; type 1 takes the two dates given. Both end
// one second before midnight.
TEST(LineCalcPeriod, CoversWholeDays) {
    // The fraction is the time of day: 0.75 is 18:00. It must not shift the period, so one day
    // back from July 15 is the whole of July 14, and seven days are July 8 to 14.
    const TDateTime today = EncodeDate(2026, 7, 15) + 0.75;
    const TLinePeriod yesterday = CalculationPeriod(0, 1, 0, 0, today);
    EXPECT_EQ(PeriodText(yesterday), "2026/07/14,2026/07/14 23:59:59");
    const TLinePeriod week = CalculationPeriod(0, 7, 0, 0, today);
    EXPECT_EQ(PeriodText(week), "2026/07/08,2026/07/14 23:59:59");
    const TLinePeriod day =
        CalculationPeriod(1, 0, EncodeDate(2026, 2, 28) + 0.3, EncodeDate(2026, 2, 28) + 0.9, today);
    EXPECT_EQ(PeriodText(day), "2026/02/28,2026/02/28 23:59:59");
}

} // namespace
