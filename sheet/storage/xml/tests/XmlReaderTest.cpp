// The pull reader: detection, markup it passes over or refuses, references and escapes, text and
// line ends, attribute slots, namespace scopes, raw copies, and block boundaries of the decoder.
#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/XmlMessages.h"

using namespace sheet;

namespace {

// The message of the sheet::Exception that `action` raises, "" when it raises none.
template <class F> std::u16string ErrorOf(F action) {
    // The EConvertError handler comes first and answers with a fixed word, so a failed number
    // conversion stays apart from parser errors, which are compared by message. Exceptions of
    // other types pass through to the test.
    try {
        action();
    } catch (const EConvertError &) {
        return u"conversion";
    } catch (const Exception &e) {
        return e.Message();
    }
    return u"";
}

// Members are initialised in the order of declaration, so Stream must stand before Reader, which
// is built on it.
struct TReaderOver {
    explicit TReaderOver(const std::string &bytes) : Stream(StreamOf(bytes)), Reader(Stream) {}
    TMemoryStream Stream;
    TXmlReader Reader;
};

} // namespace

TEST(XmlReader, StreamsTooShortOrEmpty) {
    TReaderOver empty("");
    EXPECT_FALSE(empty.Reader.NextTag());
    // The lambdas only build the reader, so one or two bytes are refused in the constructor; an
    // empty stream is accepted and simply has no tag, and three bytes are enough.
    EXPECT_EQ(ErrorOf([] { TReaderOver one("<"); }), XmlMessages::InvalidXmlFile);
    EXPECT_EQ(ErrorOf([] { TReaderOver two("<a"); }), XmlMessages::InvalidXmlFile);
    TReaderOver three("<a>");
    ASSERT_TRUE(three.Reader.NextTag());
    EXPECT_EQ(three.Reader.LocalName(), u"a");
}

