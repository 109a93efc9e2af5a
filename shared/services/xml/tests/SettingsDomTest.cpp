// The helpers every settings document writes and reads with: elements and their own text,
// attributes kept escaped, the "#CRLF#" form, the property value forms with '.' as the
// decimal separator whatever the locale, and the one XML escaping of every writer.
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/SettingsProps.h"
#include "shared/services/xml/XMLParser.h"
#include "shared/services/xml/XmlEscape.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// The error type handed to TSettingsProps. Bad values must come out as this type, so the test can
// tell them from a plain std::runtime_error.
class ETestDocument : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The tests fill this by position, in the order Title, Password, Count, Shown, Offset. Moving a
// member changes what those braces mean, and swapping the two strings would still compile.
struct TTestSettings {
    std::string Title, Password;
    int Count = 0;
    bool Shown = false;
    double Offset = 0;
};

// Cuts to four characters and does not round: 0.25 becomes "0.250000" and then "0.25", while
// 12.345 would give "12.3". std::to_string follows the C locale, so its text has a '.' only while
// the locale uses one.
std::string ShortNumber(double value) {
    return std::to_string(value).substr(0, 4);
}

using P = TSettingsProps<TTestSettings, ETestDocument, ShortNumber>;

// Reversing a string twice gives it back, so Unprotect can call Protect, and a stored value
// differs visibly from the plain one: "secret" is kept as "terces".
struct TReversingProtector {
    std::string Protect(const std::string &value) const { return std::string(value.rbegin(), value.rend()); }
    std::string Unprotect(const std::string &stored) const {
        // This one stored text plays a value that cannot be opened, to let a test see how the
        // property reports a protector that throws.
        if (stored == "locked")
            throw std::runtime_error("not this user's");
        return Protect(stored);
    }
};

TEST(SettingsDom, ElementsChildrenAndAttributes) {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement("Root");
    doc.AppendChild(root);
    XMLAddElement(doc, root, "Title", "Tank & Pump");
    TDomElement *item = AddChild(root, "Item");
    // Tab, CR, LF and "<" are the characters an attribute value loses or breaks on if they are
    // written raw, so they must come back unchanged both from the tree and from the written text.
    WriteAttr(item, "Text", "a\tb\r\n<c>");
    AddChild(root, "Item");
    EXPECT_EQ(RootOf(&doc), root);
    EXPECT_EQ(XMLNodeText(XMLFindChild(root, "Title")), "Tank & Pump");
    EXPECT_EQ(XMLFindChild(root, "None"), nullptr);
    EXPECT_EQ(XMLFindChild(nullptr, "Title"), nullptr);
    // Title and the two Items, so a second child of the same name is added and does not replace
    // the first.
    EXPECT_EQ(ChildElements(root).size(), 3u);
    std::string text;
    ASSERT_TRUE(ReadAttr(item, "Text", text));
    EXPECT_EQ(text, "a\tb\r\n<c>");
    EXPECT_FALSE(ReadAttr(item, "Other", text));
    // A missing element is answered like a missing attribute, which lets callers pass on the
    // result of XMLFindChild without checking it.
    EXPECT_FALSE(ReadAttr(nullptr, "Text", text));

    TXMLParser parser;
    parser.SetText("<?xml version=\"1.0\"?>\r\n" + root->GetText(0, 2));
    std::unique_ptr<TDomDocument> back = parser.CreateDocument();
    // readRoot points into the tree that back owns, so back has to live until the last read.
    const TDomElement *readRoot = RootOf(back.get());
    // Of the two Items the lookup yields the first, which is the one with the attribute.
    ASSERT_TRUE(ReadAttr(XMLFindChild(readRoot, "Item"), "Text", text));
    EXPECT_EQ(text, "a\tb\r\n<c>");
}

