// Kept unknown XML: reduction of markup-compatibility blocks, the storage's copies and identity,
// and fragments written back through the OpenXML writer and read again unchanged.
#include <gtest/gtest.h>

#include "PackageTestSupport.h"
#include "sheet/storage/package/FutureStorage.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/xml/XmlReader.h"

using namespace sheet;

namespace {

// Starts with a space so that it can be placed directly after an element name.
const std::u16string McDecl = u" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"";

// A record that wraps its fragment in a parent element, as extension-list records do.
class TWrappedRecord : public TFutureStorageRecord {
public:
    // The tag is passed in by each test, while the parent element is the same for all records, so
    // differences in the output come from the tag filters alone.
    TWrappedRecord(const std::u16string &xml, std::u16string tag) : TFutureStorageRecord(xml), FTag(std::move(tag)) {}
    TParentTag GetParentTag() const override {
        return {u"extLst", u"urn:main", u"", {InitXlsxAttribute(u"urn:x", u"k", u"v", u"x")}};
    }
    std::u16string GetTagName() const override { return FTag; }
    // Has to create this class again; a plain TFutureStorageRecord would lose the tag and the
    // parent element.
    std::unique_ptr<TXlsxBaseRecord> Clone() const override { return std::make_unique<TWrappedRecord>(Xml(), FTag); }

private:
    std::u16string FTag;
};

std::unique_ptr<TFutureStorageRecord> Kept(const std::u16string &xml) {
    return std::make_unique<TFutureStorageRecord>(xml);
}

} // namespace

// The cases cover a Choice dropped in favour of the Fallback's content, a block without a Fallback
// that vanishes whole, and two blocks in one text, where the mc prefix is not even declared and
// one Fallback holds bare text. Text without such blocks must keep its entities, comments and
// spaces, and an empty fragment stays empty.
TEST(FutureStorage, MarkupCompatibilityReduction) {
    struct {
        std::u16string In, Out;
    } cases[] = {
        {u"<x:ext><mc:AlternateContent" + McDecl +
             u"><mc:Choice "
             u"Requires=\"a\"><a/></mc:Choice><mc:Fallback><b/></mc:Fallback></mc:AlternateContent></x:ext>",
         u"<x:ext><b/></x:ext>"},
        {u"<x:ext><mc:AlternateContent" + McDecl +
             u"><mc:Choice Requires=\"a\"><a/></mc:Choice></mc:AlternateContent>"
             u"<c k=\"1\">t</c></x:ext>",
         u"<x:ext><c k=\"1\">t</c></x:ext>"},
        {u"<e><mc:AlternateContent><mc:Fallback><f>1</f></mc:Fallback></mc:AlternateContent>mid"
         u"<mc:AlternateContent><mc:Choice><g/></mc:Choice><mc:Fallback>2</mc:Fallback></mc:AlternateContent></e>",
         u"<e><f>1</f>mid2</e>"},
        {u"<plain a=\"&amp;\">  <!-- c --> x </plain>", u"<plain a=\"&amp;\">  <!-- c --> x </plain>"},
        {u"", u""},
    };
    // The reduction has to be done by the time Xml is first asked for; no other call comes
    // between.
    for (const auto &c : cases)
        EXPECT_EQ(TFutureStorageRecord(c.In).Xml(), c.Out) << S(c.In);
}

TEST(FutureStorage, StorageCopiesAndIdentity) {
    std::unique_ptr<TFutureStorage> storage;
    // Appending null must not create a storage; the first real record does, through the reference
    // to the caller's pointer.
    TFutureStorage::AppendRecord(storage, nullptr);
    EXPECT_EQ(storage, nullptr);
    TFutureStorage::AppendRecord(storage, Kept(u"<a/>"));
    TFutureStorage::AppendRecord(storage, std::make_unique<TWrappedRecord>(u"<b/>", u"ext"));
    ASSERT_EQ(storage->Count(), 2);
    // With two records, index 2 is the first one out of range.
    EXPECT_EQ(ErrorOf([&] { storage->Item(2); }), u"Index out of bounds");
    std::unique_ptr<TFutureStorage> a = TFutureStorage::CopyOrNil(storage.get());
    std::unique_ptr<TFutureStorage> b = storage->Clone();
    EXPECT_EQ(TFutureStorage::CopyOrNil(nullptr), nullptr);
    ASSERT_EQ(a->Count(), 2);
    EXPECT_EQ(a->Item(1).Xml(), u"<b/>");
    EXPECT_EQ(a->Item(1).GetTagName(), u"ext"); // copied by the record's own class
    // Equality is identity, not content: a and b hold the same two records, yet each is equal only
    // to itself.
    EXPECT_TRUE(storage->Equals(storage.get()));
    EXPECT_FALSE(a->Equals(b.get()));
    EXPECT_FALSE(a->Equals(storage.get()));
}

