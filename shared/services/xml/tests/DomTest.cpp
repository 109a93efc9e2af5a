// The document tree: value storage and escaping, insertion rules and their codes, attributes,
// live lists, normalising, copying, destruction and the writer.
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/XMLParser.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Exercises the tree mostly through its public calls, with the parser supplying the source tree
// where copying is tested. CodeOf runs an action and turns an EDomException into its number, with
// 0 for no exception, so one line can check one refusal; other exceptions pass through and fail
// the test. Nodes made inside such a refused call still belong to their document, which matters
// wherever NodeCount is compared.
int CodeOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const EDomException &e) {
        return e.Code();
    }
    return 0;
}

} // namespace

TEST(Dom, ExceptionMessagesPerCode) {
    EXPECT_STREQ(EDomException(3).what(), "ノードの属さない箇所にノードが挿入された");
    // The blank at the end belongs to the expected message.
    EXPECT_STREQ(EDomException(11).what(),
                 "If an attempt is made to use an object that is not, or is no longer, usable. ");
    EXPECT_STREQ(EDomException(15).what(), "引数または操作はオブジェクトでサポートされない");
    EXPECT_EQ(EDomException(7).Code(), 7);
}

TEST(Dom, AttributeValues) {
    TDomDocument doc;
    TDomElement *e = doc.CreateElement("e");
    doc.AppendChild(e);
    e->SetAttribute("a", "x>y");
    EXPECT_EQ(e->GetAttribute("a"), "x&gt;y");
    // A ">" is escaped on the way in, but "<", a bare "&" and a value holding both kinds of quotes
    // are refused with code 5.
    EXPECT_EQ(CodeOf([&] { e->SetAttribute("a", "x<y"); }), 5);
    EXPECT_EQ(CodeOf([&] { e->SetAttribute("a", "it's \"q\""); }), 5);
    EXPECT_EQ(CodeOf([&] { e->SetAttribute("a", "a&b"); }), 5);
    EXPECT_EQ(CodeOf([&] { e->SetAttribute("1a", "v"); }), 5);
    // None of the refused calls has touched the former value.
    EXPECT_EQ(e->GetAttribute("a"), "x&gt;y");

    e->SetAttribute("a", "x&amp;y");
    TDomAttr *a = e->GetAttributeNode("a");
    // The value is kept as child nodes: text "x", the reference and text "y".
    ASSERT_EQ(a->ChildNodes()->Length(), 3);
    EXPECT_EQ(a->ChildNodes()->Item(1)->NodeType(), ENTITY_REFERENCE_NODE);
    EXPECT_EQ(a->Value(), "x&amp;y");
    EXPECT_TRUE(a->Specified());
    EXPECT_EQ(a->OwnerElement(), e);
    EXPECT_EQ(a->ParentNode(), nullptr);

    // An attribute may be emptied; a new empty one stays unspecified.
    e->SetAttribute("a", "");
    EXPECT_EQ(e->GetAttribute("a"), "");
    // HasAttribute is false for the emptied attribute, yet its node remains and is still written
    // as a="" in the last check.
    EXPECT_FALSE(e->HasAttribute("a"));
    e->SetAttribute("p", "plain");
    e->SetAttribute("p", "");
    EXPECT_EQ(e->GetAttribute("p"), "");
    e->RemoveAttribute("p");
    e->SetAttribute("n", "");
    EXPECT_FALSE(e->GetAttributeNode("n")->Specified());
    EXPECT_EQ(e->Text(), "<e a=\"\" n=\"\"/>");
}

