// The package writer: entry order, the relationships parts and "[Content_Types].xml" as
// written, and a failed save that must not look complete.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PackageTestSupport.h"
#include "sheet/storage/package/PackageReader.h"
#include "sheet/storage/package/PackageWriter.h"
#include "sheet/storage/zip/ZippyReader.h"

using namespace sheet;

namespace {

// The part writer lives only inside this function, so every part is finished before the next one
// is created.
void WritePart(TPackageWriter &package, const std::u16string &name, const std::u16string &type,
               const std::string &data) {
    std::unique_ptr<TPackagePartWriter> part = package.CreatePart(name, type);
    WriteFully(part->Stream(), data.data(), static_cast<std::int64_t>(data.size()));
}

// Reads the archive below the package layer, so the tests see the raw names and bytes. The order
// of the archive's file list is kept; the tests rely on it when they pick entries by index or take
// the last one.
TEntries Entries(const TBytes &bytes) {
    TMemoryStream stream(bytes);
    TZippyReader zip(false);
    zip.Open(&stream, false);
    TEntries entries;
    for (int i = 0; i < zip.Files().Count(); ++i) {
        std::u16string name = zip.Files().Items(i).Name;
        entries.emplace_back(S(name), ReadWhole(*zip.OpenEntry(name)));
    }
    return entries;
}

// The UTF-8 byte order mark, expected at the front of each part that the package writer composes
// itself.
const char *const Bom = "\xEF\xBB\xBF";
const char16_t *const WorkbookType = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

} // namespace

TEST(PackageWriter, ContentTypesAndRelationships) {
    TMemoryStream stream;
    {
        // The inner block destroys the package before the stream is read. The explicit Close at
        // its end must therefore tolerate the destructor that follows.
        TPackageWriter package(stream);
        // The extension "xml" already has the default "application/xml", so the workbook's own
        // type needs an Override.
        WritePart(package, u"/xl/workbook.xml", WorkbookType, "<workbook/>");
        WritePart(package, u"/xl/media/image1.png", u"image/png", "png");
        // The first part with a new extension sets its default: "bin" becomes "application/first"
        // here, and b.bin, with another type, gets an Override.
        WritePart(package, u"/xl/a.bin", u"application/first", "1");
        WritePart(package, u"/xl/b.bin", u"application/second", "2");
        WritePart(package, u"/xl/c.bin", u"application/first", "3"); // the Default's type: no Override
        package.AddRelationship(u"", u"xl/workbook.xml", u"rId1", u"doc", false);
        package.AddRelationship(u"/xl/workbook.xml", u"media/image1.png", u"rId2", u"img", false);
        package.AddRelationship(u"/xl/workbook.xml", u"http://example.com/?a=1&b=2", u"rId3", u"link", true);
        package.Close();
    }
    TEntries entries = Entries(stream.Data());
    std::vector<std::string> names;
    for (const auto &e : entries)
        names.push_back(e.first);
    // Parts in creation order, then the relationships parts, then the content types.
    EXPECT_EQ(names,
              (std::vector<std::string>{"xl/workbook.xml", "xl/media/image1.png", "xl/a.bin", "xl/b.bin", "xl/c.bin",
                                        "_rels/.rels", "xl/_rels/workbook.xml.rels", "[Content_Types].xml"}));
    // The target is written as it was passed in, not resolved to "/xl/workbook.xml". An internal
    // relationship carries no TargetMode.
    EXPECT_EQ(entries[5].second,
              std::string(Bom) +
                  R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)"
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                  R"(<Relationship Id="rId1" Type="doc" Target="xl/workbook.xml" /></Relationships>)");
    // The "&" of the link must be escaped as "&amp;" inside the attribute, and only the external
    // relationship names its TargetMode.
    EXPECT_EQ(entries[6].second,
              std::string(Bom) +
                  R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)"
                  R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
                  R"(<Relationship Id="rId2" Type="img" Target="media/image1.png" />)"
                  R"(<Relationship Id="rId3" Type="link" Target="http://example.com/?a=1&amp;b=2" )"
                  R"(TargetMode="External" /></Relationships>)");
    EXPECT_EQ(
        entries[7].second,
        std::string(Bom) +
            R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)"
            R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
            R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml" />)"
            R"(<Default Extension="xml" ContentType="application/xml" />)"
            R"(<Default Extension="png" ContentType="image/png" />)"
            R"(<Default Extension="bin" ContentType="application/first" />)"
            R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml" />)"
            R"(<Override PartName="/xl/b.bin" ContentType="application/second" />)"
            R"(</Types>)");

    // And our reader reads back what was written.
    TMemoryStream input(stream.Data());
    // The round trip undoes the escaping: the target compared below has its plain "&" again.
    TPackageReader reader(input);
    EXPECT_EQ(reader.GetPackageRelTarget(u"doc"), u"/xl/workbook.xml");
    std::unique_ptr<TPackagePartReader> wb = reader.GetPart(u"/xl/workbook.xml");
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->ContentType(), WorkbookType);
    EXPECT_EQ(wb->GetRelationship(u"rId3").Target, u"http://example.com/?a=1&b=2");
    EXPECT_TRUE(wb->GetRelationship(u"rId3").External);
    EXPECT_EQ(reader.GetContentType(u"/xl/b.bin"), u"application/second");
    EXPECT_EQ(reader.GetContentType(u"/xl/c.bin"), u"application/first");
    // Relationships parts are not listed by name; their type comes from the default for "rels",
    // which is there from the start.
    EXPECT_EQ(reader.GetContentType(u"/xl/_rels/workbook.xml.rels"),
              u"application/vnd.openxmlformats-package.relationships+xml");
}

