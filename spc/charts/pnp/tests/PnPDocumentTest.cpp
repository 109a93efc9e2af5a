// The p/np settings document and point store: defaults, the round trip of every field, the rule list's end, the
// version rule of FormColor, line breaks, the web login, and documents that cannot be read.
#include "spc/charts/pnp/PnPDocument.h"

#include "spc/charts/pnp/PnPData.h"

#include "shared/services/xml/Encoding.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// PnPDocumentBytes gives Shift_JIS, so the bytes are decoded here to let tests search them with
// the Japanese literals of this source. Only the bytes change: the XML declaration in the text
// still names Shift_JIS, which matters to a test that writes the text to a file.
std::string Utf8Text(const TPnPDocument &d) {
    const std::string bytes = PnPDocumentBytes(d);
    return DecodeText(bytes, enShiftJIS);
}

// A plain TPnPDocument has an empty rule table. InitPnPRules fills the first eight entries, so a
// test that wants a list starting with Rule1 to Rule8 begins here.
TPnPDocument Defaults() {
    TPnPDocument d;
    InitPnPRules(d.Rules);
    return d;
}

// Every field away from its default.
TPnPDocument Changed() {
    // Starting from Defaults fills entries 1 to 8. On an empty table the ninth rule set below
    // would lie behind a gap and be lost on writing, because the list ends at the first empty
    // entry.
    TPnPDocument d = Defaults();
    TProps &p = d.Props;
    p.dt = 1.5;
    // WebDBConnect stays false on purpose: with it set, the data source, name and password come
    // back empty, and the round trip tests that compare all of Props would fail.
    p.AutoScale = p.DBConnect = p.CSVConnect = p.CSVFieldsb = p.CSVDateb = p.CSVFilterb = p.CSVSampleb = true;
    p.Buttons = false;
    p.CSVDataCol = 3, p.CSVKeyCol = 1, p.CSVFilterCol = 2, p.CSVSample = 50;
    p.CSVFileName = "/data/検査.csv", p.CSVFilter = "ライン1";
    p.DBDataSource = "*host1", p.DBName = "spc", p.DBPW = "s3cret;x", p.DBSQL = "select 1\r\n---";
    p.PnPColor = 65280, p.PnPStyle = 2, p.PnPWidth = 3, p.PnPMarkSize = 4;
    p.CLColor = 1, p.CLStyle = 2, p.CLWidth = 3, p.UCLColor = 4, p.UCLStyle = 3, p.UCLWidth = 2;
    p.LCLColor = 7, p.LCLStyle = 4, p.LCLWidth = 5;
    p.PCLVal = 0.05, p.PUCLVal = 0.125, p.PLCLVal = -0.01;
    p.PCLFlg = p.PUCLFlg = p.PLCLFlg = p.PControlAuto = false;
    p.NPCLVal = 2, p.NPUCLVal = 6.157, p.NPLCLVal = 1e-5;
    p.NPCLFlg = p.NPUCLFlg = p.NPLCLFlg = p.NPControlAuto = false;
    // FormColor survives the round trip only because Ver_No keeps its default of 450; a document
    // of version 339 or lower gets the button face colour instead.
    p.DrowDataCnt = 11, p.PointCnt = 4, p.FormColor = 12632256, p.BackColor = 0;
    p.DefaultMaxVal = 50, p.DefaultMinVal = -5, p.PMaxVal = 0.5, p.PMinVal = 0.1;
    p.DrowGraph = PnPGraphNP, p.Titol = "不良率", p.UnitType = 2;
    p.TCLRule = "proc Func {i} {\r\n  return 0\r\n}";
    p.bCopy = p.bScale = true;
    // Index 8 is the ninth entry, directly after the eight defaults, so the written list has nine
    // entries without a gap. The Python test below counts them.
    d.Rules[8] = {42, "00FF00", "R9", "九"};
    return d;
}

