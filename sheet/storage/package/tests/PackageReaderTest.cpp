// The package reader on packages assembled in memory: content types, relationships, part-name
// resolution and the errors of damaged or hostile packages.
#include <gtest/gtest.h>

#include "PackageTestSupport.h"
#include "sheet/storage/package/PackageMessages.h"
#include "sheet/storage/package/PackageReader.h"
#include "sheet/storage/package/PartNames.h"

using namespace sheet;

namespace {

// The "XML" default and the sheet override differ from the entry names in letter case, and the
// workbook override lacks the leading "/", so lookups succeed only when both differences are
// ignored. The empty extension is a legal entry here and must not become a fallback for names that
// match nothing else.
const std::string ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="XML" ContentType="application/xml"/>)"
    R"(<Default Extension="" ContentType="application/x-none"/>)"
    R"(<Default Extension="/xl/media/image" ContentType="image/unknown"/>)"
    R"(<Override PartName="xl/workbook.xml" ContentType="wb"></Override>)"
    R"(<Override PartName="/XL/Worksheets/Sheet1.xml" ContentType="ws"/></Types>)";

// Two relationships share the type "doc", so a lookup by type has to choose: the test expects the
// target of rId1, the first one. Four elements leave three relationships, because the one with an
// empty Id is skipped without an error.
const std::string PackageRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="doc" Target="xl/workbook.xml"/>)"
    R"(<Relationship Id="rId2" Type="doc" Target="/other.xml"/>)"
    R"(<Relationship Id="" Type="dropped" Target="x"/>)"
    R"(<Relationship Id="rId3" Type="abs" Target="/xl/workbook.xml"></Relationship></Relationships>)";

// Every element carries the prefix "r:", so matching on the bare text "Relationships" would refuse
// this part. The ids stand as rId9, rId10, rId2, rId1, which lets the assertions tell document
// order from sorted order.
const std::string WorkbookRels =
    R"(<r:Relationships xmlns:r="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<r:Relationship Id="rId9" Type="ws" Target="worksheets/sheet1.xml"/>)"
    R"(<r:Relationship Id="rId10" Type="ws" Target="NULL"/>)"
    R"(<r:Relationship Id="rId2" Type="link" Target="http://example.com/" TargetMode="External"/>)"
    R"(<r:Relationship Id="rId1" Type="ws" Target="worksheets/sheet2.xml" TargetMode="external"/>)"
    R"(</r:Relationships>)";

// Entry names have no leading "/", while part names asked of the reader normally do.
// "xl/worksheets/sheet2.xml" is named by a relationship but has no entry: listing relationships
// does not require their targets to exist.
TBytes SamplePackage() {
    return MakeArchive({{"[Content_Types].xml", ContentTypes},
                        {"_rels/.rels", PackageRels},
                        {"xl/workbook.xml", "<workbook/>"},
                        {"xl/_rels/workbook.xml.rels", WorkbookRels},
                        {"xl/worksheets/sheet1.xml", "<worksheet/>"},
                        {"xl/media/image", "bytes"}});
}

} // namespace

TEST(PartNames, Resolution) {
    struct {
        const char16_t *Source, *Target, *Expected;
    } cases[] = {
        {u"/xl/worksheets/sheet1.xml", u"../drawings/drawing1.xml", u"/xl/drawings/drawing1.xml"},
        {u"/xl/workbook.xml", u"worksheets/sheet2.xml", u"/xl/worksheets/sheet2.xml"},
        {u"", u"xl/workbook.xml", u"/xl/workbook.xml"},
        {u"/xl/workbook.xml", u"/xl/styles.xml", u"/xl/styles.xml"},
        {u"/xl/charts/a/b.xml", u"../../media/x.png", u"/xl/media/x.png"},
        {u"/xl/workbook.xml", u"../docProps/app.xml", u"/docProps/app.xml"},
        {u"/xl/a/b.xml", u"../../x", u"/x"},
        {u"/xl/workbook.xml", u"x/../y.xml", u"/xl/y.xml"},
        {u"/xl/worksheets/sheet1.xml", u"../a/../b.xml", u"/xl/b.xml"},
        // Only parent steps are processed.
        {u"/xl/workbook.xml", u"./a.xml", u"/xl/./a.xml"},
    };
    // The last segment of the source is dropped first, then each ".." takes one folder more. From
    // "/xl/charts/a/b.xml" the base is "/xl/charts/a/"; two steps up leave "/xl/", and the rest of
    // the target gives "/xl/media/x.png". A target that starts with "/" ignores the source.
    for (const auto &c : cases)
        EXPECT_EQ(ResolvePartName(c.Source, c.Target), c.Expected) << S(c.Target);
}

