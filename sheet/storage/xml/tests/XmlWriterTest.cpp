// The XML writer: lazy start tags, namespace declarations where first needed, escaping rules and
// their round trip through our reader, byte-order marks and the buffered encoder.
#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/CodePageEncoding.h"
#include "sheet/storage/xml/XmlMessages.h"
#include "sheet/storage/xml/XmlWriter.h"

using namespace sheet;

namespace {

// Each test drives a writer over a memory stream and compares the produced bytes with exact
// expected text. Written hosts most of these runs: it builds a TXmlWriter without a byte-order
// mark, runs the test's body, flushes, and lets the writer go out of scope before the bytes are
// taken. Tests of marks, misuse and the stream writers build their own objects, since they need
// other constructor arguments or a stream that already has content. The escaping test also feeds
// the output back through TXmlReader, so writer and reader must agree.
template <class F> std::string Written(F body, bool underscoreEscapes = true) {
    TMemoryStream stream;
    {
        TXmlWriter writer(stream, nullptr, false);
        writer.SetUnderscoreEscapes(underscoreEscapes);
        body(writer);
        writer.Flush();
    }
    return BytesOf(stream);
}

} // namespace

TEST(XmlWriter, StartTagsCloseLazily) {
    EXPECT_EQ(Written([](TXmlWriter &w) {
                  w.WriteStartElement(u"a");
                  w.WriteEndElement();
              }),
              "<a />");
    // Empty text does not count as content: the start tag stays open after WriteString(u"") and
    // still ends as "<a />". WriteElementString with an empty value gives the same short form.
    EXPECT_EQ(Written([](TXmlWriter &w) {
                  w.WriteStartElement(u"a");
                  w.WriteString(u"");
                  w.WriteEndElement();
                  w.WriteElementString(u"b", u"", u"");
                  w.WriteElementString(u"c", u"", u"x");
              }),
              "<a /><b /><c>x</c>");
    // Unlike empty text, a processing instruction or raw markup closes the pending start tag
    // first. Raw text goes out unescaped, and the flag of WriteStartDocument becomes standalone
    // "yes" or "no".
    EXPECT_EQ(Written([](TXmlWriter &w) {
                  w.WriteStartDocument(true, u"UTF-8");
                  w.WriteStartElement(u"a");
                  w.WriteProcessingInstruction(u"pi", u"data");
                  w.WriteRaw(u"<raw/>");
                  w.WriteEndElement();
                  w.WriteStartDocument(false, u"UTF-8");
              }),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a><?pi data?><raw/></a>"
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>");
}

TEST(XmlWriter, NamespacesDeclaredWhereFirstNeeded) {
    EXPECT_EQ(Written([](TXmlWriter &w) {
                  w.WriteStartElement(u"sheet", u"urn:main");
                  w.WriteAttributeString(u"r", u"id", u"urn:rel", u"rId1");
                  // urn:main is already the default namespace and r is bound on the parent, so the
                  // row repeats neither declaration.
                  w.WriteStartElement(u"row", u"urn:main");
                  w.WriteAttributeString(u"r", u"id", u"urn:rel", u"rId2");
                  EXPECT_EQ(w.LookupPrefix(u"urn:rel"), u"r");
                  w.WriteStartElement(u"x", u"c", u"urn:x");
                  w.WriteEndElement();
                  // No prefix is passed here, yet the expected tag is x:c. The earlier declaration
                  // of x ended with its element, so it has to be written again.
                  w.WriteStartElement(u"c", u"urn:x");
                  // The xml prefix is predefined in XML, so it goes out without a declaration.
                  w.WriteAttributeString(u"xml", u"space", u"", u"preserve");
                  w.WriteEndElement();
                  w.WriteEndElement();
                  w.WriteEndElement();
                  // With the elements closed their bindings are gone, and the lookup answers with
                  // an empty string instead of raising.
                  EXPECT_EQ(w.LookupPrefix(u"urn:x"), u"");
              }),
              "<sheet xmlns=\"urn:main\" xmlns:r=\"urn:rel\" r:id=\"rId1\"><row r:id=\"rId2\">"
              "<x:c xmlns:x=\"urn:x\" /><x:c xmlns:x=\"urn:x\" xml:space=\"preserve\" /></row></sheet>");
}

// An attribute's namespace needs a prefix: one given without, or bound only as the default
// namespace, gets a prefix no binding uses.
TEST(XmlWriter, AnAttributeNamespaceWithoutAPrefixGetsOne) {
    EXPECT_EQ(Written([](TXmlWriter &w) {
                  w.WriteStartElement(u"a", u"urn:rel");
                  // In XML an attribute without a prefix is in no namespace, even under a default
                  // one. The writer therefore binds urn:rel a second time, as ns1.
                  w.WriteAttributeString(u"id", u"urn:rel", u"1");
                  // Both the default namespace and ns1 now stand for urn:rel; the expected tag
                  // uses the prefixed binding, ns1:b.
                  w.WriteStartElement(u"b", u"urn:rel");
                  w.WriteAttributeString(u"k", u"k", u"urn:k", u"x");
                  // ns1 is in use from the outer element, so the next generated prefix is ns2.
                  w.WriteAttributeString(u"id", u"urn:other", u"2");
                  w.WriteEndElement();
                  w.WriteEndElement();
              }),
              "<a xmlns=\"urn:rel\" xmlns:ns1=\"urn:rel\" ns1:id=\"1\"><ns1:b xmlns:k=\"urn:k\" k:k=\"x\" "
              "xmlns:ns2=\"urn:other\" ns2:id=\"2\" /></a>");
}

TEST(XmlWriter, EscapingRules) {
    // One value with its expected form as element text, as attribute value, and as text with
    // underscore escapes switched off.
    struct TCase {
        const char16_t *Value;
        const char *Text, *Attribute, *TextWithoutEscapes;
    };
    // A raw CR would be read back as LF, so it becomes _x000D_. LF and tab are kept in text but
    // become character references in attributes, where a parser would turn them into spaces. Text
    // that already looks like an escape gets its first underscore escaped: _x0041_ becomes
    // _x005F_x0041_, or it would read back as "A". _x00G1_ is left alone because G is no hex
    // digit, while lower-case digits as in _x004a_ do count. U+0001 and U+FFFE are not allowed in
    // XML 1.0 and need the escape.
    const TCase cases[] = {
        {u"a&b<c>\"'", "a&amp;b&lt;c&gt;&quot;'", "a&amp;b&lt;c&gt;&quot;'", "a&amp;b&lt;c&gt;&quot;'"},
        {u"l1\r\nl2", "l1_x000D_\nl2", "l1_x000D_&#xA;l2", "l1\r\nl2"},
        {u"t\tx", "t\tx", "t&#x9;x", "t\tx"},
        {u"_x0041_", "_x005F_x0041_", "_x005F_x0041_", "_x0041_"},
        {u"_x00G1_ _x004a_", "_x00G1_ _x005F_x004a_", "_x00G1_ _x005F_x004a_", "_x00G1_ _x004a_"},
        {u"\x01\xFFFE", "_x0001__xFFFE_", "_x0001__xFFFE_", "\x01\xEF\xBF\xBE"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        for (bool escapes : {true, false}) {
            std::string out = Written(
                [&](TXmlWriter &w) {
                    w.WriteStartElement(u"a");
                    w.WriteAttributeString(u"k", c.Value);
                    w.WriteString(c.Value);
                    w.WriteEndElement();
                },
                escapes);
            if (escapes) {
                EXPECT_EQ(out, std::string("<a k=\"") + c.Attribute + "\">" + c.Text + "</a>");
                // The round trip is tried with escapes on, since plain XML cannot carry every
                // value here: without them the CR would be lost to line-end normalisation.
                TMemoryStream back = StreamOf(out);
                TXmlReader reader(back);
                reader.NextTag();
                // The attribute is read before the text because ReadValueAsString moves the reader
                // past the element.
                EXPECT_EQ(reader.GetAttribute(u"k"), c.Value);
                EXPECT_EQ(reader.ReadValueAsString(), c.Value);
            } else {
                // Cutting after the first ">" drops the start tag, so the attribute is not
                // compared in this mode.
                EXPECT_EQ(out.substr(out.find('>') + 1), std::string(c.TextWithoutEscapes) + "</a>");
            }
        }
    }
}

TEST(XmlWriter, PreservedSpaces) {
    struct TCase {
        const char16_t *Text;
        bool Preserve;
    };
    // Leading or trailing space and two whitespace characters in a row call for xml:space; a
    // single space or line break between words does not. In "a\n\tb" the line break and the tab
    // make the run of two.
    const TCase cases[] = {{u" lead", true},   {u"trail ", true}, {u"two words", false},
                           {u"two  in", true}, {u"a\nb", false},  {u"a\n\tb", true}};
    for (const TCase &c : cases) {
        std::string out = Written([&](TXmlWriter &w) {
            w.WriteStartElement(u"t");
            // The attribute can still be added at this point because the start tag is open until
            // content is written.
            w.WriteString(c.Text, true);
            w.WriteEndElement();
        });
        EXPECT_EQ(out.find("xml:space=\"preserve\"") != std::string::npos, c.Preserve) << out;
    }
}

TEST(XmlWriter, MisuseRaises) {
    TMemoryStream stream;
    TXmlWriter writer(stream, nullptr, false);
    writer.WriteStartElement(u"a");
    // Ending the document with "a" still open is refused. The inner block checks the message and
    // rethrows, so that EXPECT_THROW still sees the exception type.
    EXPECT_THROW(
        {
            try {
                writer.WriteEndDocument();
            } catch (const Exception &e) {
                EXPECT_EQ(e.Message(), XmlMessages::WriterInternalError);
                throw;
            }
        },
        Exception);
    writer.WriteString(u"text");
    // An attribute after content would land outside any tag.
    EXPECT_THROW(writer.WriteAttributeString(u"late", u"1"), Exception);
    // The two refused calls leave the writer usable: the element closes, and WriteEndDocument now
    // succeeds.
    writer.WriteEndElement();
    writer.WriteEndDocument();
}

TEST(XmlWriter, ByteOrderMarkOnlyAtTheStart) {
    TMemoryStream fresh;
    {
        TXmlWriter writer(fresh, nullptr, true);
        writer.WriteStartElement(u"a");
        writer.WriteEndElement();
    }
    EXPECT_EQ(BytesOf(fresh), "\xEF\xBB\xBF<a />");
    TMemoryStream used = StreamOf("xx");
    // Origin 2 is the end of the stream. The writer starts behind existing bytes, so the mark is
    // left out although it was asked for.
    used.Seek(0, 2);
    {
        TXmlWriter writer(used, nullptr, true);
        writer.WriteRaw(u"y");
    }
    EXPECT_EQ(BytesOf(used), "xxy");
    TBigEndianUnicodeEncoding bigEndian;
    TMemoryStream wide;
    {
        TXmlWriter writer(wide, &bigEndian, true);
        writer.WriteRaw(u"<\U0001F600");
    }
    // The mark FE FF, then 00 3C for "<", then the surrogate pair D8 3D DE 00. The length 8 is
    // given because the literal contains zero bytes.
    EXPECT_EQ(BytesOf(wide), std::string("\xFE\xFF\x00<\xD8\x3D\xDE\x00", 8));
}

TEST(XmlStreamWriter, LongTextAndSplitSurrogatePairsEncodeWhole) {
    // With 4095 units in front, the surrogate pair takes units 4096 and 4097 and so straddles the
    // size of 4096 given to the writer. With 4094 it ends exactly there, and with 100 it lies well
    // inside.
    for (std::size_t before : {4095u, 4094u, 100u}) {
        std::u16string text(before, u'x');
        text += u"\U0001F600 and more";
        // This text is longer than the buffer size in one call, and each character takes two bytes
        // in UTF-8.
        std::u16string big(10000, u'\u00E9');
        TMemoryStream stream;
        {
            TXmlStreamWriter writer(stream, false, 4096, nullptr);
            writer.Write(std::u16string_view(text));
            writer.Write(std::u16string_view(big));
            writer.WriteLine(std::int64_t{-42});
            // Booleans are written as numbers, true as -1. The expected tail is therefore "-1"
            // directly followed by the largest unsigned 64-bit value.
            writer.Write(true);
            writer.Write(std::uint64_t{18446744073709551615u});
            // Floating-point values are refused, and the refused call adds nothing to the output.
            EXPECT_THROW(writer.Write(1.5), Exception);
        }
        EXPECT_EQ(BytesOf(stream), U8(text) + U8(big) + "-42\r\n-118446744073709551615");
    }
}

TEST(XmlTextOutput, WritesThroughItsWriter) {
    TMemoryStream stream;
    TXmlTextOutput output;
    output.Assign(std::make_unique<TXmlStreamWriter>(stream, true, 8192, nullptr));
    // The writer was given no encoding, which means UTF-8, code page 65001.
    EXPECT_EQ(output.Encoding->CodePage(), 65001);
    output.Write(u"<svg/>");
    output.Flush();
    // The position counts bytes and includes the mark: 3 + 6 = 9.
    EXPECT_EQ(output.Position(), 9);
    // Free drops the writer but leaves the target stream alone, so its bytes can still be compared
    // below.
    output.Free();
    EXPECT_EQ(output.Writer, nullptr);
    EXPECT_EQ(BytesOf(stream), "\xEF\xBB\xBF<svg/>");
}
