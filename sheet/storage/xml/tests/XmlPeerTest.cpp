// The reader and writer against xmllint: documents in every encoding the reader detects decode to
// what xmllint decodes, and what the writer writes xmllint reads back to the same values.
#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "sheet/storage/xml/CodePageEncoding.h"
#include "sheet/storage/xml/XmlWriter.h"

using namespace sheet;

namespace {

// Checks the XML reader and writer against an independent parser. Two tests give ready-made
// documents in various encodings to both sides: Canonical supplies xmllint's reading, WalkBytes
// turns a document into a comparable string, and the walk of the original must equal the walk of
// the canonical form. The other two run the writer first and then read its bytes both ways. Body
// packs references, CDATA, line ends, escapes and rebound prefixes into one document, so that one
// comparison covers them together.
const std::string Body =
    "<!-- a comment --><?pi data?>"
    "<w:root xmlns:w=\"urn:w\" xmlns=\"urn:default\" xmlns:r=\"urn:r\">"
    "<row r:id=\"rId&amp;1\" a='single \"q\"' b=\"&lt;&gt;&apos;&quot;\" c=\"&#65;&#x42;&#x1F600;\" d=\"_x0041_ x\">"
    "<v>x&amp;y&#65;&#x42;_x0043_ _x004G_</v><t><![CDATA[<f>&amp;]]]]>tail</t><f>l1&#13;&#10;l2\r\nl3</f>"
    "<inner xmlns=\"urn:other\"><v>\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80</v>"
    "<w:v/><w:sub xmlns:w=\"urn:w2\"><w:v>re</w:v></w:sub><w:v>back</w:v></inner>"
    "<v></v><empty/><r:x w:k=\"1\"/></row><t>  spaced  text  </t></w:root>";

// Text each code page can hold.
std::u16string Sample(int codePage) {
    // Page 1252 has no Japanese characters and 932 no accented e, so each gets only what it can
    // hold; the Unicode pages get both.
    return codePage == 1252 ? u"caf\u00E9" : (codePage == 932 ? u"\u65E5\u672C abc" : u"\u65E5\u672C caf\u00E9");
}

std::string Declared(const std::string &encoding) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\" standalone=\"yes\"?>" + Body;
}

} // namespace

TEST(XmlPeer, EveryDetectedEncodingDecodesAsXmllintDoes) {
    TTempFolder folder;
    const std::string canonical = Canonical(folder, Declared("UTF-8"));
    ASSERT_FALSE(canonical.empty());
    const std::string expected = WalkBytes(canonical);
    // The walk must show the references in Body resolved, as x&yAB; without this check, two empty
    // walks would compare equal below.
    ASSERT_NE(expected.find("[x&yAB"), std::string::npos);

    struct TCase {
        const char *Name;
        std::string Bytes;
    };
    const TCase cases[] = {
        {"UTF-8", Declared("UTF-8")},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + Declared("UTF-8")},
        {"UTF-16LE without mark", Utf16Bytes(Declared("UTF-16"), false)},
        {"UTF-16LE with mark", "\xFF\xFE" + Utf16Bytes(Declared("UTF-16"), false)},
        {"UTF-16BE with mark", "\xFE\xFF" + Utf16Bytes(Declared("UTF-16"), true)},
        {"UTF-16BE without mark", Utf16Bytes(Declared("UTF-16"), true)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A failure here points to the test bytes or to xmllint, one on the next line to the
        // reader.
        EXPECT_EQ(Canonical(folder, c.Bytes), canonical);
        EXPECT_EQ(WalkBytes(c.Bytes), expected);
    }
}

TEST(XmlPeer, DeclaredSingleByteAndShiftJisEncodingsAreHonoured) {
    TTempFolder folder;
    // In Shift_JIS the second byte of 96 7B is an ASCII brace, so the two bytes must be decoded as
    // a pair.
    const std::string documents[] = {
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><root a=\"\xE9\"><v>caf\xE9 \x80</v></root>",
        "<?xml version='1.0' encoding='ISO-8859-1'?><root><v>\xE0 la carte</v></root>",
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><root a=\"\x93\xFA\x96\x7B\"><v>\x93\xFA\x96\x7B\x8C\xEA</v>"
        "</root>",
    };
    for (const std::string &doc : documents) {
        std::string canonical = Canonical(folder, doc);
        ASSERT_FALSE(canonical.empty()) << doc;
        EXPECT_EQ(WalkBytes(doc), WalkBytes(canonical));
    }
    // Byte 80 is the euro sign in windows-1252 and a control character in ISO-8859-1; the fixed
    // text proves which table was used.
    EXPECT_NE(WalkBytes(documents[0]).find("caf\xC3\xA9 \xE2\x82\xAC"), std::string::npos);
}

