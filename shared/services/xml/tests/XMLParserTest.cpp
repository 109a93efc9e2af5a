// The XML reader: tokens, nesting checks, attribute syntax, the tree it builds, files in each
// encoding, round trips through the writer, and hostile input (truncation, nesting depth).
#include "shared/services/xml/XMLParser.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Options are set before the text because tokens can be read as soon as SetText returns. The
// parser ends with this function, so the returned document must not depend on it.
std::unique_ptr<TDomDocument> Parse(const std::string &text, bool removeSpace = false) {
    TXMLParser parser;
    parser.SetRemoveSpace(removeSpace);
    parser.SetText(text);
    return parser.CreateDocument();
}

// Keeps the two sources of failure apart: the parser's own errors give their message, while those
// the tree raises give "code" and a number. Another type of exception passes through and fails the
// test.
std::string ErrorOf(const std::string &text) {
    try {
        Parse(text);
    } catch (const EXMLError &e) {
        return e.what();
    } catch (const EDomException &e) {
        return "code " + std::to_string(e.Code());
    }
    return "no error";
}

// A structural fingerprint: kinds, names, stored values and attributes in order.
std::string Shape(const TDomNode *node) {
    std::string out = std::to_string(node->NodeType()) + ":" + node->NodeName();
    if (node->NodeType() != ELEMENT_NODE && node->NodeType() != DOCUMENT_NODE)
        out += "=" + node->NodeValue();
    // Nodes without attributes give a null map, hence the check before the loop.
    if (const TDomNamedNodeMap *attrs = node->Attributes())
        for (int i = 0; i < attrs->Length(); ++i) {
            out += " @" + attrs->Item(i)->NodeName() + "[";
            // An attribute's value can be a row of text and reference nodes, so its children are
            // listed. Comparing the joined value would hide a different split.
            for (const TDomNode *c = attrs->Item(i)->FirstChild(); c; c = c->NextSibling())
                out += Shape(c) + ";";
            out += "]";
        }
    out += "{";
    for (const TDomNode *c = node->FirstChild(); c; c = c->NextSibling())
        out += Shape(c) + ",";
    return out + "}";
}

} // namespace

TEST(XMLParser, ContentReferencesAndEntities) {
    // &amp; is decoded into the text while &lt; stays in its escaped form, and neither splits the
    // text: one node results.
    auto doc = Parse("<a>x &amp; y &lt; z</a>");
    TDomElement *a = doc->DocumentElement();
    ASSERT_EQ(a->ChildNodes()->Length(), 1);
    EXPECT_EQ(a->FirstChild()->NodeValue(), "x & y &lt; z");

    doc = Parse("<a>&quot;&#65;</a>");
    // Other references, named or numeric, become nodes of their own that keep the name, here
    // "quot" and "#65", and are not decoded.
    EXPECT_EQ(doc->DocumentElement()->FirstChild()->NodeType(), ENTITY_REFERENCE_NODE);
    EXPECT_EQ(doc->DocumentElement()->FirstChild()->NodeName(), "quot");
    EXPECT_EQ(doc->DocumentElement()->LastChild()->NodeName(), "#65");

    // &amp; as the first thing in the content must start a text node and not become a reference
    // node.
    doc = Parse("<a>&amp;b</a>");
    EXPECT_EQ(doc->DocumentElement()->FirstChild()->NodeValue(), "&b");
}

TEST(XMLParser, AttributesSplitIntoTextAndReferences) {
    auto doc = Parse("<a t='x&quot;y' u = \"1\"\tv=\"\"/>");
    TDomElement *a = doc->DocumentElement();
    TDomAttr *t = a->GetAttributeNode("t");
    ASSERT_NE(t, nullptr);
    // The three are "x", the reference and "y". Value() joins them again and writes the reference
    // as it stood in the source.
    EXPECT_EQ(t->ChildNodes()->Length(), 3);
    EXPECT_EQ(t->ChildNodes()->Item(1)->NodeName(), "quot");
    EXPECT_EQ(t->Value(), "x&quot;y");
    EXPECT_EQ(a->GetAttribute("u"), "1");
    // An empty value still makes an attribute. GetAttributeNode tells this from an absent one,
    // which GetAttribute's text could not do.
    EXPECT_NE(a->GetAttributeNode("v"), nullptr);
    EXPECT_EQ(Parse("<a t='say \"hi\"'/>")->DocumentElement()->GetAttribute("t"), "say \"hi\"");
}

