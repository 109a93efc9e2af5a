// Packages of the real peers read by us (openpyxl and LibreOffice files: parts, content types,
// relationships, resolved targets against a Python listing), and packages we write read by
// openpyxl and converted to CSV by LibreOffice, in the transitional and the strict variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "PackageTestSupport.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/PackageReader.h"
#include "sheet/storage/package/PackageWriter.h"
#include "sheet/storage/package/PartNames.h"
#include "sheet/storage/zip/ZipNames.h"
#include "sheet/storage/zip/ZippyReader.h"

using namespace sheet;

namespace {

// One line per part ("P|name|content type") and per relationship
// ("R|source|id|type|target|mode|resolved"), sorted; the peer's own reading of the package.
const char *const PythonListing = R"(
import sys, zipfile, posixpath, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
ct = ET.fromstring(z.read('[Content_Types].xml'))
q = '{http://schemas.openxmlformats.org/package/2006/content-types}'
defaults = {d.get('Extension').lower(): d.get('ContentType') for d in ct.iter(q + 'Default')}
overrides = {o.get('PartName').lower(): o.get('ContentType') for o in ct.iter(q + 'Override')}
lines = []
for name in z.namelist():
    if name.endswith('/') or name == '[Content_Types].xml':
        continue
    part = '/' + name
    t = overrides.get(part.lower()) or defaults.get(part.rsplit('.', 1)[-1].lower())
    lines.append('P|%s|%s' % (part, t))
    if not name.endswith('.rels'):
        continue
    folder, file = posixpath.split(name)
    source = '/' + posixpath.join(posixpath.dirname(folder), file[:-5]) if file != '.rels' else ''
    for r in ET.fromstring(z.read(name)):
        mode = r.get('TargetMode') or ''
        target = r.get('Target')
        if mode == 'External':
            resolved = ''
        elif target.startswith('/'):
            resolved = target
        else:
            resolved = posixpath.normpath(posixpath.join(posixpath.dirname(source) or '/', target))
        lines.append('R|%s|%s|%s|%s|%s|%s' % (source, r.get('Id'), r.get('Type'), target, mode, resolved))
print('\n'.join(sorted(lines)))
)";

// The same listing made with our package reader.
std::string OurListing(const std::string &file) {
    TBytes bytes = ReadAllBytes(file);
    // The same bytes are opened twice, since the package reader and the zip reader each move their
    // own stream. The zip directory supplies the names to ask for, so a part that the package
    // reader does not find is noticed instead of being absent from the list.
    TMemoryStream stream(bytes);
    TPackageReader package(stream);
    TMemoryStream directoryStream(bytes);
    TZippyReader zip(true);
    zip.Open(&directoryStream, false);
    std::vector<std::string> lines;
    for (int i = 0; i < zip.Files().Count(); ++i) {
        const std::u16string entry = zip.Files().Items(i).Name;
        // Folders and the content type table are no parts; the Python script leaves out the same
        // entries.
        if (entry.ends_with(u"/") || entry == u"[Content_Types].xml")
            continue;
        const std::u16string partName = ZipEntryNameToPartName(entry);
        std::unique_ptr<TPackagePartReader> part = package.GetPart(partName);
        // ASSERT cannot be used in a function that returns a value, so a missing part is reported
        // here and then skipped before it is dereferenced.
        EXPECT_TRUE(part) << S(partName);
        if (!part)
            continue;
        lines.push_back("P|" + S(partName) + "|" + S(part->ContentType()));
        if (!entry.ends_with(u".rels"))
            continue;
        // The source whose relationships these are.
        std::u16string source = entry.substr(0, entry.size() - 5);
        // Undoes the naming rule for relationship parts. From xl/_rels/workbook.xml.rels the
        // ending is already cut; removing the six characters of the folder leaves xl/workbook.xml.
        // The search runs from the end, because the folder to remove is the last one.
        std::size_t rels = source.rfind(u"_rels/");
        source = source.substr(0, rels) + source.substr(rels + 6);
        // For the package's own relationships, _rels/.rels, nothing is left over, and the empty
        // source stands for the package.
        source = source.empty() || source.ends_with(u"/") ? u"" : ZipEntryNameToPartName(source);
        for (const auto &e : package.GetRelationships(source)) {
            const TRelationship &r = e.value;
            // An external target is an address outside the package, so there is no part name to
            // resolve and the field stays empty, as in the script.
            std::u16string resolved = r.External ? u"" : ResolvePartName(source, r.Target);
            lines.push_back("R|" + S(source) + "|" + S(r.Id) + "|" + S(r.Type) + "|" + S(r.Target) + "|" +
                            (r.External ? "External" : "") + "|" + S(resolved));
        }
    }
    // Both listings are sorted, so the order of the zip directory and of the relationship table
    // has no influence on the comparison.
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string &line : lines)
        out += (out.empty() ? "" : "\n") + line;
    // Python's print ends its output with a line break, so one is added here too.
    return out + "\n";
}