TEST(FutureStorage, WrittenBackInPlace) {
    std::unique_ptr<TFutureStorage> storage;
    // One record without a wrapper, then three wrapped ones. "Ext" and "EXT" differ only in case,
    // to show that the filters ignore case, and the numbers in the uris show which record was
    // written.
    TFutureStorage::AppendRecord(storage, Kept(u"<k:one xmlns:k=\"urn:k\">1</k:one>"));
    TFutureStorage::AppendRecord(storage, std::make_unique<TWrappedRecord>(u"<ext uri=\"{1}\"/>", u"Ext"));
    TFutureStorage::AppendRecord(storage, std::make_unique<TWrappedRecord>(u"<ext uri=\"{2}\"/>", u"other"));
    TFutureStorage::AppendRecord(storage, std::make_unique<TWrappedRecord>(u"<ext uri=\"{3}\"/>", u"EXT"));
    // Each call writes the same storage to a fresh stream, so the calls also show that writing
    // does not use the records up. An empty first argument stands for no restriction to one tag.
    auto write = [&](const std::u16string &only, const std::vector<std::u16string> &excluded) {
        TMemoryStream stream;
        TOpenXmlWriter w(nullptr, OpenXmlNamespaceTable(false), true);
        w.CreateXmlOnStream(stream, false);
        w.WriteStartRootNs(u"root", u"", u"urn:main");
        w.OpenElement(u"holder"); // deferred: the kept XML forces it out
        w.WriteFutureStorageFiltered(storage.get(), only, excluded);
        w.CloseElement();
        w.WriteEndRoot();
        w.Flush();
        std::string all(stream.Data().begin(), stream.Data().end());
        // Cuts off the start tag of the root, so the expected texts need only the part from the
        // holder on.
        return all.substr(all.find("<holder>"));
    };
    // Without filters all four come out in the order they were appended. Each wrapped record gets
    // an extLst of its own, even beside another with the same parent, and the prefix of the
    // parent's attribute is declared on it.
    EXPECT_EQ(write(u"", {}), "<holder><k:one xmlns:k=\"urn:k\">1</k:one>"
                              "<extLst xmlns:x=\"urn:x\" x:k=\"v\"><ext uri=\"{1}\"/></extLst>"
                              "<extLst xmlns:x=\"urn:x\" x:k=\"v\"><ext uri=\"{2}\"/></extLst>"
                              "<extLst xmlns:x=\"urn:x\" x:k=\"v\"><ext uri=\"{3}\"/></extLst></holder></root>");
    // The first record of the tag only, though a later one has it too.
    EXPECT_EQ(write(u"EXT", {}),
              "<holder><extLst xmlns:x=\"urn:x\" x:k=\"v\"><ext uri=\"{1}\"/></extLst></holder></root>");
    // "ext" removes both "Ext" and "EXT", and "OTHER" removes "other". Only the record without a
    // wrapper is left.
    EXPECT_EQ(write(u"", {u"ext", u"OTHER"}), "<holder><k:one xmlns:k=\"urn:k\">1</k:one></holder></root>");
}