TEST(PnPSettings, Defaults) {
    const TProps p;
    EXPECT_EQ(p.Ver_No, 450);
    EXPECT_EQ(p.dt, 30);
    EXPECT_TRUE(p.Buttons);
    EXPECT_FALSE(p.AutoScale || p.DBConnect || p.CSVConnect || p.WebDBConnect);
    EXPECT_EQ(p.PnPColor, 255);
    EXPECT_EQ(p.PnPWidth, 2);
    EXPECT_EQ(p.PnPMarkSize, 3);
    EXPECT_EQ(p.UCLColor, 16711680);
    EXPECT_EQ(p.UCLStyle, 1);
    EXPECT_TRUE(p.PControlAuto && p.NPControlAuto && p.PCLFlg && p.NPLCLFlg);
    EXPECT_EQ(p.DrowDataCnt, 20);
    EXPECT_EQ(p.PointCnt, 2);
    EXPECT_EQ(p.FormColor, -16777201);
    EXPECT_EQ(p.BackColor, 16777215);
    EXPECT_EQ(p.DefaultMaxVal, 100);
    EXPECT_EQ(p.PMaxVal, 1.0);
    EXPECT_EQ(p.DrowGraph, 1);

    TPnPRuleTable rules;
    rules[20] = {21, "FF00", "keep", "kept"};
    InitPnPRules(rules);
    EXPECT_EQ(rules[0], (TAlarmStruct{1, "FF", "Rule1", "１点が領域Ａを超えている"}));
    EXPECT_EQ(rules[7], (TAlarmStruct{8, "FF", "Rule8", "連続する８点が領域Ｃを超えた領域にある"}));
    EXPECT_EQ(rules[20].RuleNo, 21) << "entries 9 to 100 survive Init";
    EXPECT_EQ(PnPRuleColorValue("FF"), 255);
    // Parsing stops at the first character that is no hex digit, so a text that starts with one
    // gives 0, the same as an empty text.
    EXPECT_EQ(PnPRuleColorValue("zz"), 0);
    EXPECT_EQ(PnPRuleColorValue("1fz0"), 0x1f); // the valid leading digits only
    EXPECT_EQ(PnPRuleColorValue(""), 0);
}

TEST(PnPDocument, DefaultsRoundTrip) {
    const TPnPDocument back = PnPDocumentFromText(Utf8Text(Defaults()));
    EXPECT_EQ(back.Props, TProps());
    EXPECT_EQ(back.Rules, Defaults().Rules);
}

TEST(PnPDocument, EveryFieldRoundTrips) {
    const TPnPDocument d = Changed();
    TTempFolder dir;
    WritePnPDocument(d, dir.File("a.xml"));
    const TPnPDocument back = ReadPnPDocument(dir.File("a.xml"));
    EXPECT_EQ(back.Props, d.Props);
    EXPECT_EQ(back.Rules, d.Rules);
}

// A document saved by an editor that puts a byte-order mark in front reads the same.
TEST(PnPDocument, ADocumentWithAByteOrderMarkReads) {
    TTempFolder dir;
    const TPnPDocument d = Changed();
    // The mark is the UTF-8 one and Utf8Text has already decoded the document, so the file written
    // here is UTF-8 throughout.
    const std::string marked = "\xEF\xBB\xBF" + Utf8Text(d);
    std::string declared = marked;
    // The declaration must follow the bytes: left at Shift_JIS it would contradict both the mark
    // and the text. The 9 is the length of "Shift_JIS".
    const std::size_t at = declared.find("Shift_JIS");
    if (at != std::string::npos)
        declared.replace(at, 9, "UTF-8");
    WriteFileBytes(dir.File("marked.xml"), declared);
    const TPnPDocument back = ReadPnPDocument(dir.File("marked.xml"));
    EXPECT_EQ(back.Props, d.Props);
}

// The document read back and written again is the same file, byte for byte.
TEST(PnPDocument, AFileReadBackWritesTheSameBytes) {
    TTempFolder dir;
    WritePnPDocument(Changed(), dir.File("a.xml"));
    // Equal bytes also need the protected password to come out the same on both writes; a
    // protection that varied from one write to the next would fail here.
    WritePnPDocument(ReadPnPDocument(dir.File("a.xml")), dir.File("b.xml"));
    EXPECT_EQ(ReadFileBytes(dir.File("b.xml")), ReadFileBytes(dir.File("a.xml")));
}

TEST(PnPDocument, LayoutAndStoredForms) {
    const std::string text = Utf8Text(Changed());
    // rfind with position 0 can match only at the very start, so nothing may stand before the
    // declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>", 0), 0u);
    EXPECT_NE(text.find("<KORSPCPNPCHART>"), std::string::npos);
    EXPECT_NE(text.find("<Titol>不良率</Titol>"), std::string::npos);
    EXPECT_NE(text.find("<TCLRule>proc Func {i} {#CRLF#  return 0#CRLF#}</TCLRule>"), std::string::npos);
    EXPECT_NE(text.find("<NPLCLVal>1E-5</NPLCLVal>"), std::string::npos);
    EXPECT_NE(text.find("<AutoScale>True</AutoScale>"), std::string::npos);
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << "the password is stored protected";
    // Ver_No first, bScale last, in the order of TProps.
    EXPECT_LT(text.find("<Ver_No>"), text.find("<dt>"));
    EXPECT_LT(text.find("<TCLRule>"), text.find("<bScale>"));
    EXPECT_LT(text.find("<bScale>"), text.find("<RuleProp>"));
}

