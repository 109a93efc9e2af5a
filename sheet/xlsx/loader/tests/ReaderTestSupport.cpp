/*
 * Builds small xlsx packages in memory and opens a reader on them, so that the loader tests can
 * run one loader at a time. A TLoaderBook takes either the parts and relationships of a test, to
 * which it adds the parts a package cannot do without, or a finished archive. Both ways put the
 * bytes into FStream and then call Open, which creates the model and the reader that works on that
 * stream. The workbook part is not loaded into the model: the sheets come from an empty workbook,
 * and the tests or the helpers here select a part and pass its content to a loader.
 */
#include "sheet/xlsx/loader/tests/ReaderTestSupport.h"

#include "sheet/xls/workbook/Sheet.h"
#include "sheet/xls/workbook/SheetList.h"
#include "sheet/xls/workbook/Workbook.h"
#include "sheet/xls/workbook/WorkbookGlobals.h"
#include "sheet/xlsx/loader/XlsxConditionalFormatLoader.h"

namespace sheet {

namespace {

// Only the workbook has a content type of its own; other parts get the one of their extension, so
// an external link counts as plain application/xml. A test that adds a part with a new extension
// needs a Default for it here.
const std::string ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/>)"
    R"(<Default Extension="png" ContentType="image/png"/>)"
    R"(<Default Extension="bin" ContentType="application/octet-stream"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(</Types>)";

// Tests may write a part name with or without the leading slash that the reader is given:
// "xl/a.xml" becomes "/xl/a.xml", and "/xl/a.xml" stays as it is.
std::u16string PartName(const std::string &name) {
    return U(name.empty() || name[0] != '/' ? "/" + name : name);
}

} // namespace

std::string OfficeRel(const std::string &name) {
    return "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + name;
}

// An empty Mode leaves TargetMode out, which in the package format means an internal target. The
// values go in unescaped, so a target with an ampersand or a quote must already be escaped by the
// caller.
std::string RelsXml(const std::vector<TTestRel> &rels) {
    std::string xml = R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (const TTestRel &r : rels)
        xml += "<Relationship Id=\"" + r.Id + "\" Type=\"" + r.Type + "\" Target=\"" + r.Target + "\"" +
               (r.Mode.empty() ? "" : " TargetMode=\"" + r.Mode + "\"") + "/>";
    return xml + "</Relationships>";
}

TLoaderBook::TLoaderBook(TEntries entries, const std::vector<TTestRel> &workbookRels,
                         const std::vector<TTestRel> &packageRels) {
    std::vector<TTestRel> rels{{"rId1", OfficeRel("officeDocument"), "xl/workbook.xml", ""}};
    rels.insert(rels.end(), packageRels.begin(), packageRels.end());
    // entries is a copy, so the list of the caller does not change. These four names belong to the
    // constructor, and a test that passes one of them again would put the same name into the list
    // twice.
    entries.insert(entries.begin(), {{"[Content_Types].xml", ContentTypes},
                                     {"_rels/.rels", RelsXml(rels)},
                                     {"xl/workbook.xml", "<workbook xmlns=\"" + SpreadsheetNs + "\"><sheets/></workbook>"},
                                     {"xl/_rels/workbook.xml.rels", RelsXml(workbookRels)}});
    FStream = TMemoryStream(MakeArchive(entries));
    Open();
}

TLoaderBook::TLoaderBook(const TBytes &archive) {
    FStream = TMemoryStream(archive);
    Open();
}

// FStream must be filled before this runs, as the reader is created on it. The sheets that Sheet
// returns come from CreateEmptyWorkbook, which is why the workbook part above can do with an empty
// sheets element.
void TLoaderBook::Open() {
    File.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    bool strict = false;
    FReader = TOpenXmlReader::CreateOnPackage(FStream, strict, true, false, 0, u"book.xlsx", nullptr, true);
}

TWorkbookGlobals &TLoaderBook::Globals() {
    return File.Workbook().Globals();
}

TSheet &TLoaderBook::Sheet(int index) {
    return File.Workbook().Sheets().Item(index);
}

void TLoaderBook::OpenPart(const std::string &partName) {
    FReader->SelectPart(PartName(partName), FReader->Namespaces().MainNamespace());
    // Moves from the start of the part onto its root element, so that a following ReadChildren
    // goes through the children of the root.
    FReader->ReadNextElement();
}

void TLoaderBook::LoadSheetRules(const std::string &partName, int sheetIndex) {
    OpenPart(partName);
    TSheet &sheet = Sheet(sheetIndex);
    TXlsxConditionalFormatLoader loader(Reader(), File, Globals());
    // Every child must be read to its end, by a loader or by SkipElement, or the loop would lose
    // its place. The extension list comes after the main rules in a sheet, so an x14 data bar
    // finds its main rule already loaded.
    Reader().ReadChildren([&] {
        const std::u16string name = Reader().LocalName();
        if (name == u"conditionalFormatting")
            loader.LoadConditionalFormatting(sheet, sheetIndex, false);
        else if (name == u"dataValidations")
            loader.LoadDataValidations(sheet, sheetIndex, false);
        else if (name == u"extLst")
            Reader().ReadChildren([&] {
                const std::u16string uri = Reader().GetAttrText(u"uri");
                if (TXlsxConditionalFormatLoader::IsX14ConditionalFormatsUri(uri))
                    loader.LoadX14ConditionalFormattings(sheet, sheetIndex);
                else if (TXlsxConditionalFormatLoader::IsX14DataValidationsUri(uri))
                    loader.LoadX14DataValidations(sheet, sheetIndex);
                else
                    Reader().SkipElement();
            });
        else
            Reader().SkipElement();
    });
}

std::vector<std::u16string> TLoaderBook::LegacyDrawingIds(const std::string &partName, bool headerFooter) {
    OpenPart(partName);
    std::vector<std::u16string> ids;
    Reader().ReadChildren([&] {
        if (Reader().LocalName() == (headerFooter ? u"legacyDrawingHF" : u"legacyDrawing"))
            ids.push_back(Reader().GetAttrRelId(u"id"));
        // Runs for the matching element as well, because reading the attribute does not move the
        // reader past the element.
        Reader().SkipElement();
    });
    // The walk leaves the reader at the end of the sheet. Selecting the part again puts it back to
    // the start, with the sheet as the current part, so that the returned ids can be looked up in
    // the sheet's relationships.
    FReader->SelectPart(PartName(partName), FReader->Namespaces().MainNamespace());
    return ids;
}

} // namespace sheet
