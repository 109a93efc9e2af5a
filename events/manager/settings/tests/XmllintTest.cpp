// The written document against xmllint: it is well-formed, xmllint reads every escaped value as
// we hold it, and documents xmllint rewrites (formatted, canonical) read back unchanged.
#include "KevFixture.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs the external xmllint program on a saved document, to judge the writer by another parser
// than the program's own. SetUp fills a TDataObject, saves it as doc.xml in a temporary folder and
// keeps it in FDoc as the reference. The tests then check the file's form, single values through
// XPath, and a reload of what xmllint wrote.
class XmllintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and the test body is then not run.
        if (access("/usr/bin/xmllint", X_OK) != 0)
            GTEST_SKIP() << "xmllint is not installed";
        FillEverything(FDoc);
        std::string xml;
        FDoc.SaveToXML("", &xml);
        FTmp.Write("doc.xml", xml);
    }

    // string() gives the first matching node's value and an empty text when nothing matches, so an
    // absent attribute looks like an empty one.
    std::string XPath(const std::string &expr) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/xmllint", "--xpath", "string(" + expr + ")", FTmp.File("doc.xml")}, &out), 0)
            << expr;
        // xmllint ends its answer with a line feed.
        if (out.ends_with('\n'))
            out.pop_back();
        return out;
    }

    TTempFolder FTmp;
    TDataObject FDoc;
};

} // namespace

TEST_F(XmllintTest, WrittenDocumentIsWellFormed) {
    EXPECT_EQ(RunProgram({"/usr/bin/xmllint", "--noout", FTmp.File("doc.xml")}), 0);
}

TEST_F(XmllintTest, XmllintReadsTheValuesWeHold) {
    // EXPECT_TRUE on a comparison keeps the password out of the failure message; EXPECT_EQ would
    // print it.
    EXPECT_TRUE(XPath("/root/DB/@PWD") == FixturePassword) << "the password reads differently";
    EXPECT_EQ(XPath("/root/DB/@UseKvLOG"), "1");
    EXPECT_EQ(XPath("/root/@SilentButton"), "5");
    EXPECT_EQ(XPath("/root/@ShowHeader"), "false");
    for (int f : {RuleField::Rule, RuleField::LogCaption, RuleField::RunProgram, RuleField::DESEXP2S})
        EXPECT_EQ(XPath("/root/Rules/Item[@ID='2']/@" + std::string(RuleFieldNames[f])), (*FDoc.fRuleRec)[2][f]);
    for (int f = 0; f < PointField::Count; ++f)
        EXPECT_EQ(XPath("/root/CheckList/Item[@ID='5000']/@" + std::string(PointFieldNames[f])),
                  (*FDoc.fPointRec)[5000][f]);
    EXPECT_EQ(XPath("/root/FontDef/@FONT_NAME"), "ＭＳ ゴシック");
    EXPECT_EQ(XPath("/root/SecurityDef/ChangeAlarm/@UserStr"), "理由 <2>");
    EXPECT_EQ(XPath("count(/root/RowColor/*)"), "2");
    EXPECT_EQ(XPath("name(/root/RowColor/*[2])"), "COLUMN2");
}

TEST_F(XmllintTest, DocumentsRewrittenByXmllintReadBack) {
    // --format adds white space between elements; --c14n drops the XML declaration, sorts
    // attributes and writes empty elements as tag pairs. Neither may change a value.
    for (const char *option : {"--format", "--c14n"}) {
        std::string rewritten;
        ASSERT_EQ(RunProgram({"/usr/bin/xmllint", option, FTmp.File("doc.xml")}, &rewritten), 0) << option;
        TDataObject doc;
        doc.LoadFromStream(rewritten, nullptr);
        ExpectSameDocument(FDoc, doc);
    }
}