TEST(XMLParser, ErrorsCarryTheirMessages) {
    // Messages come from the token and nesting checks, codes from building the tree. In the DOM
    // standard 3 means a node in a place it may not have, such as a second root or text beside the
    // root, and 5 an invalid character. A nesting error names the innermost open element: b for
    // "<a><b></a></b>".
    struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"<a>&;</a>", "不正なトークン:&;"},
        {"<a>x & y</a>", "不正なトークン:& y</a>"},
        {"<a t=1/>", "属性値不正: a t=1"},
        {"<a t=\"1\" u v/>", "属性値不正: a t=\"1\" u v"},
        {"<a><b></a></b>", "タグが対応しません。:b"},
        {"</a>", "対応する開始タグがありません。:a"},
        {"<a><b>", "タグが対応しません。:b"},
        {"<A></a>", "タグが対応しません。:A"},
        {"<a></a", "タグが対応しません。:a"},
        {"<a", "不正なトークン:"},
        {"<a><!-- open", "不正なトークン:"},
        {"<a><![CDATA[ x", "不正なトークン:"},
        {"<?xml version='1.0'", "不正なトークン:"},
        {"<a t='x/>", "不正なトークン:"},
        {"<?pi a>b?><r/>", "不正なトークン:<?pi a>"},
        {"<a/><b/>", "code 3"},
        {"text<a/>", "code 3"},
        {"<a/>&amp;", "code 3"},
        {"<1a/>", "code 5"},
        {"<a t=\"x<y\"/>", "code 5"},
        {"<a>&#x;</a>", "code 5"},
        {"<a>&1;</a>", "code 5"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.error) << c.text;
}

TEST(XMLParser, GreaterThanInsideCommentsAndAttributeValuesKeepsTheDocument) {
    // The end of a tag or comment cannot be found by looking for the next '>': quotes and the
    // comment's own end sign have to be respected. "p/>q" also checks that "/>" within quotes does
    // not close the element.
    auto doc = Parse("<!-- a > b --><r t=\"x>y\" u='p/>q'><!--c>d--><s/></r>");
    ASSERT_EQ(doc->ChildNodes()->Length(), 2);
    EXPECT_EQ(doc->FirstChild()->NodeType(), COMMENT_NODE);
    // A '>' is stored in its escaped form, in comments and attribute values alike, as the two
    // attribute checks below show.
    EXPECT_EQ(doc->FirstChild()->NodeValue(), " a &gt; b ");
    TDomElement *r = doc->DocumentElement();
    EXPECT_EQ(r->GetAttribute("t"), "x&gt;y");
    EXPECT_EQ(r->GetAttribute("u"), "p/&gt;q");
    EXPECT_EQ(r->ChildNodes()->Length(), 2);
    EXPECT_EQ(r->LastChild()->NodeName(), "s");
}

TEST(XMLParser, DeclarationsPIsAndDocTypesAreSkipped) {
    TXMLParser parser;
    // The header names Shift_JIS, but the document must report the encoding set here: a header in
    // text passed to SetText does not override it.
    parser.SetEncoding(enUTF8);
    parser.SetText("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<!DOCTYPE r [<!ELEMENT r ANY>]>"
                   "<?style x?>\r\n<r/>\r\n");
    auto doc = parser.CreateDocument();
    // The root is the sole child. Header, document type, processing instruction and the line
    // breaks around them leave no nodes.
    ASSERT_EQ(doc->ChildNodes()->Length(), 1);
    EXPECT_EQ(doc->DocumentElement()->NodeName(), "r");
    EXPECT_EQ(doc->Encoding(), enUTF8);
    EXPECT_EQ(parser.Token(0).TokenType, tkDeclare);
    // Index 1 is the line break after the header. The document type holds a '>' inside its
    // brackets, so its token has to run on to the closing "]>".
    EXPECT_EQ(parser.Token(2).TokenType, tkDocType);
    EXPECT_EQ(parser.Token(3).TokenType, tkPI);
}