TEST(FutureStorage, RawXmlDropsTheDefaultPrefixDeclaration) {
    const std::u16string chart = u"http://schemas.openxmlformats.org/drawingml/2006/chart";
    // The raw text names the transitional chart namespace in both rounds, while in the strict
    // round the writer has bound the prefix to the strict one. The expected output is the same, so
    // the declaration must be recognised by its transitional address in either mode.
    for (bool strict : {false, true}) {
        TMemoryStream stream;
        TOpenXmlWriter w(nullptr, OpenXmlNamespaceTable(strict), true);
        w.CreateXmlOnStream(stream, false);
        const std::u16string bound = strict ? u"http://purl.oclc.org/ooxml/drawingml/chart" : chart;
        w.WriteStartRootNs(u"chartSpace", u"c", bound);
        w.SetDefaultPrefix(u"c");
        // Only the declaration of the default prefix goes; the one for o stays because nothing
        // around the fragment declares it.
        w.WriteRawXml(u"<c:ext xmlns:c=\"" + chart + u"\" xmlns:o=\"urn:o\"><c:v/></c:ext>");
        // The same prefix bound to a different namespace has to stay, or the element would change
        // its meaning.
        w.WriteRawXml(u"<c:ext xmlns:c=\"urn:other\"/>");
        // Text that looks like the declaration but has no quotation mark is not it.
        w.WriteRawXml(u"<c:ext a=\" xmlns:c=x\" xmlns:c='" + chart + u"'/>");
        // Nor is it at the very start of the text.
        w.WriteRawXml(u" xmlns:c=\"" + chart + u"\"");
        w.WriteEndRoot();
        w.Flush();
        std::string all(stream.Data().begin(), stream.Data().end());
        EXPECT_EQ(all.substr(all.find("<c:ext")),
                  "<c:ext xmlns:o=\"urn:o\"><c:v/></c:ext><c:ext xmlns:c=\"urn:other\"/>"
                  "<c:ext a=\" xmlns:c=x\"/> xmlns:c=\"" + Utf16ToUtf8(chart) + "\"</c:chartSpace>");
    }
}

// A fragment captured from a part as the OpenXML reader captures it, kept, written into a new
// part and captured again comes back byte for byte.
TEST(FutureStorage, RoundTripByteForByte) {
    const std::string part =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:x14=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main\"><sheetData/>"
        "<extLst><ext uri=\"{78C0D931-6437-407d-A8EE-F0AAD7539E65}\"><x14:conditionalFormattings>"
        "<x14:conditionalFormatting><x14:cfRule type=\"dataBar\" id=\"{1}\"><x14:dataBar minLength=\"0\">"
        "<x14:cfvo type=\"autoMin\"/></x14:dataBar></x14:cfRule><xm:sqref "
        "xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">A1:A5</xm:sqref>"
        "</x14:conditionalFormatting></x14:conditionalFormattings></ext></extLst></worksheet>";
    // Returns the first extLst with its content. End tags are skipped, and a part without the
    // element gives an empty string, which the assertion below would catch before the comparisons
    // run.
    auto capture = [](const std::string &xml) {
        TMemoryStream stream(TBytes(xml.begin(), xml.end()));
        TXmlReader reader(stream);
        while (reader.NextTag())
            if (!reader.IsEndElement() && reader.LocalName() == u"extLst")
                return reader.GetOuterXml();
        return std::u16string();
    };
    const std::u16string first = capture(part);
    ASSERT_FALSE(first.empty());
    std::unique_ptr<TFutureStorage> storage;
    TFutureStorage::AppendRecord(storage, Kept(first));
    EXPECT_EQ(storage->Item(0).Xml(), first);

    auto writePart = [](const TFutureStorage &kept) {
        TMemoryStream out;
        TOpenXmlWriter w(nullptr, OpenXmlNamespaceTable(false), true);
        w.CreateXmlOnStream(out, true);
        w.WriteStartRoot(u"worksheet", false);
        w.OpenElement(u"sheetData");
        // The row gets neither attributes nor content, so neither it nor the sheetData around it
        // is ever forced out.
        w.OpenElement(u"row");
        w.CloseElement();
        w.CloseElement();
        w.WriteFutureStorage(&kept);
        w.WriteEndRoot();
        w.Flush();
        return std::string(out.Data().begin(), out.Data().end());
    };
    // The kept text lands in the new part unchanged (the empty sheetData vanished).
    const std::string written = writePart(*storage);
    // 18 is the length of the two ends: 6 characters for main"> and 12 for </worksheet>. Comparing
    // the tail this way proves that the kept text directly follows the root's start tag and that
    // nothing comes after it but the end tag. The length is taken from the converted text because
    // the part is compared as bytes.
    EXPECT_EQ(written.substr(written.size() - S(first).size() - 18), "main\">" + S(first) + "</worksheet>");
    // Captured from our part, kept and written again: the same bytes once more.
    std::unique_ptr<TFutureStorage> again;
    TFutureStorage::AppendRecord(again, Kept(capture(written)));
    const std::string rewritten = writePart(*again);
    // From here on the comparison is between two generations written by this writer, so a change
    // that crept in with each round trip would show.
    EXPECT_EQ(capture(rewritten), capture(written));
    // A copied storage must write exactly the same part as the one it was copied from.
    EXPECT_EQ(writePart(*TFutureStorage::CopyOrNil(again.get())), rewritten);
}