TEST(PnPDocument, RuleListStopsAtFirstEmptyEntry) {
    TPnPDocument d;
    // Entries 1 and 2 are written, entry 3 is left empty and ends the list, so entry 4 is lost
    // although it is filled. That gives two Index elements.
    d.Rules[0] = {1, "FF", "a", "b"};
    d.Rules[1] = {0, "FF", "", ""}; // number 0 with a colour is still written
    d.Rules[3] = {4, "FF", "lost", ""};
    const std::string text = Utf8Text(d);
    size_t count = 0;
    for (size_t at = text.find("<Index>"); at != std::string::npos; at = text.find("<Index>", at + 1))
        ++count;
    EXPECT_EQ(count, 2u);
    const TPnPDocument back = PnPDocumentFromText(text);
    EXPECT_EQ(back.Rules[1], d.Rules[1]);
    // k counts from 1 as the Index numbers do, hence k - 1 for the array. The loop starts at the
    // empty third entry and so covers the lost fourth one too.
    for (int k = 3; k <= PnPRuleCount; ++k)
        EXPECT_EQ(back.Rules[k - 1], TAlarmStruct()) << k;
    // A full list keeps its hundredth entry.
    TPnPDocument full;
    // With no empty entry to stop at, the list ends at the table's size, and entry 100 must be
    // neither skipped on writing nor refused on reading.
    for (int k = 1; k <= PnPRuleCount; ++k)
        full.Rules[k - 1] = {k, "FF", "r" + std::to_string(k), ""};
    EXPECT_EQ(PnPDocumentFromText(Utf8Text(full)).Rules[PnPRuleCount - 1], full.Rules[PnPRuleCount - 1]);
}

TEST(PnPDocument, FormColorOnlyAfterVersion339) {
    // FormColor stands before Ver_No here, so the reader must apply the version rule whatever the
    // order of the elements.
    const std::string doc = "<KORSPCPNPCHART><Props>TProps<FormColor>255</FormColor><Ver_No>%V</Ver_No>"
                            "</Props><RuleProp/></KORSPCPNPCHART>";
    auto read = [&](const std::string &version) {
        std::string text = doc;
        text.replace(text.find("%V"), 2, version);
        return PnPDocumentFromText(text).Props.FormColor;
    };
    EXPECT_EQ(read("300"), PnPButtonFaceColor);
    EXPECT_EQ(read("339"), PnPButtonFaceColor);
    EXPECT_EQ(read("340"), 255);
}

TEST(PnPDocument, LineBreaksAndUnknownElements) {
    // The loose texts "TProps" and "TAlarmStruct" must not disturb the fields around them, and the
    // unknown element is passed over. Index 101 lies outside the table of 100 and is dropped
    // without an error.
    const TPnPDocument back = PnPDocumentFromText(
        "<KORSPCPNPCHART><Props>TProps<Titol>a#CRLF#b</Titol><DBSQL>x\ny</DBSQL><Unknown>1</Unknown><DBPW>plain</DBPW>"
        "</Props><RuleProp><Index>7<Rule>TAlarmStruct<RuleNo>3</RuleNo><RuleColor>FF</RuleColor></Rule></Index>"
        "<Index>101<Rule><RuleNo>5</RuleNo></Rule></Index></RuleProp></KORSPCPNPCHART>");
    EXPECT_EQ(back.Props.Titol, "a\r\nb");
    // A bare line feed comes back as CR LF, just as the #CRLF# mark does.
    EXPECT_EQ(back.Props.DBSQL, "x\r\ny");
    EXPECT_EQ(back.Props.DBPW, "plain") << "a readable password of an older document is taken";
    // The number in Index chooses the slot, not RuleNo: Index 7 fills Rules[6] although the rule's
    // own number is 3. Elements left out, here the last two, stay empty.
    EXPECT_EQ(back.Rules[6], (TAlarmStruct{3, "FF", "", ""}));
    EXPECT_EQ(back.Rules[0], TAlarmStruct());
}

// Rule scripts and queries compare with "<" and ">", which must come back as written.
TEST(PnPDocument, MarkupCharactersRoundTrip) {
    // Unescaped, the "<" and "&" in these texts would break the XML. The query also ends in a line
    // break and dashes, so escaping and the line break mark are tried together.
    TPnPDocument d;
    d.Props.TCLRule = "proc Func {i} { if {[KSVal $i] > [KS3UC $i] && 1 < 2} {return 1}; return 0 }";
    d.Props.DBSQL = "select a, b, c from t where x <> 'a&b'\r\n---";
    d.Rules[0] = {1, "FF", "<1>", "a > b"};
    const TPnPDocument back = PnPDocumentFromText(DecodeText(PnPDocumentBytes(d), enShiftJIS));
    EXPECT_EQ(back.Props.TCLRule, d.Props.TCLRule);
    EXPECT_EQ(back.Props.DBSQL, d.Props.DBSQL);
    EXPECT_EQ(back.Rules[0], d.Rules[0]);
}