TEST(Dom, AttributeNodesAndTheNamedMap) {
    TDomDocument doc, other;
    TDomElement *e = doc.CreateElement("e");
    TDomElement *f = doc.CreateElement("f");
    e->SetAttribute("a", "1");
    e->SetAttribute("b", "2");
    TDomAttr *replacement = doc.CreateAttribute("a");
    replacement->SetValue("3");
    e->SetAttributeNode(replacement);
    // The replacement takes the place of the old "a" in the map and does not move behind "b".
    EXPECT_EQ(e->Attributes()->Item(0), replacement);
    EXPECT_EQ(e->GetAttribute("a"), "3");
    // An attribute node can belong to one element at a time, so f gets code 10 until e has
    // released it. Code 4 below is for a node made by another document.
    EXPECT_EQ(CodeOf([&] { f->SetAttributeNode(replacement); }), 10);
    EXPECT_EQ(CodeOf([&] { e->SetAttributeNode(other.CreateAttribute("z")); }), 4);
    // The removed node is handed back alive and without an owner, which is what lets f take it
    // over afterwards.
    TDomAttr *removed = e->RemoveAttributeNode(replacement);
    EXPECT_EQ(removed->OwnerElement(), nullptr);
    EXPECT_EQ(CodeOf([&] { e->RemoveAttributeNode(removed); }), 8);
    f->SetAttributeNode(removed);
    EXPECT_EQ(f->GetAttribute("a"), "3");
    EXPECT_EQ(CodeOf([&] { e->Attributes()->RemoveNamedItem("nope"); }), 8);
    EXPECT_EQ(e->Attributes()->GetNamedItem("b")->NodeValue(), "2");
    // Unlike RemoveAttributeNode, RemoveAttribute destroys the node, so the document's count must
    // drop.
    int before = doc.NodeCount();
    e->RemoveAttribute("b");
    EXPECT_EQ(e->Attributes()->Length(), 0);
    EXPECT_LT(doc.NodeCount(), before);
    EXPECT_THROW(e->Attributes()->Item(0), std::out_of_range);
}

TEST(Dom, CharacterDataIsStoredEscaped) {
    TDomDocument doc;
    TDomText *t = doc.CreateTextNode("a<b");
    EXPECT_EQ(t->Data(), "a&lt;b");
    t->AppendData("<");
    // CreateTextNode escapes its argument while AppendData adds it as given, so the same character
    // is stored in two forms.
    EXPECT_EQ(t->Data(), "a&lt;b<");
    // Positions count from 1 and name the start of the forbidden sequence: "x" is 1, the first "]"
    // is 2.
    EXPECT_EQ(t->CheckData("x]]>"), 2);
    EXPECT_EQ(doc.CreateComment("x--y")->CheckData("x--y"), 2);
    EXPECT_EQ(doc.CreateCDATASection("c")->NodeName(), "#cdata-section");
}

TEST(Dom, NamesAreChecked) {
    TDomDocument doc;
    EXPECT_EQ(CodeOf([&] { doc.CreateElement("1x"); }), 5);
    // The target "xml" is reserved in any mix of capitals.
    EXPECT_EQ(CodeOf([&] { doc.CreateProcessingInstruction("XML", "d"); }), 5);
    EXPECT_EQ(CodeOf([&] { doc.CreateAttribute(""); }), 5);
    // A character reference passes as the name of an entity reference, but its digits are checked:
    // "Z" is not hexadecimal.
    EXPECT_EQ(doc.CreateEntityReference("#x41")->NodeName(), "#x41");
    EXPECT_EQ(CodeOf([&] { doc.CreateEntityReference("#xZ"); }), 5);
}

TEST(Dom, InsertionRules) {
    TDomDocument doc, other;
    TDomElement *a = doc.CreateElement("a");
    TDomElement *b = doc.CreateElement("b");
    doc.AppendChild(a);
    a->AppendChild(b);
    // The document already has its root element, and text is not allowed directly under it either.
    EXPECT_EQ(CodeOf([&] { doc.AppendChild(doc.CreateElement("c")); }), 3);
    EXPECT_EQ(CodeOf([&] { doc.AppendChild(doc.CreateTextNode("t")); }), 3);
    // An ancestor, or the node itself, as a child would close a loop in the tree.
    EXPECT_EQ(CodeOf([&] { b->AppendChild(a); }), 3);
    EXPECT_EQ(CodeOf([&] { a->AppendChild(a); }), 3);
    EXPECT_EQ(CodeOf([&] { a->AppendChild(other.CreateElement("x")); }), 4);
    EXPECT_EQ(CodeOf([&] { a->RemoveChild(doc.CreateElement("x")); }), 8);
    // The reference node must be a child of the node called. Here it is that node itself, so the
    // code is 8.
    EXPECT_EQ(CodeOf([&] { a->InsertBefore(doc.CreateElement("x"), a); }), 8);
    EXPECT_EQ(CodeOf([&] { doc.CreateTextNode("t")->AppendChild(doc.CreateTextNode("u")); }), 3);
    EXPECT_EQ(CodeOf([&] { a->AppendChild(doc.CreateAttribute("x")); }), 3);
    // A node that can have no children answers 3 even for a removal, not the 8 for a node that is
    // not found.
    EXPECT_EQ(CodeOf([&] { doc.CreateEntityReference("e")->RemoveChild(b); }), 3);
    a->SetReadOnly(true);
    EXPECT_EQ(CodeOf([&] { a->AppendChild(doc.CreateElement("x")); }), 7);
    EXPECT_EQ(CodeOf([&] { a->SetNodeValue("v"); }), 7);
    a->SetReadOnly(false);

    TDomElement *c = doc.CreateElement("c");
    a->InsertBefore(c, b);
    EXPECT_EQ(a->FirstChild(), c);
    EXPECT_EQ(c->NextSibling(), b);
    EXPECT_EQ(b->PreviousSibling(), c);
    TDomElement *d = doc.CreateElement("d");
    // The replaced node is returned and stays alive without a parent. The children of a are now d
    // and b.
    EXPECT_EQ(a->ReplaceChild(d, c), c);
    EXPECT_EQ(a->FirstChild(), d);
    EXPECT_EQ(c->ParentNode(), nullptr);
    b->AppendChild(d); // moving takes it out of its old parent
    // Only b is left under a, and d must have lost its link to its former neighbours as well.
    EXPECT_EQ(a->ChildNodes()->Length(), 1);
    EXPECT_EQ(d->ParentNode(), b);
    EXPECT_EQ(d->PreviousSibling(), nullptr);
}

