// The scatter settings document: every property round-trips, the layout python reads, the
// version rules of older documents, the web login that is not stored, damaged documents.
#include "spc/charts/scatter/ScatterDocument.h"
#include "shared/services/xml/Encoding.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Checks the settings document both as text and as a file. Changed() supplies settings that differ
// from the defaults; the tests write them, edit the text where an older version is needed, and
// read them back. Whole TFormat values are compared where everything must survive, single
// properties where a version rule or the web login replaces some of them.
TFormat Changed() {
    TFormat f;
    f.MarkColor = 0x123456;
    f.bMarkHint = true;
    // The fields are shown, value, colour, style and width; style 3 is the one written as
    // psDashDot.
    f.XLineHi = {true, 7.5, 0xFF, 3, 2};
    f.YLineLo = {true, -1.25, 0xFF00, 4, 3};
    f.ChartTitle = "散布図\r\n二行";
    f.TitleSize = 20;
    f.SokanPoint = 4;
    f.bDataCnt = true;
    // The angle brackets have to be escaped in the document to come back unchanged.
    f.XTitle = "温度 <℃>";
    f.bYVal = true;
    f.YMaxVal = 99.5;
    f.YMinVal = -3;
    f.bXDms = true;
    f.XDms = 2;
    f.Date = 1.5;
    f.Button = false;
    f.DBConnect = true;
    f.DBDSN = "KvScatter";
    f.DBUID = "user";
    f.DBPWD = "p;w=d";
    f.DBSQL = "select a, b from t where x > 1\r\n---";
    return f;
}

TEST(ScatterDocument, EveryPropertyRoundTrips) {
    const TFormat f = Changed();
    const std::string bytes = ScatterDocumentBytes(f);
    // The bytes are Shift_JIS while the parser takes decoded text, so decoding comes first.
    EXPECT_EQ(ScatterDocumentFromText(DecodeText(bytes, enShiftJIS)), f);
    const std::string text = DecodeText(bytes, enShiftJIS);
    EXPECT_NE(text.find("<KORSPCScatterCHART>"), std::string::npos);
    EXPECT_NE(text.find("<XLineHiStyle>psDashDot</XLineHiStyle>"), std::string::npos);
    // Colours are written as signed numbers: the default left in place here has the bits
    // 0xFF00000F, which read as a signed 32-bit value are -16777201.
    EXPECT_NE(text.find("<FormColor>-16777201</FormColor>"), std::string::npos);
    EXPECT_EQ(text.find("p;w=d"), std::string::npos) << "the password is stored protected";
    EXPECT_LT(text.find("<bXLineHi>"), text.find("<XLineHiValue>"));
    EXPECT_LT(text.find("<XLineHiColor>"), text.find("<XLineHiStyle>"));
    EXPECT_LT(text.find("<XLineHiStyle>"), text.find("<XLineHiWidth>"));
    EXPECT_LT(text.find("<YLineLoWidth>"), text.find("<ChartTitle>"));

    TTempFolder folder;
    WriteScatterDocument(f, folder.File("s.xml"));
    std::string out;
    // An independent parser reads the file. The script cuts off the XML declaration, since the
    // text is already decoded when it is parsed.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys,xml.etree.ElementTree as E\n"
                          "r=E.fromstring(open(sys.argv[1], encoding='cp932').read().split('?>', 1)[1])\n"
                          "p=r.find('Props')\nprint(r.tag, p.text, [e.tag for e in p][:3], len(list(p)))",
                          folder.File("s.xml")},
                         &out),
              0)
        << out;
    // 57 is the number of elements under Props, so a property added to the document changes it.
    EXPECT_NE(out.find("KORSPCScatterCHART TFormat ['VerNo', 'MarkColor', 'LineColor'] 57"), std::string::npos) << out;
}

// The document read back and written again is the same file, byte for byte.
TEST(ScatterDocument, AFileReadBackWritesTheSameBytes) {
    TTempFolder dir;
    WriteScatterDocument(Changed(), dir.File("a.xml"));
    // Comparing bytes also covers element order and number formatting, and requires the protected
    // password to come out the same each time it is written.
    WriteScatterDocument(ReadScatterDocument(dir.File("a.xml")), dir.File("b.xml"));
    EXPECT_EQ(ReadFileBytes(dir.File("b.xml")), ReadFileBytes(dir.File("a.xml")));
}