TEST(XmlReader, MarkupPassedOverOrRefused) {
    TReaderOver r("<?xml version=\"1.0\"?><!-- c --><![CDATA[x]]><a/>");
    ASSERT_TRUE(r.Reader.NextTag());
    EXPECT_EQ(r.Reader.Name(), u"a");
    EXPECT_TRUE(r.Reader.IsEmptyElement());
    EXPECT_FALSE(r.Reader.NextTag());

    struct TCase {
        const char *Text;
        const char16_t *Error;
    };
    // Three kinds of failure: markup that is wrong where it stands, a document that stops inside a
    // construct, and a character reference with a bad number. U+110000 is one past the last code
    // point, 6x5 has a letter among decimal digits, and &#; has no digits at all.
    const TCase cases[] = {
        {"<!DOCTYPE x><a/>", XmlMessages::InvalidXmlFile},
        {"<!-x--><a/>", XmlMessages::InvalidXmlFile},
        {"<!-- a -- b --><a/>", XmlMessages::InvalidXmlFile},
        {"<![CDATX[ ]]><a/>", XmlMessages::InvalidXmlFile},
        {"<a/ >", XmlMessages::InvalidXmlFile},
        {"<a b></a>", XmlMessages::InvalidXmlFile},
        {"<a b=c></a>", XmlMessages::InvalidXmlFile},
        {"<a b=\"c></a>", XmlMessages::InvalidXmlFile},
        {"<a b=\"&foo;\"/>", XmlMessages::InvalidXmlFile},
        {"<!-- open", XmlMessages::EndOfXmlFile},
        {"<?pi open", XmlMessages::EndOfXmlFile},
        {"<a b=", XmlMessages::EndOfXmlFile},
        {"<a/", XmlMessages::EndOfXmlFile},
        {"<a b=\"&#65", XmlMessages::EndOfXmlFile},
        {"<a b=\"&#x110000;\"/>", u"conversion"},
        {"<a b=\"&#6x5;\"/>", u"conversion"},
        {"<a b=\"&#;\"/>", u"conversion"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(ErrorOf([&] {
                      TReaderOver bad(c.Text);
                      while (bad.Reader.NextTag()) {
                      }
                  }),
                  c.Error)
            << c.Text;
}

TEST(XmlReader, TextValues) {
    struct TCase {
        const char *Text;
        const char16_t *Value;
    };
    // An escape needs a small x, four hex digits and a closing underscore; otherwise it stays
    // text. In _x_x0041_ the first two characters stay and the scan finds the escape behind them,
    // giving _xA. Comments and processing instructions drop out while the text around them joins
    // up, and CR LF or a lone CR becomes LF. 128512 is 0x1F600 in decimal, so both references give
    // the same pair.
    const TCase cases[] = {
        {"<a>x&amp;y&#65;&#x42;_x0043_</a><b/>", u"x&yABC"},
        {"<a>_x004G_ _x41_ _x0041 _x_x0041_ _X0041_</a><b/>", u"_x004G_ _x41_ _x0041 _xA _X0041_"},
        {"<a>ab<!-- c -->de<![CDATA[<f>]]]]>g<?pi x?>h</a><b/>", u"abde<f>]]gh"},
        {"<a>l1\r\nl2\rl3</a><b/>", u"l1\nl2\nl3"},
        {"<a>&#x1F600;&#128512;</a><b/>", u"\U0001F600\U0001F600"},
        // The first and last characters past the 16-bit ones, and one before them.
        {"<a>&#xFFFD;&#x10000;&#x10FFFF;</a><b/>", u"\uFFFD\U00010000\U0010FFFF"},
        {"<a>  keep  </a ><b/>", u"  keep  "},
        {"<a/><b/>", u""},
        {"<a></a><b/>", u""},
    };
    for (const TCase &c : cases) {
        TReaderOver r(c.Text);
        ASSERT_TRUE(r.Reader.NextTag());
        EXPECT_EQ(r.Reader.ReadValueAsString(), c.Value) << c.Text;
        // The value is read through the end tag and on to the next tag, even for an empty element.
        EXPECT_EQ(r.Reader.Name(), u"b") << c.Text;
    }
    EXPECT_EQ(ErrorOf([] {
                  TReaderOver r("<a><b/></a>");
                  r.Reader.NextTag();
                  r.Reader.ReadValueAsString();
              }),
              XmlMessages::InvalidXmlFile);
    EXPECT_EQ(ErrorOf([] {
                  TReaderOver r("<a>open");
                  r.Reader.NextTag();
                  r.Reader.ReadValueAsString();
              }),
              XmlMessages::InvalidXmlFile);
    TReaderOver number("<n> 42 </n><z/>");
    number.Reader.NextTag();
    EXPECT_EQ(number.Reader.ReadValueAsInt(), 42);
}

TEST(XmlReader, AttributeValuesKeepLineEndsAndDecodeReferences) {
    // Unlike element text, attribute values keep CR LF and CR as they are; references and _x0041_
    // are still decoded, while _x004g_ is no escape because g is not a hex digit.
    TReaderOver r("<a v=\"l1\r\nl2\rl3\" w='&lt;&quot;_x0041_&#9;' x=\"&gt;_x004g_\"/>");
    ASSERT_TRUE(r.Reader.NextTag());
    EXPECT_EQ(r.Reader.GetAttribute(u"v"), u"l1\r\nl2\rl3");
    EXPECT_EQ(r.Reader.GetAttribute(u"w"), u"<\"A\t");
    EXPECT_EQ(r.Reader.GetAttribute(u"x"), u">_x004g_");
    EXPECT_EQ(r.Reader.GetAttribute(u"missing"), u"");
    EXPECT_EQ(r.Reader.AttributeCount(), 3);
}

TEST(XmlReader, TwelfthAttributeGoesToTheDictionary) {
    std::string tag = "<a xmlns:p=\"urn:p\"";
    // The xmlns declaration is not counted, so the tag with a1 to a11 has 11 attributes and the
    // next one is the twelfth.
    for (int i = 1; i <= 11; ++i)
        tag += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    TReaderOver eleven(tag + "/>");
    ASSERT_TRUE(eleven.Reader.NextTag());
    EXPECT_EQ(eleven.Reader.AttributeCount(), 11);
    EXPECT_EQ(eleven.Reader.GetAttribute(u"a11"), u"11");

    TReaderOver prefixed(tag + " p:z=\"12\"/>");
    ASSERT_TRUE(prefixed.Reader.NextTag());
    EXPECT_EQ(prefixed.Reader.AttributeCount(), 12);
    std::vector<TXmlAtt> atts = prefixed.Reader.GetAttributes();
    ASSERT_EQ(atts.size(), 12u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(atts[i].LocalName, U16("a" + std::to_string(i + 1)));
    EXPECT_EQ(atts[11].Prefix, u"p");
    // A prefixed attribute in this place answers to its URI, not to the bare local name.
    EXPECT_EQ(prefixed.Reader.GetAttribute(u"z"), u"");
    EXPECT_EQ(prefixed.Reader.GetAttributeNS(u"z", u"urn:p"), u"12");

    // q is declared after the attribute that uses it, so its prefix can be resolved only once the
    // whole tag has been read.
    TReaderOver plain(tag + " z=\"12\" q:w=\"13\" xmlns:q=\"urn:q\"/>");
    ASSERT_TRUE(plain.Reader.NextTag());
    EXPECT_EQ(plain.Reader.GetAttribute(u"z"), u"12");
    EXPECT_EQ(plain.Reader.GetAttributeNS(u"w", u"urn:q"), u"13");

    EXPECT_EQ(ErrorOf([&] {
                  TReaderOver unbound(tag + " u:z=\"12\"/>");
                  unbound.Reader.NextTag();
              }),
              XmlMessages::NamespaceNotFound);
}

TEST(XmlReader, NamespaceScopes) {
    TReaderOver r("<root><x:a xmlns:x=\"u\"/><b/><c xmlns=\"d\"><e/></c><f/></root>");
    ASSERT_TRUE(r.Reader.NextTag());
    EXPECT_EQ(r.Reader.NamespaceURI(), u"");
    EXPECT_EQ(r.Reader.LookupNamespace(u"xml"), u"xml");
    ASSERT_TRUE(r.Reader.NextTag());
    EXPECT_EQ(r.Reader.NamespaceURI(), u"u");
    EXPECT_EQ(r.Reader.LocalName(), u"a");
    EXPECT_EQ(r.Reader.LocalNameChar(), u'a');
    ASSERT_TRUE(r.Reader.NextTag());
    // x was bound on an empty element, so its binding is gone by the next tag.
    EXPECT_EQ(ErrorOf([&] { r.Reader.LookupNamespace(u"x"); }), XmlMessages::NamespaceNotFound);
    r.Reader.NextTag();
    EXPECT_EQ(r.Reader.NamespaceURI(), u"d");
    r.Reader.NextTag();
    EXPECT_EQ(r.Reader.NamespaceURI(), u"d");
    r.Reader.NextTag();
    // The end tag of c still lies in its scope; the default namespace d ends with the step to f.
    EXPECT_TRUE(r.Reader.IsEndElement());
    EXPECT_EQ(r.Reader.NamespaceURI(), u"d");
    r.Reader.NextTag();
    EXPECT_EQ(r.Reader.Name(), u"f");
    EXPECT_EQ(r.Reader.NamespaceURI(), u"");
}

TEST(XmlReader, SkipAndInnerXml) {
    TReaderOver r("<r><a><a k=\"1\"/><a>t</a ><b>x</b></a><c>in<d p:q=\"1\"/>&amp;</c><z/></r>");
    r.Reader.NextTag();
    r.Reader.NextTag();
    // Nested elements named a, one empty and one with a blank in its end tag, must not end the
    // skip early; the reader comes to rest on the tag after the outer one.
    r.Reader.SkipElement();
    EXPECT_EQ(r.Reader.Name(), u"c");
    // Inner XML is a raw copy: &amp; stays a reference and the spelling of d is untouched. Unlike
    // SkipElement, the call stops on the element's own end tag.
    EXPECT_EQ(r.Reader.GetInnerXml(), u"in<d p:q=\"1\"/>&amp;");
    EXPECT_TRUE(r.Reader.IsEndElement());
    EXPECT_EQ(r.Reader.Name(), u"c");
    ASSERT_TRUE(r.Reader.NextTag());
    EXPECT_EQ(r.Reader.Name(), u"z");
    EXPECT_EQ(ErrorOf([] {
                  TReaderOver cut("<a><b>");
                  cut.Reader.NextTag();
                  cut.Reader.SkipElement();
              }),
              XmlMessages::EndOfXmlFile);
}

TEST(XmlReader, OuterXmlIsSelfContained) {
    const std::string doc = "<r xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" xmlns:s=\"urn:s\" xmlns=\"urn:d\">"
                            "<p:b q:c=\"1&amp;&quot;\"/>"
                            "<p:e xmlns:t=\"urn:t\" xml:space=\"preserve\"><s:f t:g=\"2\"/>text</p:e><z/></r>";
    TReaderOver r(doc);
    r.Reader.NextTag();
    r.Reader.NextTag();
    // The copy gets the declarations it takes from outside: q and p are added, while s and the
    // default namespace are left out because p:b does not use them.
    std::u16string first = r.Reader.GetOuterXml();
    EXPECT_EQ(first, u"<p:b xmlns:q=\"urn:q\" xmlns:p=\"urn:p\" q:c = \"1&amp;&quot;\" />");
    EXPECT_EQ(r.Reader.Name(), u"p:e");
    // s occurs only inside the content and is still declared on p:e, while t, declared there
    // already, is not added again. The start tag is rebuilt with spaces around the equals sign;
    // the content is copied as it stands.
    std::u16string second = r.Reader.GetOuterXml();
    EXPECT_EQ(second, u"<p:e xmlns:t = \"urn:t\" xmlns:p=\"urn:p\" xmlns:s=\"urn:s\" xml:space = \"preserve\">"
                      u"<s:f t:g=\"2\"/>text</p:e>");
    EXPECT_EQ(r.Reader.Name(), u"z");
    TTempFolder folder;
    EXPECT_TRUE(XmllintAccepts(folder, U8(first)));
    EXPECT_TRUE(XmllintAccepts(folder, U8(second)));
}

TEST(XmlReader, RawUntilElementAndExpect) {
    TReaderOver r("<a><b>1</b><bc/><x:c k=\"1\"/><d/></a>");
    r.Reader.NextTag();
    // bc is passed because the whole local name has to match, and the text returned stops short of
    // the x:c tag.
    EXPECT_EQ(r.Reader.ReadRawUntilElement(u"c", u"urn:x"), u"<b>1</b><bc/>");
    EXPECT_TRUE(r.Reader.IsEndElement());
    r.Reader.NextTag();
    r.Reader.ExpectElement(u"d");
    EXPECT_TRUE(r.Reader.IsEndElement());
    EXPECT_EQ(ErrorOf([&] { r.Reader.ExpectElement(u"b"); }), XmlMessages::InvalidXmlFile);
}

TEST(XmlReader, CharactersAcrossBlockBoundaries) {
    // Sequences of 2, 3 and 4 bytes land on every offset around the 33,536-byte block border.
    for (const std::string &unit : {std::string("\xC3\xA9"), std::string("\xE6\x97\xA5"),
                                    std::string("\xF0\x9F\x98\x80"), std::string("&amp;"), std::string("_x0041_")}) {
        for (int shift = 0; shift < 8; ++shift) {
            std::string text(shift, 'a');
            // 70,000 bytes exceed two blocks of 33,536, so the attribute and the text each meet a
            // border at least twice.
            while (text.size() < 70000)
                text += unit + "\r\n";
            std::string doc = "<a k=\"" + text + "\">" + text + "</a><b/>";
            TReaderOver r(doc);
            ASSERT_TRUE(r.Reader.NextTag());
            std::u16string expected = U16(text);
            std::u16string decoded = unit == "&amp;" ? u"&" : (unit == "_x0041_" ? u"A" : U16(unit));
            std::u16string raw = U16(unit);
            // Stepping past the replacement keeps the loop from finding it again: for plain
            // characters it equals what was searched for, and the loop would not end.
            for (std::size_t at = 0; (at = expected.find(raw, at)) != std::u16string::npos;)
                expected.replace(at, raw.size(), decoded), at += decoded.size();
            EXPECT_EQ(r.Reader.GetAttribute(u"k"), expected);
            std::u16string textValue = expected;
            for (std::size_t at = 0; (at = textValue.find(u"\r\n", at)) != std::u16string::npos;)
                textValue.replace(at, 2, u"\n"), ++at;
            EXPECT_EQ(r.Reader.ReadValueAsString(), textValue);
            EXPECT_EQ(r.Reader.Name(), u"b");
        }
    }
}

TEST(XmlReader, NamesAcrossBlockBoundaries) {
    // The block border falls at every offset of prefixed and plain tag and attribute names, and each
    // name is read after longer and shorter ones.
    const std::string head = "<r xmlns:p=\"urn:p\">";
    const std::string tags = "<p:cell p:ref=\"A1\" s=\"12\"/><c r=\"B2\"/><p:cell p:ref=\"C3\" s=\"1\"/><c r=\"D4\"/>";
    for (std::size_t shift = 0; shift < tags.size(); ++shift) {
        // The filler makes the tags start at byte 33536 - shift, so the border falls shift bytes
        // into them: with shift 4 it cuts <p:c from ell.
        TReaderOver r(head + std::string(33536 - head.size() - shift, 'a') + tags + "</r>");
        ASSERT_TRUE(r.Reader.NextTag());
        for (const char *cell : {"A1", "B2", "C3", "D4"}) {
            ASSERT_TRUE(r.Reader.NextTag()) << shift;
            const bool prefixed = cell[0] == 'A' || cell[0] == 'C';
            EXPECT_EQ(r.Reader.Name(), prefixed ? u"p:cell" : u"c") << shift;
            EXPECT_EQ(r.Reader.Prefix(), prefixed ? u"p" : u"") << shift;
            EXPECT_EQ(r.Reader.LocalName(), prefixed ? u"cell" : u"c") << shift;
            const std::u16string *found = r.Reader.FindAttribute(prefixed ? u"ref" : u"r");
            ASSERT_NE(found, nullptr) << shift;
            EXPECT_EQ(*found, U16(cell)) << shift;
            if (prefixed) {
                EXPECT_EQ(r.Reader.GetAttributeNS(u"ref", u"urn:p"), U16(cell)) << shift;
                EXPECT_EQ(r.Reader.GetAttribute(u"s"), cell[0] == 'A' ? u"12" : u"1") << shift;
            }
            EXPECT_EQ(r.Reader.FindAttribute(u"missing"), nullptr);
        }
        ASSERT_TRUE(r.Reader.NextTag());
        EXPECT_TRUE(r.Reader.IsEndElement());
        EXPECT_EQ(r.Reader.Name(), u"r");
    }
}

TEST(XmlReader, DecoderKeepsTheRunCutByABlockEnd) {
    // Characters of one to four bytes; the kept run ends at every kind of them.
    std::string doc;
    // One round is 15 bytes, so the text comes to 150,000 bytes, more than four blocks.
    while (doc.size() < 150000)
        doc += "ab\xC3\xA9<c>\xE6\x97\xA5\xF0\x9F\x98\x80 ";
    const std::u16string expected = U16(doc);
    for (int keep : {0, 1, 7, 1000, TXmlStreamReader::MaxKept}) {
        TMemoryStream stream = StreamOf(doc);
        TXmlStreamReader decoder(stream);
        std::u16string read;
        bool more = decoder.Refill();
        while (more) {
            // All but the last `keep` characters are read; those come again ahead of the next block.
            const int from = std::max(decoder.Pos(), decoder.End() - keep);
            // std::max covers a block with fewer than keep unread characters, where from would
            // otherwise fall before the unread text.
            read.append(decoder.Chars() + decoder.Pos(), decoder.Chars() + from);
            decoder.SetPos(from);
            more = decoder.RefillKeeping(from);
            // The kept characters start again at index 1, so positions taken before the call no
            // longer hold.
            EXPECT_EQ(decoder.Pos(), 1) << keep;
            // When no block follows, the kept run is all that is left, and it has not been read
            // yet.
            if (!more)
                read.append(decoder.Chars() + decoder.Pos(), decoder.Chars() + decoder.End());
        }
        EXPECT_EQ(read, expected) << keep;
    }
    TMemoryStream stream = StreamOf(doc);
    TXmlStreamReader decoder(stream);
    ASSERT_TRUE(decoder.Refill());
    // One character more than MaxKept is refused with an exception instead of being cut.
    EXPECT_THROW(decoder.RefillKeeping(decoder.End() - TXmlStreamReader::MaxKept - 1), Exception);
}