TEST(Dom, WriterIndentsElementsAndKeepsMixedContentOnOneLine) {
    TDomDocument doc;
    TDomElement *a = doc.CreateElement("a");
    doc.AppendChild(a);
    a->AppendChild(doc.CreateElement("b"));
    // Each level adds the given number of blanks, and the root starts at none. With 0 the line
    // breaks between elements go too.
    EXPECT_EQ(doc.Text(2), "<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<a>\r\n  <b/>\r\n</a>");
    EXPECT_EQ(doc.Text(0), "<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<a><b/></a>");
    a->AppendChild(doc.CreateTextNode("t"));
    // Written by itself with an indent of 2, the element is preceded by two blanks. The text child
    // keeps everything inside it on one line.
    EXPECT_EQ(a->Text(2), "  <a><b/>t</a>");
    doc.SetEncoding(enUTF16BE);
    // The head names UTF-16 without the byte order.
    EXPECT_TRUE(doc.Text(0).starts_with("<?xml0 version=\"1.0\" encoding=\"UTF-16\"?>"));
}

TEST(Dom, WriterOutputIsAlwaysWellFormed) {
    TDomDocument doc;
    TDomElement *e = doc.CreateElement("e");
    doc.AppendChild(e);
    e->AppendChild(doc.CreateTextNode("x & y < z"));
    // A value with double quotes alone is accepted, and the writer then puts it in single quotes.
    e->SetAttribute("q", "say \"hi\"");
    TDomAttr *both = doc.CreateAttribute("both");
    // SetAttribute would refuse both kinds of quotes in one value. Building the attribute from a
    // text node gets it into the tree, so the writer must use "&quot;" here.
    both->AppendChild(doc.CreateTextNode("it's \"q\" & more"));
    e->SetAttributeNode(both);
    EXPECT_EQ(e->Text(), "<e q='say \"hi\"' both=\"it's &quot;q&quot; &amp; more\">x &amp; y &lt; z</e>");
}

TEST(Dom, LiveListsFollowTheTree) {
    TDomDocument doc;
    TDomElement *root = doc.CreateElement("x");
    doc.AppendChild(root);
    TDomNodeList *all = doc.GetElementsByTagName("x");
    TDomNodeList *own = root->GetElementsByTagName("x");
    TDomNodeList *star = root->GetElementsByTagName("*");
    EXPECT_EQ(all->Length(), 1);
    // A list taken from an element counts that element too, so "*" gives 3 below for the root, y
    // and the inner x.
    EXPECT_EQ(own->Item(0), root);
    TDomElement *y = doc.CreateElement("y");
    root->AppendChild(y);
    y->AppendChild(doc.CreateElement("x"));
    EXPECT_EQ(all->Length(), 2);
    EXPECT_EQ(own->Length(), 2);
    EXPECT_EQ(star->Length(), 3);
    // A subtree moved in brings its own matches.
    TDomElement *z = doc.CreateElement("z");
    z->AppendChild(doc.CreateElement("x"));
    root->AppendChild(z);
    EXPECT_EQ(all->Length(), 3);
    root->RemoveChild(y);
    // Removing y takes the x inside it out of the list, leaving the root and the one under z.
    EXPECT_EQ(all->Length(), 2);
    EXPECT_THROW(all->Item(5), std::out_of_range);
    // The tree changes once more after this list is freed, so the document must no longer update
    // it.
    own->Free();
    root->AppendChild(doc.CreateElement("x"));
    EXPECT_EQ(all->Length(), 3);
}