TEST(XMLParser, WhitespaceInsideElementsUnlessRemoved) {
    const std::string text = "<a>\r\n  <b>x</b>\r\n</a>";
    // The three children are the white space before b, b itself and the white space after it.
    EXPECT_EQ(Parse(text)->DocumentElement()->ChildNodes()->Length(), 3);
    EXPECT_EQ(Parse(text, true)->DocumentElement()->ChildNodes()->Length(), 1);
    TXMLParser parser;
    parser.SetText("<a b='1'>t</a>");
    // Attributes do not get tokens of their own but stay within the start tag's, so start tag,
    // text and end tag make three.
    ASSERT_EQ(parser.TokenCount(), 3);
    EXPECT_EQ(parser.Token(0).TagName(), "a");
    EXPECT_EQ(parser.Token(1).Value, "t");
    EXPECT_EQ(parser.Token(2).TokenType, tkEndTag);
}

TEST(XMLParser, CreateDocumentCanRunTwiceAndEachDocumentStandsAlone) {
    TXMLParser parser;
    parser.SetText("<a><b/></a>");
    // Building the tree leaves the tokens intact for a second run. Deleting the first tree then
    // shows that the second shares no nodes with it.
    auto one = parser.CreateDocument();
    auto two = parser.CreateDocument();
    one.reset();
    EXPECT_EQ(two->DocumentElement()->FirstChild()->NodeName(), "b");
}

TEST(XMLParser, ValuesReadOutliveTheParserAndChangeLikeAnyOther) {
    std::unique_ptr<TDomDocument> doc;
    {
        TXMLParser parser;
        parser.SetText("<r a=\"first value, longer than a short string\" b='x>y' c=\"1\"><s t=\"2\"/></r>");
        doc = parser.CreateDocument();
    }
    TDomElement *r = doc->DocumentElement();
    EXPECT_EQ(r->GetAttribute("a"), "first value, longer than a short string");
    EXPECT_EQ(r->GetAttribute("b"), "x&gt;y");
    r->SetAttribute("a", "short");
    // Values are replaced by shorter and by longer ones, and c twice, so both a value read from
    // the file and one set later get overwritten.
    r->SetAttribute("c", "now longer than the value that was read");
    r->SetAttribute("c", "say \"hi\"");
    EXPECT_EQ(r->GetAttribute("a"), "short");
    EXPECT_EQ(r->GetAttribute("c"), "say \"hi\"");
    EXPECT_EQ(r->GetAttributeNode("b")->ChildNodes()->Item(0)->NodeValue(), "x&gt;y");
    // The writer changes to single quotes for a value that contains double ones. No encoding was
    // set on this document, and its header names Shift_JIS.
    EXPECT_EQ(doc->Text(0), "<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<r a=\"short\" b=\"x&gt;y\" "
                            "c='say \"hi\"'><s t=\"2\"/></r>");

    // Rooms of freed nodes take new ones; the count and the tree stay right.
    const int count = doc->NodeCount();
    r->FirstChild()->Free();
    r->RemoveAttribute("a");
    // The three are s, its attribute t and the attribute a. The element u and its attribute v then
    // add two, which gives count - 1; plain attribute values do not count as nodes.
    EXPECT_EQ(doc->NodeCount(), count - 3);
    TDomElement *u = doc->CreateElement("u");
    u->SetAttribute("v", "w");
    r->AppendChild(u);
    EXPECT_EQ(doc->NodeCount(), count - 1);
    EXPECT_EQ(r->Text(0), "<r b=\"x&gt;y\" c='say \"hi\"'><u v=\"w\"/></r>");

    // Text read with the document grows like text made later.
    doc = Parse("<r>ab &gt;<!--c-->de<s>f</s></r>");
    // Assigning the new document destroyed the old tree, so r must be fetched again before it is
    // used.
    r = doc->DocumentElement();
    r->ChildNodes()->Item(1)->Free();
    // Removing the comment left "ab &gt;" and "de" as neighbours, and Normalize joins them into
    // one text node.
    r->Normalize();
    // The cast holds because the last child is s, and its one child is the text "f".
    auto *f = static_cast<TDomText *>(r->LastChild()->FirstChild());
    f->AppendData(" and more text than a short string holds");
    EXPECT_EQ(r->Text(0), "<r>ab &gt;de<s>f and more text than a short string holds</s></r>");
}