TEST(PnPDocument, WebLoginIsNotStored) {
    TPnPDocument d = Changed();
    // Changed gives the data source, name and password values, so their coming back empty is the
    // effect of this flag alone. The query is not part of the login and is kept.
    d.Props.WebDBConnect = true;
    const TPnPDocument back = PnPDocumentFromText(Utf8Text(d));
    EXPECT_TRUE(back.Props.WebDBConnect);
    EXPECT_EQ(back.Props.DBDataSource, "");
    EXPECT_EQ(back.Props.DBName, "");
    EXPECT_EQ(back.Props.DBPW, "");
    EXPECT_EQ(back.Props.DBSQL, d.Props.DBSQL);
}

TEST(PnPDocument, UnreadableDocumentsAreErrors) {
    // Both Props and RuleProp must be present, though either may be empty. Numbers take a decimal
    // point, not a comma, and a flag of "yes" is refused. A password with the KVWP: prefix that
    // cannot be read is an error, whereas one without it is taken as plain text.
    const char *const bad[] = {
        "not xml <",
        "<KORSPCPNPCHART><RuleProp/></KORSPCPNPCHART>",
        "<KORSPCPNPCHART><Props/></KORSPCPNPCHART>",
        "<KORSPCPNPCHART><Props><DrowDataCnt>x</DrowDataCnt></Props><RuleProp/></KORSPCPNPCHART>",
        "<KORSPCPNPCHART><Props><AutoScale>yes</AutoScale></Props><RuleProp/></KORSPCPNPCHART>",
        "<KORSPCPNPCHART><Props><dt>1,5</dt></Props><RuleProp/></KORSPCPNPCHART>",
        "<KORSPCPNPCHART><Props/><RuleProp><Index>one<Rule/></Index></RuleProp></KORSPCPNPCHART>",
        "<KORSPCPNPCHART><Props><DBPW>KVWP:AAAA</DBPW></Props><RuleProp/></KORSPCPNPCHART>",
        // Another chart's document, which a save would overwrite with a p/np chart's.
        "<KORSPCCCHART><Props/><RuleProp/></KORSPCCCHART>",
    };
    for (const char *text : bad)
        EXPECT_THROW(PnPDocumentFromText(text), EPnPDocument) << text;
    // A missing file raises the same exception as bad content, so a caller needs to catch only one
    // type.
    EXPECT_THROW(ReadPnPDocument("/nonexistent/pnp.xml"), EPnPDocument);
}

// Python's XML reader takes the document once its Shift_JIS bytes are decoded.
TEST(PnPDocument, PythonReadsTheDocument) {
    TTempFolder dir;
    WritePnPDocument(Changed(), dir.File("a.xml"));
    std::string out;
    // The script decodes the bytes itself and cuts off the declaration, so the parser never has to
    // handle the declared encoding. It writes UTF-8 bytes to stdout, which keeps the title
    // independent of the locale.
    const int rc =
        RunProgram({"/usr/bin/python3", "-c",
                    "import sys, xml.etree.ElementTree as E\n"
                    "t = open(sys.argv[1], 'rb').read().decode('cp932')\n"
                    "r = E.fromstring(t.split('?>', 1)[1])\n"
                    "p = r.find('Props')\n"
                    "t = '%s %d %s %d\\n' % (r.tag, len(list(p)), p.find('Titol').text, len(r.find('RuleProp')))\n"
                    "sys.stdout.buffer.write(t.encode('utf-8'))\n",
                    dir.File("a.xml")},
                   &out);
    ASSERT_EQ(rc, 0);
    // 62 is the number of elements under Props, so storing one more field there changes it; 9 is
    // the eight default rules and the one added by Changed.
    EXPECT_EQ(out, "KORSPCPNPCHART 62 不良率 9\n");
}

TEST(PnPData, BlocksOfAThousand) {
    TDataManager store;
    // 1001 records go one past the first block: index 999 is the last of the first block and index
    // 1000 the first of the second.
    for (int i = 0; i < 1001; ++i)
        store.Add().np = i;
    EXPECT_EQ(store.Count(), 1001);
    EXPECT_EQ(store.Get(1000).np, 1000);
    EXPECT_EQ(store.Get(999).np, 999);
    EXPECT_THROW(store.Get(1001), std::out_of_range);
    // The address is kept to compare after Clear. Because Clear keeps the memory, a reference
    // taken before it would later show the data of whichever record reuses the place.
    TPnPPoint *first = &store.Get(0);
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    TPnPPoint &again = store.Add();
    EXPECT_EQ(&again, first) << "Clear keeps the blocks";
    EXPECT_EQ(again.np, 0) << "a reused record starts fresh";
}

} // namespace