TEST(Dom, NormalizeMergesAdjacentTextOnly) {
    TDomDocument doc;
    TDomElement *a = doc.CreateElement("a");
    TDomElement *b = doc.CreateElement("b");
    doc.AppendChild(a);
    a->AppendChild(doc.CreateTextNode("1"));
    a->AppendChild(doc.CreateTextNode("2"));
    a->AppendChild(doc.CreateCDATASection("c"));
    a->AppendChild(doc.CreateTextNode("3"));
    a->AppendChild(b);
    b->AppendChild(doc.CreateTextNode("p"));
    b->AppendChild(doc.CreateTextNode("q"));
    int before = doc.NodeCount();
    a->Normalize();
    // Five children become four: "1" and "2" merge, while the CDATA section keeps "3" apart.
    EXPECT_EQ(a->ChildNodes()->Length(), 4);
    EXPECT_EQ(a->FirstChild()->NodeValue(), "12");
    EXPECT_EQ(b->FirstChild()->NodeValue(), "pq");
    // One node is destroyed under a and one under b, so the call reaches descendants too.
    EXPECT_EQ(doc.NodeCount(), before - 2);
}

TEST(Dom, FreeDestroysSubtreesAndTheDocumentFreesTheRest) {
    TDomDocument doc;
    TDomElement *a = doc.CreateElement("a");
    doc.AppendChild(a);
    TDomElement *b = doc.CreateElement("b");
    a->AppendChild(b);
    b->SetAttribute("k", "v&amp;w");
    b->AppendChild(doc.CreateTextNode("t"));
    doc.CreateElement("loose");
    // The element a, b, its attribute k with three value nodes, the text and the loose element
    // make 8; the document itself is not counted.
    EXPECT_EQ(doc.NodeCount(), 8);
    b->Free();
    EXPECT_EQ(a->ChildNodes()->Length(), 0);
    // Freeing b takes its attribute and text along, 6 nodes in all. That leaves a and the loose
    // element.
    EXPECT_EQ(doc.NodeCount(), 2);
}

TEST(Dom, CopiesAndImports) {
    TXMLParser parser;
    parser.SetText("<a k=\"1&amp;2\"><b>t</b><!--c--></a>");
    auto source = parser.CreateDocument();
    TDomDocument target;
    TDomNode *copy = target.ImportNode(source->DocumentElement(), true);
    target.AppendChild(copy);
    EXPECT_EQ(copy->OwnerDocument(), &target);
    EXPECT_EQ(target.DocumentElement()->Text(), "<a k=\"1&amp;2\"><b>t</b><!--c--></a>");
    // A shallow import drops the children but keeps the attributes.
    EXPECT_EQ(target.ImportNode(source->DocumentElement(), false)->Text(), "<a k=\"1&amp;2\"/>");
    // A document cannot be imported into another one. It can be cloned, and the caller frees the
    // clone.
    EXPECT_EQ(CodeOf([&] { target.ImportNode(source.get(), true); }), 9);
    TDomNode *clone = source->CloneNode(true);
    EXPECT_EQ(clone->Text(), source->Text());
    clone->Free();
}

TEST(Dom, SaveToFileWritesMarkAndLines) {
    TTempFolder folder;
    TDomDocument doc;
    doc.AppendChild(doc.CreateElement("a"));
    doc.SetEncoding(enUTF8);
    doc.SaveToFile(folder.File("a.xml"));
    // The file ends with a line break that Text() does not give.
    EXPECT_EQ(folder.Read("a.xml"), "\xEF\xBB\xBF<?xml0 version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>\r\n");
    doc.SetEncoding(enUTF16);
    doc.SaveToFile(folder.File("a.xml"));
    // The length is needed because the literal holds zero bytes: 2 for the mark and 6 characters
    // of 2 bytes make 14. In "\0000" the escape ends after three octal digits, so the last 0 is
    // the character.
    EXPECT_TRUE(folder.Read("a.xml").starts_with(std::string("\xFF\xFE<\0?\0x\0m\0l\0000\0", 14)));
    EXPECT_THROW(doc.SaveToFile(folder.File("no/such/dir.xml")), std::system_error);
}
