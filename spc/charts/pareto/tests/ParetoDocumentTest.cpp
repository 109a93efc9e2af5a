// The Pareto settings document: a full round trip, the code table written up to its first
// empty entry, "#CRLF#", the protected password, the rules of reading, and the file as xmllint
// and iconv see it.
#include "spc/charts/pareto/ParetoDocument.h"
#include "shared/services/xml/Encoding.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Sets the values that need care in the file: line breaks, Japanese text, a semicolon in the
// password, and a code table with a hole. Whatever is not set here keeps its value from
// DefaultParetoSettings.
TFormat1 Sample() {
    TFormat1 s = DefaultParetoSettings();
    s.DBDataSource = "PCHART";
    s.DBName = "spc";
    s.DBPass = "s3cret;x";
    s.SQL = "select CODE, SUM(NUM) from T\r\n---\r\n";
    s.Title = "不良\r\n内訳";
    s.UnitName = "個";
    s.GraphCnt = 7;
    s.GraphColor = 0x123456;
    s.OffSetTime = 1.5;
    s.CSVConnect = true;
    s.CSVName = "/data/不良.csv";
    s.Codes[0] = {"A", "Alpha"};
    // A code without a display name is still a stored entry, and it gives the empty DisplayName
    // element that the layout test looks for.
    s.Codes[1] = {"B", ""};
    // Codes[2] is left empty on purpose. Writing stops at that hole, so this entry must not reach
    // the document.
    s.Codes[3] = {"D", "Delta"};
    return s;
}

// Decodes the Shift_JIS bytes so that the tests can search them with their own literals and hand
// them to ParetoSettingsFromText.
std::string Text(const TFormat1 &s) {
    return DecodeText(ParetoDocumentBytes(s), enShiftJIS);
}

