// Documents of earlier versions: the old attribute sets of points and rules are read into the
// new fields, and a whole old document from the fixtures loads.
#include "KevFixture.h"

#include <gtest/gtest.h>

#include "shared/services/xml/Encoding.h"

namespace {

// Feeds documents with the attribute names of older versions through TDataObject::LoadFromStream
// and compares the fields they end up in. Doc wraps a list in an XML declaration and a root
// element, so a test states just the items it needs. Points and rules are tested apart, because
// each list carries its own fbOldFormat mark. The last test loads a whole fixture, then saves and
// reloads it to show that converted values survive.
std::string Doc(const std::string &body) {
    return "<?xml version=\"1.0\"?>\r\n<root>" + body + "</root>";
}

} // namespace

// DES1 moves to DES1S with its trailing space trimmed. DES2 and its numbered parts are joined with
// semicolons into four places, so a and b with the last two missing give a;b;;. The DES3S, DES4S
// and STR_CV attributes are present but stay empty in an old point list.
TEST(OldFormat, PointListsFromTheOldAttributes) {
    TDataObject doc;
    doc.LoadFromStream(Doc("<CheckList><Item ID=\"1\" Enabled=\"1\" DES1=\"T1;T2 \" DES2=\"a\" DES2_1=\"b\" "
                           "DES3S=\"x\" DES4S=\"y\" STR_CV=\"z\" SRC1=\"[s]\" FilePath=\"f.kda\"/></CheckList>"),
                       nullptr);
    const TPointRecord &p = (*doc.fPointRec)[1];
    EXPECT_EQ(p[PointField::DES1S], "T1;T2");
    EXPECT_EQ(p[PointField::DES2S], "a;b;;");
    EXPECT_EQ(p[PointField::DES3S], "");
    EXPECT_EQ(p[PointField::DES4S], "");
    EXPECT_EQ(p[PointField::STR_CV], "");
    EXPECT_EQ(p[PointField::SRC1], "[s]");
    EXPECT_EQ(p[PointField::FilePath], "f.kda");
    EXPECT_TRUE(doc.fPointRec->fbOldFormat);
    EXPECT_FALSE(doc.fRuleRec->fbOldFormat);
}

// Missing parts keep their place here too: [a], b, nothing and d become [a];b;;d, and the trimmed
// parts also stay readable one by one. Unlike points, old rules do take over DESEXP3S and
// DESEXP4S.
TEST(OldFormat, RuleListsFromTheOldAttributes) {
    TDataObject doc;
    doc.LoadFromStream(Doc("<Rules><Item ID=\"2\" Enabled=\"1\" DesExp1=\"1;2\" DesExp2=\"[a]\" DesExp2_1=\"b \" "
                           "DesExp2_3=\"d\" DESEXP3S=\"3\" DESEXP4S=\"4\" RepZeroReset=\"1\" RepRunProgram=\"p\" "
                           "RepEventName=\"e\" RepUserDef=\"u\"/></Rules>"),
                       nullptr);
    const TRuleRecord &r = (*doc.fRuleRec)[2];
    EXPECT_EQ(r[RuleField::DESEXP1S], "1;2");
    EXPECT_EQ(r[RuleField::DESEXP2S], "[a];b;;d");
    EXPECT_EQ(r[RuleField::DesExp2_1], "b");
    EXPECT_EQ(r[RuleField::DesExp2_2], "");
    EXPECT_EQ(r[RuleField::DesExp2_3], "d");
    EXPECT_EQ(r[RuleField::DESEXP3S], "3");
    EXPECT_EQ(r[RuleField::DESEXP4S], "4");
    EXPECT_EQ(r[RuleField::RepZeroReset], "1");
    EXPECT_EQ(r[RuleField::RepRunProgram], "p");
    EXPECT_EQ(r[RuleField::RepEventName], "e");
    EXPECT_EQ(r[RuleField::RepUserDef], "u");
    EXPECT_TRUE(doc.fRuleRec->fbOldFormat);
    EXPECT_FALSE(doc.fPointRec->fbOldFormat);

    // The next document in the new format clears the mark.
    doc.LoadFromStream(Doc("<Rules><Item ID=\"2\" DESEXP1S=\"\"/></Rules>"), nullptr);
    EXPECT_FALSE(doc.fRuleRec->fbOldFormat);
    // Item 2 held b here after the first load, so the empty field shows that loading replaces the
    // old records.
    EXPECT_EQ((*doc.fRuleRec)[2][RuleField::DesExp2_1], "");
}

TEST(OldFormat, FixtureDocumentLoads) {
    const std::string bytes = ReadFileBytes(KV_TEST_DATA "/old-format.kev2");
    // The raw file does not begin with an XML tag. An empty read fails here as well, since index 0
    // of an empty string is the null character.
    ASSERT_EQ(bytes[0], '@');
    TDataObject doc;
    std::string copy;
    doc.LoadFromStream(bytes, &copy);
    EXPECT_EQ(copy, bytes);
    EXPECT_TRUE(doc.fPointRec->fbOldFormat);
    EXPECT_TRUE(doc.fRuleRec->fbOldFormat);
    EXPECT_EQ(doc.fiSilent, -1);
    EXPECT_EQ(doc.fDbDef->FStrDB, "KvEvents");
    EXPECT_EQ(doc.fDbDef->FStrLogTab, "EV");
    EXPECT_EQ(doc.fDbDef->fDeletePeriod, 1000);
    EXPECT_EQ(doc.fColsDef->Column(11).fVisible, "0");
    EXPECT_EQ(doc.fColsDef->Column(1).fCaption, "ポイント");
    EXPECT_EQ(doc.fLevelDef->data[2].SOUND1, "alarm2.wav");
    // TColor keeps red in the low byte, so this is red and 0x00FFFF below is yellow.
    EXPECT_EQ(doc.fLevelDef->data[2].COLOR, 0x0000FF);
    EXPECT_EQ(doc.fFontDef->Name, "ＭＳ ゴシック");
    const TPointRecord &p = (*doc.fPointRec)[3];
    EXPECT_EQ(p[PointField::COMMENT], "第1ポンプ");
    EXPECT_EQ(p[PointField::DES1S], "OUT1");
    EXPECT_EQ(p[PointField::DES2S], "OUT2;OUT3;;");
    const TRuleRecord &r = (*doc.fRuleRec)[1];
    EXPECT_EQ(r[RuleField::Rule], "[TEMP] > 80");
    EXPECT_EQ(r[RuleField::LogCaption], "温度高");
    EXPECT_EQ(r[RuleField::DESEXP2S], "1;0;;");
    ASSERT_EQ(doc.fColorDef->Count(), 1);
    EXPECT_EQ(doc.fColorDef->ReadItem(0)->fBkColor, 0x00FFFF);
    // Saved again, the document is in the new format.
    TDataObject again;
    std::string xml;
    doc.SaveToXML("", &xml);
    again.LoadFromStream(xml, nullptr);
    EXPECT_FALSE(again.fPointRec->fbOldFormat);
    EXPECT_EQ((*again.fPointRec)[3][PointField::DES2S], "OUT2;OUT3;;");
}