TEST(PartNames, ParentStepsStayInsideThePackage) {
    // Each target climbs one step further than its source has folders: "/xl/workbook.xml" has one,
    // "../../etc/passwd" climbs two. Reaching the root itself is allowed, as "../../x" from
    // "/xl/a/b.xml" shows above. std::pair deduces pointers from the literals, so pairs of
    // different text lengths share the one type the list needs.
    for (auto [source, target] : {std::pair{u"/xl/workbook.xml", u"../../etc/passwd"}, std::pair{u"", u"../a.xml"},
                                  std::pair{u"/xl/a/b.xml", u"../../../x"}})
        EXPECT_EQ(ErrorOf([&] { ResolvePartName(source, target); }),
                  u"The part name \"" + std::u16string(target) + u"\" points outside the package.");
}

TEST(PackageReader, ContentTypesIgnoreCase) {
    // Declared before the reader, so the stream is destroyed after the reader that was built on
    // it.
    TMemoryStream stream(SamplePackage());
    TPackageReader package(stream);
    // Override without leading "/" matches; extension and name lookups ignore case.
    EXPECT_EQ(package.GetContentType(u"/xl/workbook.xml"), u"wb");
    // Here the query lacks the "/" and the override has it, the reverse of the workbook case, and
    // the letter case differs as well.
    EXPECT_EQ(package.GetContentType(u"xl/worksheets/sheet1.xml"), u"ws");
    // No such entry is in the archive: the content type is answered from the table alone, by the
    // extension.
    EXPECT_EQ(package.GetContentType(u"/docProps/app.xml"), u"application/xml");
    // No dot: the whole name is the extension.
    EXPECT_EQ(package.GetContentType(u"/xl/media/image"), u"image/unknown");
    // "png" has neither an override nor a default, and the lookup raises instead of falling back
    // to the default with the empty extension.
    EXPECT_EQ(ErrorOf([&] { package.GetContentType(u"/xl/media/image1.png"); }), PackageMessages::NoValidContentType);

    std::unique_ptr<TPackagePartReader> part = package.GetPart(u"/XL/WORKSHEETS/SHEET1.XML");
    ASSERT_TRUE(part);
    // The part reports the name as it was asked for, not as the archive spells it, although the
    // bytes come from the entry "xl/worksheets/sheet1.xml".
    EXPECT_EQ(part->PartName(), u"/XL/WORKSHEETS/SHEET1.XML");
    EXPECT_EQ(part->ContentType(), u"ws");
    EXPECT_EQ(ReadWhole(part->Stream()), "<worksheet/>");
    EXPECT_TRUE(package.PartExists(u"/xl/Workbook.xml"));
    EXPECT_FALSE(package.PartExists(u"/xl/styles.xml"));
    // A missing part is a null pointer and not an error, even where a content type could be found
    // for its name, so callers must test the result.
    EXPECT_EQ(package.GetPart(u"/xl/styles.xml"), nullptr);
}