TEST(SettingsDom, PropertiesInTheSharedValueForms) {
    TReversingProtector protector;
    // The order matters: texts[i] belongs to props[i], and the bad table further down picks its
    // property by index.
    const std::vector<P::TProp> props = {P::Str("Title", &TTestSettings::Title), P::Int("Count", &TTestSettings::Count),
                                         P::Bool("Shown", &TTestSettings::Shown),
                                         P::Float("Offset", &TTestSettings::Offset),
                                         P::Protected("Password", &TTestSettings::Password, protector)};
    TTestSettings s{"two\r\nlines", "secret", 42, true, 0.25};
    std::vector<std::string> texts;
    // The texts are made before the locale changes, because ShortNumber would write "0,25" under a
    // locale with a decimal comma.
    for (const P::TProp &p : props)
        texts.push_back(p.Get(s));
    EXPECT_EQ(texts, (std::vector<std::string>{"two#CRLF#lines", "42", "True", "0.25", "terces"}));

    // Numbers read with '.' under a locale that writes ','.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // The locale may not be installed. The values are then read under the current one, and the
    // message below tells which case ran.
    const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    TTestSettings r;
    for (size_t i = 0; i < props.size(); ++i)
        props[i].Set(r, texts[i]);
    // The locale belongs to the whole process, so it is put back before the checks and before
    // other tests run.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_EQ(r.Title, "two\r\nlines");
    EXPECT_EQ(r.Count, 42);
    EXPECT_TRUE(r.Shown);
    EXPECT_EQ(r.Offset, 0.25) << (german ? "under de_DE" : "");
    EXPECT_EQ(r.Password, "secret");

    // Prop is an index into props: 1 is Count, 2 Shown, 3 Offset and 4 Password. The accepted
    // forms are strict: "true" fails where "True" is read, and a decimal comma fails under the
    // restored locale.
    const struct {
        size_t Prop;
        const char *Text, *Message;
    } bad[] = {
        {1, "4x", "bad integer in Count: \"4x\""},
        {2, "true", "bad Boolean in Shown: \"true\""},
        {3, "0,25", "bad number in Offset: \"0,25\""},
        {4, "locked", "the stored password cannot be opened by this user"},
    };
    for (const auto &b : bad) {
        try {
            props[b.Prop].Set(r, b.Text);
            ADD_FAILURE() << b.Text;
        } catch (const ETestDocument &e) {
            EXPECT_STREQ(e.what(), b.Message);
        }
    }
}

// "<" and ">" of a text come back as written, also where the text starts with one.
TEST(SettingsDom, MarkupCharactersOfTextsRoundTrip) {
    const std::vector<P::TProp> props = {P::Str("Title", &TTestSettings::Title)};
    // The parser leaves &lt; and &gt; undecoded in its text nodes, so reading a property has to
    // turn them back. The titles put such a character at the start, in the middle and at the end,
    // and beside an "&".
    for (const char *title : {"<1> a > b", ">", "x < y", "a&b <"}) {
        TDomDocument doc;
        TDomElement *root = doc.CreateElement("R");
        doc.AppendChild(root);
        // This overload writes the object into a new child of root; the one below, given an
        // element and a non-const object, reads it back.
        P::XMLStreamObject(doc, root, TTestSettings{title, "", 0, false, 0}, "Props", "T", props);
        const std::unique_ptr<TDomDocument> back = P::ParseDocument(root->GetText(0, 0));
        TTestSettings r;
        P::XMLStreamObject(XMLFindChild(RootOf(back.get()), "Props"), r, props);
        EXPECT_EQ(r.Title, title);
    }
}

TEST(SettingsDom, OneEscapingForEveryWriter) {
    // An apostrophe stays as it is by default; the second argument in the next check turns on its
    // escape as well.
    EXPECT_EQ(XmlEscaped("a<b>&\"c\" 'd'"), "a&lt;b&gt;&amp;&quot;c&quot; 'd'");
    EXPECT_EQ(XmlEscaped("it's", true), "it&#39;s");
    std::string out = "x";
    AppendXmlEscaped(out, "&");
    EXPECT_EQ(out, "x&amp;");
    EXPECT_EQ(XmlAttrUnescaped(XmlAttrEscaped("\t\n\r&")), "\t\n\r&");
    // A bare LF is widened to CR LF too, so text with mixed line ends comes out uniform. The other
    // direction marks the full CR LF pair and leaves a lone CR in place.
    EXPECT_EQ(MarkToCrlf("a\nb#CRLF#c"), "a\r\nb\r\nc");
    EXPECT_EQ(CrlfToMark("a\r\nb"), "a#CRLF#b");
    EXPECT_EQ(CrlfToMark("a\rx"), "a\rx") << "a lone CR keeps the letter after it";
}

} // namespace