TEST(ScatterDocument, VersionRules) {
    TFormat f = Changed();
    // Changed() leaves these two at their defaults; without other values here, a property reset by
    // a version rule would look the same as one that was read.
    f.FormColor = 0xABCDEF;
    f.KaikiPoint = 2;
    const std::string text = DecodeText(ScatterDocumentBytes(f), enShiftJIS);
    auto withVersion = [&](int version) {
        std::string t = text;
        // The 10 characters are "<VerNo>" and the three digits of 460. If the written version is
        // another one, find fails and replace throws.
        t.replace(t.find("<VerNo>460"), 10, "<VerNo>" + std::to_string(version));
        return ScatterDocumentFromText(t);
    };
    const TFormat defaults;
    // The versions tried lie on both sides of a threshold: 340 for the form colour, 430 for the
    // guide lines and the mark hint, 1 for the digits and the data count. Below it the value in
    // the text is passed over for the default, so version 0 gives 3 and 1 although the text says 4
    // and 2.
    const TFormat v339 = withVersion(339);
    EXPECT_EQ(v339.FormColor, defaults.FormColor);
    EXPECT_EQ(v339.XLineHi, defaults.XLineHi);
    EXPECT_EQ(withVersion(340).FormColor, 0xABCDEF);
    const TFormat v429 = withVersion(429);
    EXPECT_EQ(v429.FormColor, 0xABCDEF);
    EXPECT_EQ(v429.XLineHi, defaults.XLineHi);
    EXPECT_EQ(v429.XLineLo, defaults.XLineLo);
    EXPECT_EQ(v429.YLineHi, defaults.YLineHi);
    EXPECT_EQ(v429.YLineLo, defaults.YLineLo);
    EXPECT_FALSE(v429.bMarkHint);
    const TFormat v430 = withVersion(430);
    EXPECT_EQ(v430.XLineHi, f.XLineHi);
    EXPECT_EQ(v430.YLineLo, f.YLineLo);
    EXPECT_TRUE(v430.bMarkHint);
    const TFormat v0 = withVersion(0);
    EXPECT_EQ(v0.SokanPoint, 3);
    EXPECT_EQ(v0.KaikiPoint, 1);
    EXPECT_FALSE(v0.bDataCnt);
    const TFormat v1 = withVersion(1);
    EXPECT_EQ(v1.SokanPoint, 4);
    EXPECT_EQ(v1.KaikiPoint, 2);
    EXPECT_TRUE(v1.bDataCnt);
}

TEST(ScatterDocument, WebLoginAndDamage) {
    TFormat f = Changed();
    // With the web connection on, data source and password come back empty but the query stays.
    f.WebConnect = true;
    const TFormat back = ScatterDocumentFromText(DecodeText(ScatterDocumentBytes(f), enShiftJIS));
    EXPECT_EQ(back.DBDSN, "");
    EXPECT_EQ(back.DBPWD, "");
    EXPECT_EQ(back.DBSQL, f.DBSQL);
    // The root name is accepted in capitals too, and a password that was never protected is taken
    // as it stands.
    EXPECT_EQ(
        ScatterDocumentFromText("<KORSPCSCATTERCHART><Props><DBPWD>plain</DBPWD></Props></KORSPCSCATTERCHART>").DBPWD,
        "plain");
    // Another chart's document, whose Props a save would overwrite with a scatter chart's.
    for (const char *bad :
         {"<X>", "<KORSPCScatterCHART><Other/></KORSPCScatterCHART>",
          "<KORSPCScatterCHART><Props><TitleSize>big</TitleSize></Props></KORSPCScatterCHART>",
          "<KORSPCScatterCHART><Props><XLineLoStyle>psWavy</XLineLoStyle></Props></KORSPCScatterCHART>",
          "<KORSPCCCHART><Props><VerNo>500</VerNo></Props></KORSPCCCHART>"})
        EXPECT_THROW(ScatterDocumentFromText(bad), EScatterDocument) << bad;
    // An unreadable file raises the same exception type as a damaged text, so a caller has one
    // type to catch.
    EXPECT_THROW(ReadScatterDocument("/nonexistent/s.xml"), EScatterDocument);
}

} // namespace