TEST(XMLParser, NestingDeeperThanTheLimitIsRefused) {
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<e>";
        for (int i = 0; i < depth; ++i)
            s += "</e>";
        return s;
    };
    // The root counts as a level: exactly MaxDepth nested elements are accepted and one more is
    // refused.
    EXPECT_NO_THROW(Parse(nested(TXMLParser::MaxDepth)));
    EXPECT_EQ(ErrorOf(nested(TXMLParser::MaxDepth + 1)), "タグの入れ子が深すぎます。:e");
    // At this depth the refusal has to come before anything recurses over the elements, or the
    // stack could overflow before an error is reported.
    EXPECT_EQ(ErrorOf(nested(100000)), "タグの入れ子が深すぎます。:e");
}

TEST(XMLParser, EveryTruncationFailsCleanlyOrParses) {
    const std::string text = "<?xml version=\"1.0\"?><!--c--><r a=\"1&amp;2\" b='x'><p n=\"&#65;\">v&lt;w"
                             "</p><![CDATA[d]]><q/>&amp;z</r>";
    // Runs from the empty text up to and including the whole one. The two caught types are the
    // permitted failures; something else thrown ends the test as failed.
    for (size_t n = 0; n <= text.size(); ++n) {
        try {
            Parse(text.substr(0, n));
        } catch (const EXMLError &) {
        } catch (const EDomException &) {
        }
    }
    std::string bytes;
    // Starts at 1 because a zero byte is a case of its own, checked below.
    for (int i = 1; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    EXPECT_THROW(Parse("<r>" + bytes + "</r>"), std::exception);
    // The text ends at the zero byte. Were it read further, the unclosed "<x" would raise an
    // error.
    EXPECT_NO_THROW(Parse(std::string("<r/>\0<x", 7)));
}

TEST(XMLParser, RoundTripGivesTheSameTree) {
    const std::string text = "<?xml0 version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- head -->\r\n"
                             "<KorvaneTrendDef version=\"1.0\"><Pens><Pen No=\"1\" Name='say \"hi\"' "
                             "Expr=\"a &gt; b &amp;&amp; c\" Empty=\"\"><Color>$0000FF</Color>"
                             "<Note>x &amp; y &lt; z &gt; w</Note><![CDATA[raw <data> & ]]>&#x41;</Pen>"
                             "<Pen No=\"2\"/></Pens><日本語 属性=\"値\">テキスト</日本語></KorvaneTrendDef>";
    auto first = Parse(text);
    // Indenting adds white space between elements, so that text is read with white space removed,
    // while the unindented one is read as it is.
    for (int indent : {0, 2}) {
        std::string written = first->Text(indent);
        auto second = Parse(written, indent > 0);
        EXPECT_EQ(Shape(second.get()), Shape(first.get())) << written;
        // Writing the second tree must give the same text again, so repeated saving does not
        // change a file little by little.
        EXPECT_EQ(second->Text(indent), written);
    }
}

TEST(XMLParser, LoadFromFileInEachEncoding) {
    TTempFolder folder;
    auto source = Parse("<r a=\"\xE6\x97\xA5\xE6\x9C\xAC\"><s>\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88</s><t/></r>");
    for (TEncoding enc : {enShiftJIS, enUTF8, enUTF16, enUTF16BE}) {
        // The source's encoding decides how the file is written. The parser below is given none
        // and must find it from the file.
        source->SetEncoding(enc);
        source->SaveToFileIndent(folder.File("doc.xml"), 2);
        TXMLParser parser;
        // The file is indented by 2, so without this the loaded tree would hold white space nodes
        // that the source lacks.
        parser.SetRemoveSpace(true);
        parser.LoadFromFile(folder.File("doc.xml"));
        EXPECT_EQ(parser.Encoding(), enc);
        auto loaded = parser.CreateDocument();
        // Compared from the root element down, which leaves the header and the document node out
        // of it; the encoding is checked separately.
        EXPECT_EQ(Shape(loaded->DocumentElement()), Shape(source->DocumentElement())) << enc;
        EXPECT_EQ(loaded->Encoding(), enc);
    }
    // UTF-8 without mark is read as UTF-8, not as Shift_JIS.
    folder.Write("plain.xml", "<?xml version=\"1.0\"?>\n<r a=\"\xE6\x97\xA5\"/>\n");
    TXMLParser parser;
    parser.LoadFromFile(folder.File("plain.xml"));
    EXPECT_EQ(parser.Encoding(), enUTF8);
    EXPECT_EQ(parser.CreateDocument()->DocumentElement()->GetAttribute("a"), "\xE6\x97\xA5");
    EXPECT_THROW(parser.LoadFromFile(folder.File("none.xml")), std::system_error);
}