// A script that fails is reported here, but its output is still returned; the comparison in the
// caller then fails as well.
std::string PeerListing(const std::string &file) {
    std::string out;
    EXPECT_EQ(RunPython(PythonListing, {file}, &out), 0);
    return out;
}

// A workbook with two sheets, a hyperlink (an external relationship) and a comment (a VML
// drawing and a comments part), written by openpyxl.
const char *const OpenpyxlWorkbook = R"(
import sys, openpyxl
from openpyxl.comments import Comment
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Data'
ws['A1'] = 'Hello'
ws['B1'] = 42
ws['A2'].hyperlink = 'http://example.com/page?a=1&b=2'
ws['A3'].comment = Comment('note', 'me')
wb.create_sheet('Second')['A1'] = 'x'
wb.save(sys.argv[1])
)";

// Prints the filled cells row by row in Python's own notation, which puts quotes around texts and
// not around numbers. A number that arrives as text is therefore seen as a difference.
const char *const OpenpyxlCells = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                print('%s!%s=%r' % (ws.title, c.coordinate, c.value))
)";

// The content types are the same in both variants; the strict workbook below is written with them
// as well.
const char16_t *const MainType = u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const char16_t *const SheetType = u"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";

void WriteText(TPackageWriter &package, const std::u16string &name, const std::u16string &type,
               const std::string &text) {
    // The part is released at the end of the function, so it is finished before the caller creates
    // the next one.
    std::unique_ptr<TPackagePartWriter> part = package.CreatePart(name, type);
    WriteFully(part->Stream(), text.data(), static_cast<std::int64_t>(text.size()));
}