TEST(PackageReader, Relationships) {
    TMemoryStream stream(SamplePackage());
    TPackageReader package(stream);
    // Held by reference so that a second call can be compared by address further down; a copy
    // would defeat that check.
    const TRelationshipDictionary &top = package.GetRelationships(u"");
    EXPECT_EQ(top.Count(), 3); // the one without Id is dropped
    // A lookup by type resolves the target: "xl/workbook.xml" with the package itself as source
    // becomes "/xl/workbook.xml".
    EXPECT_EQ(package.GetPackageRelTarget(u"doc"), u"/xl/workbook.xml");
    EXPECT_EQ(package.GetPackageRelTarget(u"abs"), u"/xl/workbook.xml");
    // An unknown type gives an empty string, whereas an unknown id raises an error further down.
    EXPECT_EQ(package.GetPackageRelTarget(u"none"), u"");
    EXPECT_EQ(&package.GetRelationships(u""), &top); // cached

    std::unique_ptr<TPackagePartReader> wb = package.GetPart(u"/xl/workbook.xml");
    ASSERT_TRUE(wb);
    std::vector<TRelationship> sheets = wb->GetRelationshipsByType(u"ws");
    ASSERT_EQ(sheets.size(), 2u); // "NULL" targets are never listed by type
    // The list by type keeps document order; sorted by id, rId1 would come first.
    EXPECT_EQ(sheets[0].Id, u"rId9");
    EXPECT_EQ(sheets[1].Id, u"rId1");
    EXPECT_FALSE(sheets[1].External); // TargetMode is compared exactly
    // A lookup by id returns the target as written, neither resolved nor filtered, so "NULL" can
    // still be reached this way.
    EXPECT_EQ(wb->GetRelationship(u"rId10").Target, u"NULL");
    EXPECT_TRUE(wb->GetRelationship(u"rId2").External);
    std::vector<TRelationship> all = wb->GetAllRelationships();
    std::vector<std::u16string> ids;
    for (const TRelationship &r : all)
        ids.push_back(r.Id);
    // The full list is ordered by id as text, so "rId10" stands before "rId2" because '1' is less
    // than '2'. It includes the external and the "NULL" relationships that a list of sheets leaves
    // out.
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"rId1", u"rId10", u"rId2", u"rId9"}));
    TRelationship r;
    EXPECT_FALSE(wb->TryGetRelationship(u"rId77", r));
    // A failed try leaves the caller's relationship empty.
    EXPECT_TRUE(r.Id.empty());
    EXPECT_EQ(ErrorOf([&] { wb->GetRelationship(u"rId77"); }), u"Key not found in uDictionary");
    // Relationship ids are compared exactly, unlike part names: "RID9" does not find "rId9".
    EXPECT_EQ(ErrorOf([&] { package.GetRelationshipById(u"/xl/workbook.xml", u"RID9"); }),
              u"Key not found in uDictionary");
    EXPECT_EQ(package.GetRelationshipsByType(u"/xl/workbook.xml", u"link").size(), 1u);
    // The relationships part of a name asked in another case is found too.
    EXPECT_EQ(package.GetRelationships(u"/XL/workbook.xml").Count(), 4);
    // No relationships part: an empty dictionary.
    EXPECT_EQ(package.GetRelationships(u"/xl/worksheets/sheet1.xml").Count(), 0);
}

TEST(PackageReader, DamagedPackages) {
    const std::string rels = "_rels/.rels";
    struct {
        const char *Name;
        TEntries Entries;
        std::u16string Error;
    } cases[] = {
        {"no content types", {{"xl/workbook.xml", "<w/>"}}, PackageMessages::NoContentTypesPart},
        {"content types with another root", {{"[Content_Types].xml", "<Typez/>"}}, PackageMessages::InvalidFile},
        {"content types with another child",
         {{"[Content_Types].xml", "<Types><Default Extension='a' ContentType='b'/><Other/></Types>"}},
         PackageMessages::InvalidFile},
        {"content types cut short",
         {{"[Content_Types].xml", "<Types><Default Extension='a' ContentType='b'/>"}},
         PackageMessages::InvalidFile},
        {"repeated extension",
         {{"[Content_Types].xml", "<Types><Default Extension='a' ContentType='b'/><Default Extension='A' "
                                  "ContentType='c'/></Types>"}},
         u"Duplicated key in uDictionary"},
        {"repeated override",
         {{"[Content_Types].xml",
           "<Types><Override PartName='/a' ContentType='b'/><Override PartName='a' ContentType='c'/></Types>"}},
         u"Duplicated key in uDictionary"},
        {"not XML", {{"[Content_Types].xml", "<Types><Default"}}, u"Invalid XML file."},
    };
    // The reader is constructed outside ErrorOf, so these packages must open without an error: the
    // content types are examined only when a part is first asked for. The repeated keys collide
    // only after normalising, 'a' with 'A' and '/a' with 'a'.
    for (const auto &c : cases) {
        TMemoryStream stream(MakeArchive(c.Entries));
        TPackageReader package(stream);
        // Only the first package holds the workbook. The others raise as well instead of returning
        // null, so the content types are read before a missing part is reported.
        EXPECT_EQ(ErrorOf([&] { package.GetPart(u"/xl/workbook.xml"); }), c.Error) << c.Name;
    }

    // The same kinds of damage in a relationships part. A document type is refused even though its
    // entity is never used.
    struct {
        const char *Name;
        std::string Rels;
        std::u16string Error;
    } relsCases[] = {
        {"another root", "<Types/>", PackageMessages::InvalidFile},
        {"another child", "<Relationships><Relation Id='a'/></Relationships>", PackageMessages::InvalidFile},
        {"cut short", "<Relationships><Relationship Id='a'/>", PackageMessages::InvalidFile},
        {"repeated id", "<Relationships><Relationship Id='a'/><Relationship Id='a'/></Relationships>",
         u"Duplicated key in uDictionary"},
        {"document type", "<!DOCTYPE x [<!ENTITY e 'x'>]><Relationships/>", u"Invalid XML file."},
    };
    for (const auto &c : relsCases) {
        // The archive has no "[Content_Types].xml", which shows that relationships can be read
        // without it.
        TMemoryStream stream(MakeArchive({{rels, c.Rels}}));
        TPackageReader package(stream);
        EXPECT_EQ(ErrorOf([&] { package.GetRelationships(u""); }), c.Error) << c.Name;
        // The reader stays usable, and the failed part is not cached half read.
        EXPECT_EQ(ErrorOf([&] { package.GetRelationships(u""); }), c.Error) << c.Name;
        // A damaged relationships part spoils only its own source: another source, here without
        // any entry, still gets an empty dictionary.
        EXPECT_EQ(package.GetRelationships(u"/xl/workbook.xml").Count(), 0);
    }
}