// Changes the first match only. A pattern that is not found fails the test but returns the text
// unchanged, so a test cannot pass unnoticed on an unedited document.
std::string Replace(std::string text, const std::string &from, const std::string &to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST(ParetoDocument, RoundTripsEverySetting) {
    const TFormat1 s = Sample();
    const TFormat1 r = ParetoSettingsFromText(Text(s));
    // Sample() does not set the version. 460 comes from the defaults and is stored like any other
    // setting.
    EXPECT_EQ(r.Ver_No, 460);
    EXPECT_EQ(r.DBDataSource, "PCHART");
    EXPECT_EQ(r.DBPass, "s3cret;x");
    EXPECT_EQ(r.SQL, s.SQL);
    EXPECT_EQ(r.Title, "不良\r\n内訳");
    EXPECT_EQ(r.CTitle, "サンプル累計");
    EXPECT_EQ(r.GraphCnt, 7);
    EXPECT_EQ(r.GraphColor, 0x123456);
    EXPECT_EQ(r.FormColor, s.FormColor);
    EXPECT_EQ(r.BackColor, s.BackColor);
    EXPECT_DOUBLE_EQ(r.OffSetTime, 1.5);
    EXPECT_TRUE(r.CSVConnect);
    EXPECT_TRUE(r.LineStPint);
    EXPECT_EQ(r.CSVName, "/data/不良.csv");
    EXPECT_EQ(r.Codes[0].DisplayName, "Alpha");
    EXPECT_EQ(r.Codes[1].Code, "B");
    // Entry 3 is empty: entry 4 is not stored.
    EXPECT_TRUE(r.Codes[3].Empty());
}

TEST(ParetoDocument, LayoutOfTheDocument) {
    const std::string text = Text(Sample());
    EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>"));
    // An XML parser turns CR LF into a bare LF, so the title's line break travels as a marker and
    // is restored on reading.
    EXPECT_NE(text.find("<Title>不良#CRLF#内訳</Title>"), std::string::npos);
    EXPECT_NE(text.find("<TitleLineFd>False</TitleLineFd>"), std::string::npos);
    EXPECT_NE(text.find("<OffSetTime>1.5</OffSetTime>"), std::string::npos);
    EXPECT_NE(text.find("<DisplayName/>"), std::string::npos);
    EXPECT_EQ(text.find("s3cret"), std::string::npos); // never readable
    EXPECT_LT(text.find("<Ver_No>"), text.find("<DBDataSource"));
    EXPECT_LT(text.find("<DBWebUse>"), text.find("<OffSetTime>"));
    EXPECT_LT(text.find("<Props>"), text.find("<LookUp>"));
    // Index counts from 1, so Codes[3], behind the hole, would have been entry 4.
    EXPECT_EQ(text.find("<Index>4"), std::string::npos);
}

TEST(ParetoDocument, ReadingRules) {
    const std::string text = Text(Sample());
    // A readable password from an older document is taken as it is.
    const size_t from = text.find("<DBPass>"), to = text.find("</DBPass>");
    // The tail starts at the closing tag, so only the protected content is exchanged and the
    // element stays well formed.
    std::string clear = text.substr(0, from) + "<DBPass>plain" + text.substr(to);
    EXPECT_EQ(ParetoSettingsFromText(clear).DBPass, "plain");
    // Missing elements load as 0, False or empty; unknown ones are ignored.
    std::string missing = Replace(text, "<GraphCnt>7</GraphCnt>", "<Unknown>1</Unknown>");
    // The result is 0, not the 10 that the default settings carry: a missing element does not fall
    // back to the defaults.
    EXPECT_EQ(ParetoSettingsFromText(missing).GraphCnt, 0);
    // Entry numbers outside 1..100 are skipped; one that is no number fails the document.
    EXPECT_TRUE(ParetoSettingsFromText(Replace(text, "<Index>1", "<Index>120")).Codes[0].Empty());
    // The closing bracket in the pattern pins the whole number. Entry 1, code A, becomes entry 100
    // and lands in Codes[99], the last place allowed.
    const TFormat1 last = ParetoSettingsFromText(Replace(text, "<Index>1<", "<Index>100<"));
    EXPECT_TRUE(last.Codes[0].Empty());
    EXPECT_EQ(last.Codes[99].Code, Sample().Codes[0].Code);
    // The first numbers past either end. Both places are checked because a number clamped into the
    // range would turn up in Codes[0] or Codes[99].
    for (const char *beyond : {"<Index>101<", "<Index>0<"}) {
        const TFormat1 skipped = ParetoSettingsFromText(Replace(text, "<Index>1<", beyond));
        EXPECT_TRUE(skipped.Codes[0].Empty()) << beyond;
        EXPECT_TRUE(skipped.Codes[99].Empty()) << beyond;
    }
    EXPECT_THROW(ParetoSettingsFromText(Replace(text, "<Index>1", "<Index>x")), EParetoDocument);
    // Both tags are renamed so that the text stays well-formed XML and the exception comes from
    // the absent LookUp, not from the parser.
    EXPECT_THROW(ParetoSettingsFromText(Replace(Replace(text, "<LookUp>", "<Other>"), "</LookUp>", "</Other>")),
                 EParetoDocument);
    EXPECT_THROW(ParetoSettingsFromText("<KORSPCPARETOCHART><Props>TFormat1</Props></KORSPCPARETOCHART>"),
                 EParetoDocument);
    EXPECT_THROW(ParetoSettingsFromText("not xml <"), EParetoDocument);
}

// The document read back and written again is the same file, byte for byte.
TEST(ParetoDocument, AFileReadBackWritesTheSameBytes) {
    TTempFolder folder;
    WriteParetoSettings(Sample(), folder.File("a.xml"));
    WriteParetoSettings(ReadParetoSettings(folder.File("a.xml")), folder.File("b.xml"));
    // The files are compared, not the settings: Codes[3] is lost in the first writing, so the
    // settings differ from Sample(). Equal bytes also require the password's protected form to be
    // the same at each writing.
    EXPECT_EQ(ReadFileBytes(folder.File("b.xml")), ReadFileBytes(folder.File("a.xml")));
}

TEST(ParetoDocument, FileIsShiftJisXml) {
    TTempFolder folder;
    const std::string path = folder.File("pareto.xml");
    WriteParetoSettings(Sample(), path);
    std::string out;
    // The path is the argument after the script, which the shell sees as $0, so it needs no
    // quoting of its own. The && makes the exit code nonzero if either program rejects the file.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "xmllint --noout \"$0\" && iconv -f SHIFT_JIS -t UTF-8 \"$0\"", path}, &out),
              0)
        << out;
    EXPECT_NE(out.find("<UnitName>個</UnitName>"), std::string::npos);
    EXPECT_EQ(ReadParetoSettings(path).UnitName, "個");
    // A missing file raises the same exception type as a malformed document, so a caller needs one
    // handler for both.
    EXPECT_THROW(ReadParetoSettings(folder.File("missing.xml")), EParetoDocument);
}

} // namespace
