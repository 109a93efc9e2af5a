// Well-formedness verdicts of the reader against xmllint on the same documents, good and broken.
#include "shared/services/xml/XMLParser.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Only exceptions derived from std::exception count as a rejection; anything else would escape and
// fail the test. The verdict says nothing of the reason for the refusal.
bool OursAccepts(const std::string &text) {
    try {
        // A new parser for each document keeps a failed parse from affecting the next verdict.
        TXMLParser parser;
        parser.SetText(text);
        parser.CreateDocument();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Nested(2) gives "<e><e></e></e>": every tag is closed, so depth is the only thing such a
// document can be refused for. The table accepts 100 levels and expects both programs to refuse
// 300.
std::string Nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<e>";
    for (int i = 0; i < depth; ++i)
        s += "</e>";
    return s;
}

} // namespace

// Both programs are held to the expected verdict separately, so a failure shows which one departed
// from it, and a mistake they share still shows.
TEST(XmllintCrossCheck, SameVerdictOnGoodAndBrokenDocuments) {
    if (access("/usr/bin/xmllint", X_OK) != 0)
        GTEST_SKIP() << "xmllint is not installed";
    struct {
        std::string text;
        bool wellFormed;
    } documents[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>", true},
        {"<KorvaneTrendDef version=\"1.0\">\n  <!-- pens > 0 -->\n  <Pen No=\"1\" Expr=\"a&gt;b\" Path='c:/x/>y'>"
         "\n    <Color>$FF</Color>\n  </Pen>\n</KorvaneTrendDef>\n",
         true},
        {"<r a='x\"y'>t &amp; u &lt; v &gt; w</r>", true},
        {"<r><![CDATA[<not a tag> & ]]></r>", true},
        {"<r>&quot;&apos;&#65;&#x42;</r>", true},
        {"<\xE8\xA8\xAD\xE5\xAE\x9A \xE5\x80\xA4=\"1\">\xE6\x97\xA5</\xE8\xA8\xAD\xE5\xAE\x9A>", true},
        {"<!DOCTYPE r>\n<r/>", true},
        {"<?pi data?>\n<r/>\n<!-- tail -->\n", true},
        {Nested(100), true},
        {"<a><b></a></b>", false},
        {"<a>", false},
        {"</a>", false},
        {"<a t=1/>", false},
        {"<a>x & y</a>", false},
        {"<a/><b/>", false},
        {"text<a/>", false},
        {"<1a/>", false},
        {"<a t=\"x<y\"/>", false},
        {"<a><!-- unterminated </a>", false},
        {"<a><![CDATA[ x </a>", false},
        {"<a t=\"1\" u='2/>", false},
        {"<A></a>", false},
        {"<a>&;</a>", false},
        {"<a>&#x;</a>", false},
        {"<a><b>text</b>", false},
        {Nested(300), false},
    };
    TTempFolder folder;
    for (const auto &doc : documents) {
        folder.Write("doc.xml", doc.text);
        // The exit code is the verdict, 0 meaning well-formed; --noout drops the echoed document
        // and --nonet forbids network fetches.
        int rc = RunProgram({"/usr/bin/xmllint", "--noout", "--nonet", folder.File("doc.xml")});
        // Without this stop a negative code would pass as a rejection and agree with every broken
        // document in the table.
        ASSERT_GE(rc, 0) << "xmllint did not run";
        EXPECT_EQ(rc == 0, doc.wellFormed) << "xmllint on: " << doc.text.substr(0, 80);
        EXPECT_EQ(OursAccepts(doc.text), doc.wellFormed) << "reader on: " << doc.text.substr(0, 80);
    }
}
