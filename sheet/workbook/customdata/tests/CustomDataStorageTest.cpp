// Custom XML items: item-properties documents built and read, part numbering, and the encoding of
// XML kept as bytes.
#include <gtest/gtest.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/customdata/CustomDataStorage.h"
#include "sheet/workbook/customdata/XmlTextEncoding.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

TBytes Bytes(std::initializer_list<int> values) {
    TBytes bytes;
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

TBytes Ascii(const std::string &text) { return TBytes(text.begin(), text.end()); }

// The sixteen bytes all differ, so a byte put in the wrong place changes the text or the
// comparison.
TGuid SampleGuid() { return GuidFromBracedText(u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"); }

TEST(CustomXml, ItemPropertiesAreBuiltInTheWorkbooksNamespace) {
    const std::u16string transitional =
        BuildItemProperties(SampleGuid(), {u"urn:a", u"urn:b"}, OpenXmlNamespaceTable(false));
    EXPECT_EQ(transitional,
              u"<ds:datastoreItem xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\" "
              u"ds:itemID=\"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}\"><ds:schemaRefs><ds:schemaRef ds:uri=\"urn:a\" />"
              u"<ds:schemaRef ds:uri=\"urn:b\" /></ds:schemaRefs></ds:datastoreItem>");
    // Without schemas the schemaRefs element is still written, closed in itself, and the other
    // table changes the namespace that ds is bound to.
    const std::u16string strict = BuildItemProperties(SampleGuid(), {}, OpenXmlNamespaceTable(true));
    EXPECT_EQ(strict, u"<ds:datastoreItem xmlns:ds=\"http://purl.oclc.org/ooxml/officeDocument/customXml\" "
                      u"ds:itemID=\"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}\"><ds:schemaRefs /></ds:datastoreItem>");
    // xmllint accepts what we build.
    TTempFolder folder;
    // The document has no declaration, so a parser takes it for UTF-8 and the file has to hold
    // those bytes.
    const TBytes bytes = TUTF8Encoding().GetBytes(transitional);
    folder.Write("props.xml", std::string(bytes.begin(), bytes.end()));
    // --noout checks that the document parses without printing it; the run needs xmllint on the
    // machine.
    EXPECT_EQ(RunProgram({"xmllint", "--noout", folder.File("props.xml")}), 0);
}

TEST(CustomXml, ItemsReadBackTheirIdSchemasAndText) {
    // The accented letter takes two bytes in UTF-8, which makes a one-byte encoding show in the
    // Data comparison.
    TCustomXmlPart part = TCustomXmlPart::Create(SampleGuid(), u"<root a=\"\u00e9\"/>", {u"urn:a", u"urn:b"});
    // Reading has to recognise both namespaces, since nothing passed to GetCustomXmlPart tells
    // which one the item was built with.
    for (bool strict : {false, true}) {
        auto storage = TCustomDataStorage::CreateFromPart(part, OpenXmlNamespaceTable(strict));
        EXPECT_TRUE(storage->PartName.empty());
        // Ends the test on failure, because without its properties part the item would read back a
        // random id and no schemas.
        ASSERT_EQ(storage->Props.size(), 1u);
        EXPECT_EQ(storage->Data, TUTF8Encoding().GetBytes(u"<root a=\"\u00e9\"/>")) << "UTF-8 without a mark";
        const TCustomXmlPart back = storage->GetCustomXmlPart();
        EXPECT_TRUE(GuidEquals(back.ItemId, part.ItemId));
        EXPECT_EQ(back.GetSchemaRefs(), part.GetSchemaRefs());
        EXPECT_EQ(back.Xml, part.Xml);
    }
}

TEST(CustomXml, PropertiesWithoutAnIdOrOfAnotherKindGiveANewId) {
    // The first case keeps its schema although the id is missing, and drops the unknown elements
    // and the empty uri; in the second the root is not datastoreItem, so the well-formed
    // schemaRefs below it count for nothing.
    struct {
        const char *What;
        std::u16string Xml;
        std::vector<std::u16string> Schemas;
    } const cases[] = {
        {"no itemID", u"<ds:datastoreItem xmlns:ds=\"http://purl.oclc.org/ooxml/officeDocument/customXml\">"
                      u"<x/><ds:schemaRefs><ds:other/><ds:schemaRef ds:uri=\"urn:s\"/><ds:schemaRef ds:uri=\"\"/>"
                      u"</ds:schemaRefs></ds:datastoreItem>",
         {u"urn:s"}},
        {"another root", u"<other xmlns:ds=\"http://purl.oclc.org/ooxml/officeDocument/customXml\"><ds:schemaRefs>"
                         u"<ds:schemaRef ds:uri=\"urn:s\"/></ds:schemaRefs></other>",
         {}},
    };
    for (const auto &c : cases) {
        TCustomDataStorage storage;
        storage.Props.push_back(TCustomDataStorageProp::CreateXml(u"/customXml/itemProps1.xml", c.Xml));
        TGuid first, second;
        std::vector<std::u16string> schemas;
        storage.ReadItemProperties(first, schemas);
        EXPECT_EQ(schemas, c.Schemas) << c.What;
        // A random id has no expected value, so a second read of the same storage shows that the
        // id is neither fixed nor remembered.
        storage.ReadItemProperties(second, schemas);
        EXPECT_FALSE(GuidEquals(first, second)) << c.What << ": a new id on every call";
    }
    // An itemID that is present but malformed is an error, unlike a missing one, which is replaced
    // by a new id.
    TCustomDataStorage bad;
    bad.Props.push_back(TCustomDataStorageProp::CreateXml(
        u"", u"<ds:datastoreItem xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\" "
             u"ds:itemID=\"{not-a-guid}\"/>"));
    EXPECT_THROW(bad.GetCustomXmlPart(), EConvertError);
}

TEST(CustomXml, UnnamedPartsAreNumberedPastTheNamedOnes) {
    TCustomDataStorageList list;
    EXPECT_EQ(list.MaxItemNumber(), 0);
    // The upper-case name counts with 3, so the match ignores case.
    list.Add(TCustomDataStorage::CreateLoaded(u"/customXml/ITEM3.xml", {}));
    // Neither this name nor the next has a number after "item", so they add nothing.
    list.Add(TCustomDataStorage::CreateLoaded(u"/customXml/item.xml", {}));
    list.Add(TCustomDataStorage::CreateLoaded(u"/customXml/itemX.xml", {}));
    // data1.xml does not fit the pattern, yet its properties part still counts with 7.
    auto &withProps = list.Add(TCustomDataStorage::CreateLoaded(u"/customXml/data1.xml", {}));
    withProps.Props.push_back(TCustomDataStorageProp::CreateXml(u"/customXml/itemProps7.xml", u""));
    list.Add(TCustomDataStorage::CreateFromPart(TCustomXmlPart::Create(SampleGuid(), u"<a/>", {u"u1", u"u2"}),
                                                OpenXmlNamespaceTable(false)));
    EXPECT_EQ(list.MaxItemNumber(), 7);
    // Index 3 is the item with itemProps7.xml, so withProps refers to nothing from here on and 3
    // is again the highest number.
    list.Delete(3);
    EXPECT_EQ(list.MaxItemNumber(), 3);
    EXPECT_THROW(list.Delete(9), Exception);
}

TEST(XmlTextEncoding, DetectedFromMarksShapesAndDeclarations) {
    struct {
        const char *What;
        TBytes Bytes;
        int Expected;
    } const cases[] = {
        {"UTF-16LE with a mark", Bytes({0xFF, 0xFE, 0x3C, 0, 0x3F, 0, 0x78, 0}), 1200},
        {"UTF-16LE without a mark", Bytes({0x3C, 0, 0x3F, 0, 0x78, 0, 0x6D, 0}), 1200},
        {"UTF-16BE with a mark", Bytes({0xFE, 0xFF, 0, 0x3C, 0, 0x3F}), 1201},
        {"UTF-16BE without a mark", Bytes({0, 0x3C, 0, 0x3F, 0, 0x78}), 1201},
        {"UTF-32LE with a mark", Bytes({0xFF, 0xFE, 0, 0, 0x3C, 0, 0, 0}), 12000},
        {"UTF-32BE without a mark", Bytes({0, 0, 0, 0x3C, 0, 0, 0, 0x3F}), 12001},
        {"UTF-32BE with a mark", Bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, 0x3C}), 12001},
        {"UTF-32LE without a mark", Bytes({0x3C, 0, 0, 0, 0x3F, 0, 0, 0}), 12000},
        {"UTF-8 mark", Bytes({0xEF, 0xBB, 0xBF, 0x3C, 0x61, 0x2F, 0x3E}), 65001},
        {"declared code page", Ascii("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a/>"), 1252},
        {"declared in single quotes", Ascii("<?xml version='1.0' encoding = 'ISO-8859-1' ?><a/>"), 28591},
        {"unknown name", Ascii("<?xml version=\"1.0\" encoding=\"no-such-thing\"?><a/>"), 65001},
        {"no declaration", Ascii("<root/>"), 65001},
        {"declared without an equals sign", Ascii("<?xml version=\"1.0\" encoding \"windows-1252\"?><a/>"), 65001},
        {"declared empty", Ascii("<?xml version=\"1.0\" encoding=\"\"?><a/>"), 65001},
        {"declared without its closing quote", Ascii("<?xml version=\"1.0\" encoding=\"windows-1252?><a/>"), 65001},
        {"declaration in capitals", Ascii("<?XML version=\"1.0\" encoding=\"windows-1252\"?><a/>"), 65001},
        {"five bytes", Ascii("<a/> "), 65001},
        {"four bytes", Ascii("<a/>"), 437},
        {"nothing", Ascii(""), 437},
    };
    // The default 437 is no Unicode code page, so it shows which inputs were too short to be
    // examined: "<a/> " with five bytes gives 65001, "<a/>" with four gives 437.
    for (const auto &c : cases)
        EXPECT_EQ(DetectXmlEncoding(c.Bytes, 437), c.Expected) << c.What;
}

TEST(XmlTextEncoding, StoredTextsFollowTheirDeclaration) {
    TCustomDataStorage storage;
    storage.Data = EncodeXmlText(u"<?xml version=\"1.0\" encoding=\"no-such-thing\"?><a>\u00e9</a>");
    EXPECT_EQ(storage.Data, TUTF8Encoding().GetBytes(u"<?xml version=\"1.0\" encoding=\"utf-8\"?><a>\u00e9</a>"));
    storage.Data = EncodeXmlText(u"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\u00e9</a>");
    // 45 characters of declaration and 8 of the element, at one byte each.
    EXPECT_EQ(storage.Data.size(), 53u) << "one byte for the accented letter";
    // "</a>" takes the last four bytes, which puts the letter fifth from the end.
    EXPECT_EQ(storage.Data[storage.Data.size() - 5], 0xE9);
    EXPECT_EQ(storage.GetXmlText(), u"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\u00e9</a>");
    // FF FE marks UTF-16LE, followed by the eight bytes of "<a/>".
    storage.Data = Bytes({0xFF, 0xFE, 0x3C, 0, 0x61, 0, 0x2F, 0, 0x3E, 0});
    EXPECT_EQ(storage.GetXmlText(), u"\uFEFF<a/>") << "the mark stays a character";
}

TEST(CustomXml, PartNumbersBelowOneCountAsNone) {
    TCustomDataStorageList list;
    // Zero and a negative number must both leave the result at 0, the value that also means no
    // numbered part.
    list.Add(TCustomDataStorage::CreateLoaded(u"/customXml/item0.xml", {}));
    list.Add(TCustomDataStorage::CreateLoaded(u"/customXml/item-4.xml", {}));
    EXPECT_EQ(list.MaxItemNumber(), 0);
    list.Add(TCustomDataStorage::CreateLoaded(u"/customXml/item1.xml", {}));
    EXPECT_EQ(list.MaxItemNumber(), 1);
}

} // namespace
} // namespace sheet