TEST(PackageWriter, NoRelationshipsNoRelationshipsParts) {
    TMemoryStream stream;
    {
        TPackageWriter package(stream);
        WritePart(package, u"/a.xml", u"application/xml", "<a/>");
    } // closed by the destructor
    TEntries entries = Entries(stream.Data());
    // With no relationship added, not even an empty "_rels/.rels" is written: only the part and
    // the content types remain.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "a.xml");
    EXPECT_EQ(entries[1].first, "[Content_Types].xml");
    // "application/xml" equals the default that "xml" already has, so nothing needs to be said
    // about this part.
    EXPECT_EQ(entries[1].second.find("Override"), std::string::npos);
}

TEST(PackageWriter, ExtensionsDifferingInCaseShareOneDefault) {
    TMemoryStream stream;
    {
        TPackageWriter package(stream);
        // The first spelling, "PNG", becomes the key of the default. The second image finds it
        // with the same type and adds nothing; the third finds it with another type and gets an
        // Override; "XML" falls under the default for "xml".
        WritePart(package, u"/xl/media/image1.PNG", u"image/png", "1");
        WritePart(package, u"/xl/media/image2.png", u"image/png", "2");
        WritePart(package, u"/xl/media/image3.Png", u"image/x-png", "3");
        WritePart(package, u"/xl/styles.XML", u"application/xml", "<s/>");
    }
    // The content types are the last entry, since they can be written only when all parts are
    // known.
    const std::string types = Entries(stream.Data()).back().second;
    // A second default for "png" beside "PNG" would make the package unreadable: the reader takes
    // both as one key and raises on the repetition.
    EXPECT_EQ(types.find(R"(Extension="png")"), std::string::npos) << types;
    EXPECT_EQ(types.find(R"(Extension="XML")"), std::string::npos) << types;
    EXPECT_EQ(types.find(R"(PartName="/xl/media/image2.png")"), std::string::npos) << types;
    EXPECT_NE(types.find(R"(<Override PartName="/xl/media/image3.Png" ContentType="image/x-png" />)"),
              std::string::npos)
        << types;
    // Our reader, which takes extensions in any case as one, opens it.
    TMemoryStream input(stream.Data());
    TPackageReader reader(input);
    // Found through the default stored as "PNG", so this lookup depends on the reader ignoring
    // case too.
    EXPECT_EQ(reader.GetContentType(u"/xl/media/image2.png"), u"image/png");
    EXPECT_EQ(reader.GetContentType(u"/xl/media/image3.Png"), u"image/x-png");
    EXPECT_EQ(reader.GetContentType(u"/xl/styles.XML"), u"application/xml");
}

TEST(PackageWriter, FailedSaveIsNotCompleted) {
    TMemoryStream stream;
    try {
        TPackageWriter package(stream);
        WritePart(package, u"/xl/workbook.xml", WorkbookType, "<workbook/>");
        package.AddRelationship(u"", u"xl/workbook.xml", u"rId1", u"doc", false);
        // Unwinding destroys the package without a call to Close. The same destructor completes a
        // package on a normal exit, so it has to tell the two situations apart and leave the
        // archive unfinished here.
        throw std::runtime_error("the sheet writer failed");
    } catch (const std::runtime_error &) {
    }
    // No directory, so no reader takes the torso for a package.
    TMemoryStream input(stream.Data());
    EXPECT_EQ(ErrorOf([&] { TPackageReader reader(input); }), u"Invalid zip file.");
}