TEST(PackageReader, RefusedArchives) {
    // The constructor runs inside ErrorOf here: a broken archive and repeated part names are found
    // on opening, not at the first lookup.
    TMemoryStream notZip(TBytes{'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p'});
    EXPECT_EQ(ErrorOf([&] { TPackageReader package(notZip); }), u"Invalid zip file.");
    // One part name twice (here in two letter cases): which one a lookup would see is undefined.
    TMemoryStream twice(
        MakeArchive({{"[Content_Types].xml", ContentTypes}, {"xl/workbook.xml", "<a/>"}, {"XL/workbook.xml", "<b/>"}}));
    // The message names the second of the two entries, in its own spelling and with the leading
    // "/" added.
    EXPECT_EQ(ErrorOf([&] { TPackageReader package(twice); }),
              u"The package contains the part \"/XL/workbook.xml\" more than once.");
}

// The OpenXML reader keeps a part open while it reads a related one.
TEST(PackageReader, PartsReadInterleaved) {
    // The first text is 548,890 bytes long and the second also far exceeds its read size, so
    // neither part can be finished in one call. The largest product, 39999 * 7919, is about 317
    // million and fits a 32-bit int.
    std::string a, b;
    for (int i = 0; i < 40000; ++i) {
        a += "<r i=\"" + std::to_string(i) + "\"/>";
        b += std::to_string(i * 7919 % 10007) + ",";
    }
    TMemoryStream stream(MakeArchive({{"[Content_Types].xml", ContentTypes}, {"xl/a.xml", a}, {"xl/b.xml", b}}));
    TPackageReader package(stream);
    std::unique_ptr<TPackagePartReader> first = package.GetPart(u"/xl/a.xml");
    std::unique_ptr<TPackagePartReader> second = package.GetPart(u"/xl/b.xml");
    ASSERT_TRUE(first && second);
    std::string gotA, gotB;
    char buffer[1000];
    for (bool more = true; more;) {
        // Both streams share one buffer, so each result is appended before the next read
        // overwrites it. The sizes 1000 and 333 make the two positions drift apart, which would
        // expose a read position shared between the parts.
        std::int64_t n = first->Stream().Read(buffer, sizeof buffer);
        // A negative count would turn into a huge size in the cast, so it is treated as nothing
        // read.
        gotA.append(buffer, static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
        std::int64_t m = second->Stream().Read(buffer, 333);
        gotB.append(buffer, static_cast<std::size_t>(std::max<std::int64_t>(m, 0)));
        // The loop runs until both parts give nothing, so the one that ends first is read again
        // past its end and must go on giving nothing.
        more = n > 0 || m > 0;
    }
    EXPECT_EQ(gotA, a);
    EXPECT_EQ(gotB, b);
}