TEST(XmlPeer, WrittenDocumentReadsBackThroughXmllintAndOurReader) {
    // Several values cannot travel as they are: control characters such as 01 and the codes FFFE
    // and FFFF are not allowed in XML 1.0, a literal CR would be read back as LF, and _x0041_
    // would come back as A unless it were escaped itself.
    const std::u16string values[] = {
        u"plain",
        u"a&b<c>d\"e'f",
        u"line1\r\nline2\rline3\nend",
        u"ctrl\x01\x02\x1F tab\t",
        u"_x0041_ and _x00G1_ and _x",
        u"\xFFFE\xFFFF",
        u"\U0001F600 \u65E5\u672C",
        u"  leading and  double  ",
        u"",
    };
    TMemoryStream stream;
    {
        TXmlWriter writer(stream, nullptr, true);
        writer.WriteStartDocument(true, u"UTF-8");
        writer.WriteStartElement(u"root", u"urn:main");
        // r is not bound yet, so the writer puts xmlns:r="urn:rel" ahead of r:id in the same tag.
        writer.WriteAttributeString(u"r", u"id", u"urn:rel", u"rId1");
        for (const std::u16string &value : values) {
            writer.WriteStartElement(u"v", u"urn:main");
            writer.WriteAttributeString(u"a", value);
            writer.WriteString(value, true);
            writer.WriteEndElement();
        }
        writer.WriteStartElement(u"x", u"f", u"urn:x");
        writer.WriteEndElement();
        writer.WriteEndElement();
        writer.WriteEndDocument();
        writer.Flush();
    }
    const std::string bytes = BytesOf(stream);
    TTempFolder folder;
    ASSERT_TRUE(XmllintAccepts(folder, bytes)) << bytes;
    const std::string canonical = Canonical(folder, bytes);
    // The peer sees the escapes as written: references resolved, "_x" text left alone.
    EXPECT_NE(canonical.find("a&amp;b&lt;c&gt;d\"e'f"), std::string::npos) << canonical;
    EXPECT_NE(canonical.find("line1_x000D_\nline2_x000D_line3\nend"), std::string::npos) << canonical;
    EXPECT_NE(canonical.find("<x:f xmlns:x=\"urn:x\"></x:f>"), std::string::npos) << canonical;
    EXPECT_EQ(WalkBytes(bytes), WalkBytes(canonical));

    // Our reader gets every value back exactly, in the text and in the attribute.
    TMemoryStream input = StreamOf(bytes);
    TXmlReader reader(input);
    ASSERT_TRUE(reader.NextTag());
    EXPECT_EQ(reader.GetAttributeNS(u"id", u"urn:rel"), u"rId1");
    ASSERT_TRUE(reader.NextTag());
    // The loop has no NextTag: ReadValueAsString leaves the reader on the tag after the element,
    // at last on x:f.
    for (const std::u16string &value : values) {
        SCOPED_TRACE(U8(value));
        ASSERT_EQ(reader.LocalName(), u"v");
        EXPECT_EQ(reader.GetAttribute(u"a"), value);
        EXPECT_EQ(reader.ReadValueAsString(), value);
    }
    EXPECT_EQ(reader.Name(), u"x:f");
}

TEST(XmlPeer, CodePageOutputIsReadByXmllint) {
    TTempFolder folder;
    // The five pages cover all three routes of EncodeChars: both byte orders of UTF-16, the
    // encoding object for 1252 and 932, and direct UTF-8.
    for (int codePage : {1200, 1201, 1252, 932, 65001}) {
        SCOPED_TRACE(codePage);
        // Declared outside the writer's block because the writer keeps only a pointer to it.
        std::unique_ptr<TEncoding> encoding = EncodingForCodePage(codePage);
        ASSERT_TRUE(encoding);
        TMemoryStream stream;
        {
            TXmlWriter writer(stream, encoding.get(), true);
            writer.WriteStartDocument(true, EncodingWebName(codePage));
            writer.WriteStartElement(u"root");
            writer.WriteElementString(u"v", u"", Sample(codePage));
            writer.WriteEndElement();
            writer.Flush();
        }
        const std::string canonical = Canonical(folder, BytesOf(stream));
        EXPECT_NE(canonical.find("<v>" + U8(Sample(codePage)) + "</v>"), std::string::npos) << canonical;
        EXPECT_EQ(WalkBytes(BytesOf(stream)), WalkBytes(canonical));
    }
}