// A minimal workbook of one sheet in the variant of the table, as our package writer writes it.
TBytes MinimalWorkbook(const TOpenXmlNamespaces &ns) {
    // Declared before the package writer, which writes to it and is destroyed first.
    TMemoryStream stream;
    TPackageWriter package(stream);
    const std::string main = S(ns.MainNamespace());
    // The r:id of the sheet must equal the id in the workbook's relationship added further down.
    // The package's own relationship is also called rId1; that does not clash, because ids are
    // unique within one source.
    WriteText(package, u"/xl/workbook.xml", MainType,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><workbook xmlns=\"" + main +
                  "\" xmlns:r=\"" + S(ns.RelationshipsNamespace()) +
                  "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    // Inline strings avoid a shared strings part. The two character references are expected back
    // as the UTF-8 bytes E6 97 A5 and E6 9C AC, which checks text outside ASCII.
    WriteText(package, u"/xl/worksheets/sheet1.xml", SheetType,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><worksheet xmlns=\"" + main +
                  "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Hello</t></is></c>"
                  "<c r=\"B1\"><v>42</v></c></row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>&#x65E5;&#x672C;"
                  "</t></is></c><c r=\"B2\"><v>2.5</v></c></row></sheetData></worksheet>");
    package.AddRelationship(u"", u"xl/workbook.xml", u"rId1", ns.OfficeDocumentRel(), false);
    package.AddRelationship(u"/xl/workbook.xml", u"worksheets/sheet1.xml", u"rId1", ns.WorksheetRel(), false);
    package.Close();
    // Taken after Close, as the directory of a zip file is written at its end and the bytes are no
    // readable package without it.
    return stream.Data();
}

void WriteBytes(const std::string &file, const TBytes &bytes) {
    // The stream is closed on return, so the program started next finds a complete file.
    TFileStream out(file, true);
    WriteFully(out, bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

} // namespace

TEST(PackagePeers, OpenpyxlPackageReadAsThePeerReadsIt) {
    if (!HasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TTempFolder folder;
    const std::string file = folder.File("openpyxl.xlsx");
    ASSERT_EQ(RunPython(OpenpyxlWorkbook, {file}), 0);
    const std::string ours = OurListing(file);
    EXPECT_EQ(ours, PeerListing(file));
    // The pieces the listing must contain to prove anything.
    EXPECT_NE(ours.find("|External|"), std::string::npos);
    EXPECT_NE(ours.find("/xl/worksheets/sheet1.xml|" + std::string(S(SheetType))), std::string::npos);

    TBytes bytes = ReadAllBytes(file);
    TMemoryStream stream(bytes);
    TPackageReader package(stream);
    const TOpenXmlNamespaces &ns = OpenXmlNamespaceTable(false);
    EXPECT_EQ(package.GetPackageRelTarget(ns.OfficeDocumentRel()), u"/xl/workbook.xml");
    // The package is transitional, so asking with the strict type finds nothing and gives an empty
    // string instead of an error. That difference tells the two variants apart.
    EXPECT_EQ(package.GetPackageRelTarget(OpenXmlNamespaceTable(true).OfficeDocumentRel()), u"");
    std::unique_ptr<TPackagePartReader> wb = package.GetPart(u"/xl/workbook.xml");
    ASSERT_TRUE(wb);
    EXPECT_EQ(wb->ContentType(), MainType);
    // One relationship for the active sheet, renamed Data, and one for the sheet added as Second.
    EXPECT_EQ(wb->GetRelationshipsByType(ns.WorksheetRel()).size(), 2u);
    // Checked with ASSERT because the next statement takes the first entry of this list.
    ASSERT_EQ(wb->GetRelationshipsByType(ns.StylesRel()).size(), 1u);
    EXPECT_TRUE(
        package.PartExists(ResolvePartName(u"/xl/workbook.xml", wb->GetRelationshipsByType(ns.StylesRel())[0].Target)));
}

TEST(PackagePeers, LibreOfficePackageReadAsThePeerReadsIt) {
    if (!HasOpenpyxl() || !HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) or python3-openpyxl is not installed";
    TTempFolder folder;
    const std::string source = folder.File("source.xlsx");
    ASSERT_EQ(RunPython(OpenpyxlWorkbook, {source}), 0);
    // LibreOffice writes its own package (docProps, theme, shared strings) from ours.
    ASSERT_EQ(ConvertWithLibreOffice(folder.Path(), source, "xlsx:Calc Office Open XML"), 0);
    // The conversion puts its result into the folder out under the same base name, so the source
    // file is not overwritten.
    const std::string file = folder.File("out/source.xlsx");
    const std::string ours = OurListing(file);
    EXPECT_EQ(ours, PeerListing(file));
    EXPECT_NE(ours.find("/xl/sharedStrings.xml|"), std::string::npos);
    TBytes bytes = ReadAllBytes(file);
    TMemoryStream stream(bytes);
    TPackageReader package(stream);
    EXPECT_EQ(package.GetPackageRelTarget(OpenXmlNamespaceTable(false).OfficeDocumentRel()), u"/xl/workbook.xml");
}

TEST(PackagePeers, OurPackageReadByOpenpyxl) {
    if (!HasOpenpyxl())
        GTEST_SKIP() << "python3-openpyxl is not installed";
    TTempFolder folder;
    const std::string file = folder.File("ours.xlsx");
    WriteBytes(file, MinimalWorkbook(OpenXmlNamespaceTable(false)));
    std::string cells;
    ASSERT_EQ(RunPython(OpenpyxlCells, {file}, &cells), 0);
    // The blank between the values shows nothing was lost: 42 and 2.5 arrive as numbers, Hello and
    // the two characters beyond ASCII as texts.
    EXPECT_EQ(cells, "Data!A1='Hello'\nData!B1=42\nData!A2='\xE6\x97\xA5\xE6\x9C\xAC'\nData!B2=2.5\n");
    // Relationships and content types as written, seen through the peer's listing.
    const std::string listing = PeerListing(file);
    EXPECT_NE(listing.find("P|/xl/workbook.xml|" + std::string(S(MainType))), std::string::npos);
    // The field between the first bars is empty, as the source is the package; the mode is empty
    // too, as the target is internal. The target has no leading slash and is resolved from the
    // root, which gives /xl/workbook.xml.
    EXPECT_NE(listing.find("R||rId1|" + S(OpenXmlNamespaceTable(false).OfficeDocumentRel()) +
                           "|xl/workbook.xml||/xl/workbook.xml"),
              std::string::npos);
    // Our reader must agree with the peer on our own package as well, so a mistake that our writer
    // and reader shared would show up here.
    EXPECT_EQ(OurListing(file), listing);
}

TEST(PackagePeers, OurPackagesConvertedByLibreOffice) {
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice (libreoffice-calc-nogui) is not installed";
    for (bool strict : {false, true}) {
        // A fresh folder for each variant, so the CSV of the first run cannot be mistaken for the
        // result of the second.
        TTempFolder folder;
        const std::string file = folder.File("ours.xlsx");
        WriteBytes(file, MinimalWorkbook(OpenXmlNamespaceTable(strict)));
        ASSERT_EQ(ConvertWithLibreOffice(folder.Path(), file, CsvUtf8Filter), 0);
        std::string csv = folder.Read("out/ours.csv");
        // Carriage returns are removed, so the comparison does not depend on the line ends the
        // converter writes.
        csv.erase(std::remove(csv.begin(), csv.end(), '\r'), csv.end());
        EXPECT_EQ(csv, "Hello,42\n\xE6\x97\xA5\xE6\x9C\xAC,2.5\n") << (strict ? "strict" : "transitional");
    }
}

// Needs none of the other programs and so runs everywhere: it follows the path from the package to
// the workbook and on to the sheet using strict relationship types.
TEST(PackagePeers, StrictPackageRelationships) {
    const TOpenXmlNamespaces &strict = OpenXmlNamespaceTable(true);
    TMemoryStream stream(MinimalWorkbook(strict));
    TPackageReader package(stream);
    // The counterpart of the check on the openpyxl file: here it is the transitional type that
    // finds nothing.
    EXPECT_EQ(package.GetPackageRelTarget(OpenXmlNamespaceTable(false).OfficeDocumentRel()), u"");
    const std::u16string workbook = package.GetPackageRelTarget(strict.OfficeDocumentRel());
    EXPECT_EQ(workbook, u"/xl/workbook.xml");
    std::vector<TRelationship> sheets = package.GetRelationshipsByType(workbook, strict.WorksheetRel());
    ASSERT_EQ(sheets.size(), 1u);
    // The stored target is worksheets/sheet1.xml, relative to the workbook. Resolved against
    // /xl/workbook.xml it becomes /xl/worksheets/sheet1.xml, the form GetPart takes.
    std::unique_ptr<TPackagePartReader> sheet = package.GetPart(ResolvePartName(workbook, sheets[0].Target));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->ContentType(), SheetType);
}