TEST(SettingsDom, NodeTextIntsNumbersAndTheFirstOfTwoChildren) {
    TXMLParser parser;
    // B starts with an element and F has text on both sides of one, so the node's text cannot
    // simply be its first child or the sum of its texts.
    parser.SetText("<R><A>first</A><A>second</A><B><C/>text \t</B><N> 42 </N><M>4x</M><E/><F>one<C/>two</F></R>");
    const std::unique_ptr<TDomDocument> doc = parser.CreateDocument();
    const TDomElement *root = RootOf(doc.get());
    EXPECT_EQ(XMLNodeText(XMLFindChild(root, "A")), "first");
    EXPECT_EQ(XMLFindChild(root, "a"), nullptr) << "names match case and all";
    EXPECT_EQ(XMLNodeText(XMLFindChild(root, "B")), "text") << "the text after a child element, trimmed";
    EXPECT_EQ(XMLNodeText(XMLFindChild(root, "E")), "");
    EXPECT_EQ(XMLNodeText(XMLFindChild(root, "F")), "one") << "the first of two texts";
    EXPECT_EQ(XMLNodeText(nullptr), "");
    // Unlike P::Int, which throws on "4x", this helper answers 0 for text that is not a number,
    // the same as for an empty element.
    EXPECT_EQ(XMLNodeInt(XMLFindChild(root, "M")), 0) << "no error, no number";
    EXPECT_EQ(XMLNodeInt(XMLFindChild(root, "E")), 0);

    TDomDocument out;
    TDomElement *r = out.CreateElement("R");
    out.AppendChild(r);
    EXPECT_EQ(XMLNodeText(XMLAddIntElement(out, r, "I", -17)), "-17");
    const struct {
        double Value;
        const char *Text;
    } numbers[] = {
        {1e100, "1E100"}, {0.5, "0.5"}, {1.25e-5, "1.25E-5"}, {-3, "-3"}, {0.1 + 0.2, "0.30000000000000004"}};
    for (const auto &n : numbers)
        EXPECT_EQ(XMLNodeText(XMLAddFloatElement(out, r, "F", n.Value)), n.Text) << n.Value;
    EXPECT_EQ(XMLNodeText(XMLAddElement(out, r, "Empty", "")), "");
    EXPECT_EQ(XMLFindChild(r, "Empty")->FirstChild(), nullptr) << "an empty text adds no text node";
}

TEST(SettingsDom, StreamObjectWritesTheTableAndReadsAnyOrderPassingOverUnknownNames) {
    const std::vector<P::TProp> props = {P::Str("Title", &TTestSettings::Title), P::Int("Count", &TTestSettings::Count),
                                         P::Bool("Shown", &TTestSettings::Shown)};
    TDomDocument doc;
    TDomElement *root = doc.CreateElement("R");
    doc.AppendChild(root);
    TDomElement *written = P::XMLStreamObject(doc, root, TTestSettings{"a\r\nb", "", 3, true, 0}, "Props", "T", props);
    // The "T" argument becomes the text before the property elements, which follow in table order.
    // Password and Offset are not in the table and so are not written.
    EXPECT_EQ(written->GetText(0, 0), "<Props>T<Title>a#CRLF#b</Title><Count>3</Count><Shown>True</Shown></Props>");

    TXMLParser parser;
    // Shown comes before Title, Other is in no table entry and Count is absent, so reading has to
    // go by name and not by position.
    parser.SetText("<R><Props>T<Shown>True</Shown><Other>9</Other><Title>x</Title></Props></R>");
    const std::unique_ptr<TDomDocument> back = parser.CreateDocument();
    // Count starts at 7, a value the document does not contain, to tell "left alone" from "reset
    // to 0".
    TTestSettings r{"", "", 7, false, 0};
    P::XMLStreamObject(XMLFindChild(RootOf(back.get()), "Props"), r, props);
    EXPECT_EQ(r.Title, "x");
    EXPECT_TRUE(r.Shown);
    EXPECT_EQ(r.Count, 7) << "a property without an element keeps its value";
}
