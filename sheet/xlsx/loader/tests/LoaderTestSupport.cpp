// Test packages built from their parts, opened whole or part by part, and cells described for
// comparison with a peer's reading.
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

#include <cmath>
#include <cstdio>

#include "sheet/model/values/Formula.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/workbook/document/SheetList.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/document/WorkbookGlobals.h"
#include "sheet/xlsx/loader/XlsxConditionalFormatLoader.h"

namespace sheet {

namespace {

// The cast drops each object whose chart is null or of another type, so positions in the result
// count charts, not objects. With three objects of which the second and third hold charts, chart 1
// is object 2.
std::vector<IXlsxChart> SheetCharts(TXlsFile &file) {
    std::vector<IXlsxChart> charts;
    // A chart sheet's own chart is asked for with index 0, while the charts of drawing objects are
    // numbered from 1 as in the loop below.
    if (file.ActiveSheetKind() == skChart) {
        if (IXlsxChart chart = std::dynamic_pointer_cast<TXlsxChart>(file.GetChart(0)))
            charts.push_back(std::move(chart));
        return charts;
    }
    for (int i = 1; i <= file.ObjectCount(); ++i)
        if (IXlsxChart chart = std::dynamic_pointer_cast<TXlsxChart>(file.GetChart(i)))
            charts.push_back(std::move(chart));
    return charts;
}

} // namespace

int ChartObjectCount(TXlsFile &file) { return static_cast<int>(SheetCharts(file).size()); }

// The list is rebuilt from the active sheet on each call, so the same n can give another chart
// after the active sheet changes. Zero and negative n give null as well.
IXlsxChart ChartObject(TXlsFile &file, int n) {
    std::vector<IXlsxChart> charts = SheetCharts(file);
    return n >= 1 && n <= static_cast<int>(charts.size()) ? charts[static_cast<std::size_t>(n - 1)] : nullptr;
}

namespace {

// Relationship parts use this namespace in both variants; strict changes the relationship types
// inside them, not the root element.
const std::string PackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";

std::string RelationshipsNs(bool strict) {
    return strict ? "http://purl.oclc.org/ooxml/officeDocument/relationships" : RelNs;
}

// Makes text fit for a double-quoted attribute. Each source character is handled once, so the
// ampersands of the entities written are not escaped again: A&B becomes A&amp;B. Apostrophes and
// closing angle brackets pass through unchanged.
std::string Escape(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string Number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// The cached result is turned into a cell value first, so it prints as a cell would, but without a
// kind letter.
std::string ValueText(const TSingleFormulaValue &value) {
    return Utf16ToUtf8(SingleFormulaValueToCellValue(value).ToString());
}

std::string CellText(const TCellValue &value) {
    switch (value.Kind) {
    case cvNumber:
        return "n " + Number(value.AsNumber());
    // Dates carry the same letter as numbers and print as their serial number, so a comparison of
    // lines does not depend on which of the two kinds the loader chose.
    case cvDateTime:
        return "n " + Number(value.ToNumber());
    case cvString: {
        std::string text = Utf16ToUtf8(value.AsText());
        // A line break inside a string becomes a backslash and the letter n, which keeps one cell
        // on one line. The search restarts at the beginning each time and ends because the
        // replacement holds no line break.
        for (std::size_t at; (at = text.find('\n')) != std::string::npos;)
            text.replace(at, 1, "\\n");
        return "s " + text;
    }
    case cvBoolean:
        return std::string("b ") + (value.AsBoolean() ? "TRUE" : "FALSE");
    case cvError:
        return "e " + Utf16ToUtf8(value.ToString());
    case cvFormula:
        return "f " + Utf16ToUtf8(value.AsFormula().Text);
    // Empty text tells DescribeCells to leave the cell out. A string cell with no characters still
    // gives the letter s and a space, so it is listed.
    default:
        return "";
    }
}

// Only the workbook part has an override here. Other parts of a TLoaderBook get their type from
// their extension, and the tests reach them by name through OpenPart.
const std::string ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/>)"
    R"(<Default Extension="png" ContentType="image/png"/>)"
    R"(<Default Extension="bin" ContentType="application/octet-stream"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(</Types>)";

// Accepts names with or without the leading slash: xl/styles.xml becomes /xl/styles.xml, and an
// empty name becomes a single slash.
std::u16string PartName(const std::string &name) {
    return U(name.empty() || name[0] != '/' ? "/" + name : name);
}

} // namespace

std::string MainNs(bool strict) {
    return strict ? "http://purl.oclc.org/ooxml/spreadsheetml/main" : SpreadsheetNs;
}

// The r prefix is declared on the root so that children can use r:id. The children go in as they
// are, so any text in them must already be escaped.
std::string Worksheet(const std::string &children, bool strict) {
    return "<worksheet xmlns=\"" + MainNs(strict) + "\" xmlns:r=\"" + RelationshipsNs(strict) + "\">" + children +
           "</worksheet>";
}

// One pass over Sheets fills the content types, workbook relationships, sheet list and parts
// together, and the workbook is put together from them afterwards. Strict selects the namespaces
// of the parts written here, but each sheet's Xml is copied unchanged, so a strict package needs
// sheets made with the strict namespace too.
TBytes TTestPackage::Build() const {
    std::string types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                        "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                        "officedocument.spreadsheetml.sheet.main+xml\"/>";
    std::vector<TTestRel> workbookRels;
    std::string sheets;
    TEntries entries;
    for (std::size_t i = 0; i < Sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string part = "xl/worksheets/sheet" + n + ".xml";
        types += "<Override PartName=\"/" + part +
                 "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        // The sheet element below refers to this same id. The first sheet gets rId1, sheetId 1 and
        // sheet1.xml; entries in WorkbookRels must therefore avoid these ids and rIdS.
        workbookRels.push_back({"rId" + n, OfficeRel("worksheet", Strict), "worksheets/sheet" + n + ".xml", ""});
        sheets += "<sheet name=\"" + Escape(Sheets[i].Name) + "\" sheetId=\"" + n + "\"" +
                  (Sheets[i].State.empty() ? "" : " state=\"" + Sheets[i].State + "\"") + " r:id=\"rId" + n + "\"/>";
        entries.push_back({part, Sheets[i].Xml});
        // A part's relationships are found by name: a _rels folder beside the part, and the part's
        // file name with .rels added.
        if (!Sheets[i].Rels.empty())
            entries.push_back({"xl/worksheets/_rels/sheet" + n + ".xml.rels",
                               "<Relationships xmlns=\"" + PackageRelNs + "\">" + Sheets[i].Rels + "</Relationships>"});
    }
    // Content type, relationship and part are added together or not at all, so a package without
    // shared strings does not mention them.
    if (!SharedStrings.empty()) {
        types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-"
                 "officedocument.spreadsheetml.sharedStrings+xml\"/>";
        workbookRels.push_back({"rIdS", OfficeRel("sharedStrings", Strict), "sharedStrings.xml", ""});
        std::string sst = "<sst xmlns=\"" + MainNs(Strict) + "\">";
        // The order is kept because cells refer to shared strings by zero-based position: a cell
        // value of 2 means SharedStrings[2].
        for (const std::string &si : SharedStrings)
            sst += "<si>" + si + "</si>";
        entries.push_back({"xl/sharedStrings.xml", sst + "</sst>"});
    }
    workbookRels.insert(workbookRels.end(), WorkbookRels.begin(), WorkbookRels.end());
    types += ExtraTypes + "</Types>";
    const std::string workbook = "<workbook xmlns=\"" + MainNs(Strict) + "\" xmlns:r=\"" + RelationshipsNs(Strict) +
                                 "\">" + BeforeSheets + "<sheets>" + sheets + "</sheets>" + AfterSheets + "</workbook>";
    TEntries all = {{"[Content_Types].xml", types},
                    {"_rels/.rels", RelsXml({{"rId1", OfficeRel("officeDocument", Strict), "xl/workbook.xml", ""}})},
                    {"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", RelsXml(workbookRels)}};
    all.insert(all.end(), entries.begin(), entries.end());
    all.insert(all.end(), Extra.begin(), Extra.end());
    return MakeArchive(all);
}

void OpenBytes(TXlsFile &file, const TBytes &bytes) {
    TMemoryStream stream(bytes);
    file.ReadWorkbookStream(stream);
}

std::vector<std::string> DescribeCells(TXlsFile &file, int sheet) {
    std::vector<std::string> lines;
    const int rows = file.RowCountOnSheet(sheet);
    const int cols = file.ColCountOnSheet(sheet, false);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) {
            int xf = 0;
            const TCellValue value = file.ReadCellOnSheet(sheet, r, c, xf);
            const std::string text = CellText(value);
            if (text.empty())
                continue;
            lines.push_back(Utf16ToUtf8(TCellAddress(r, c).ToString()) + " " + text);
            // The cached value's line comes directly after its formula's line, and the peer test
            // relies on that when it looks at the next line. A formula =1+2 in A1 with the result
            // 3 gives "A1 f =1+2" and then "A1 v 3".
            if (value.IsFormula() && !ValueText(value.AsFormula().Value).empty())
                lines.push_back(Utf16ToUtf8(TCellAddress(r, c).ToString()) + " v " +
                                ValueText(value.AsFormula().Value));
        }
    return lines;
}

std::string OfficeRel(const std::string &name, bool strict) {
    return RelationshipsNs(strict) + "/" + name;
}

// Values are written without escaping, so a target containing an ampersand must arrive escaped.
// Without a Mode the attribute is left out, which means an internal target.
std::string RelsXml(const std::vector<TTestRel> &rels) {
    std::string xml = "<Relationships xmlns=\"" + PackageRelNs + "\">";
    for (const TTestRel &r : rels)
        xml += "<Relationship Id=\"" + r.Id + "\" Type=\"" + r.Type + "\" Target=\"" + r.Target + "\"" +
               (r.Mode.empty() ? "" : " TargetMode=\"" + r.Mode + "\"") + "/>";
    return xml + "</Relationships>";
}

// The four fixed parts are put in front of the given entries, which must not contain them again.
// The id rId1 is taken in the package relationships, so packageRels need other ids. The workbook
// part lists no sheets; the model's sheets come from Open.
TLoaderBook::TLoaderBook(TEntries entries, const std::vector<TTestRel> &workbookRels,
                         const std::vector<TTestRel> &packageRels) {
    std::vector<TTestRel> rels{{"rId1", OfficeRel("officeDocument"), "xl/workbook.xml", ""}};
    rels.insert(rels.end(), packageRels.begin(), packageRels.end());
    entries.insert(entries.begin(),
                   {{"[Content_Types].xml", ContentTypes},
                    {"_rels/.rels", RelsXml(rels)},
                    {"xl/workbook.xml", "<workbook xmlns=\"" + SpreadsheetNs + "\"><sheets/></workbook>"},
                    {"xl/_rels/workbook.xml.rels", RelsXml(workbookRels)}});
    // The stream must be filled before Open, which creates the reader on it. FReader is declared
    // after FStream, so it is destroyed first.
    FStream = TMemoryStream(MakeArchive(entries));
    Open();
}

TLoaderBook::TLoaderBook(const TBytes &archive) {
    FStream = TMemoryStream(archive);
    Open();
}

// The model always starts with two empty sheets, whatever the package's workbook part lists.
// Nothing is loaded into it here; the tests do that part by part.
void TLoaderBook::Open() {
    File.CreateEmptyWorkbook(2, TExcelFileFormat::v2010);
    bool strict = false;
    FReader = TOpenXmlReader::CreateOnPackage(FStream, strict, true, false, 0, u"book.xlsx", nullptr, true);
}

TWorkbookGlobals &TLoaderBook::Globals() {
    return File.Workbook().Globals();
}

// The index counts from 0, unlike the sheet numbers of the file object, which start at 1.
TSheet &TLoaderBook::Sheet(int index) {
    return File.Workbook().Sheets().Item(index);
}

// Selecting the part is not enough: the extra read moves to the root element, whose children
// ReadChildren then visits.
void TLoaderBook::OpenPart(const std::string &partName) {
    FReader->SelectPart(PartName(partName), FReader->Namespaces().MainNamespace());
    FReader->ReadNextElement();
}

// Elements are handled in the order of the part, and one loader serves both the main and the x14
// forms. Each branch either loads its element or skips it, so the reader is past it before the
// next child is read.
void TLoaderBook::LoadSheetRules(const std::string &partName, int sheetIndex) {
    OpenPart(partName);
    TSheet &sheet = Sheet(sheetIndex);
    TXlsxConditionalFormatLoader loader(Reader(), File, Globals());
    Reader().ReadChildren([&] {
        const std::u16string name = Reader().LocalName();
        if (name == u"conditionalFormatting")
            loader.LoadConditionalFormatting(sheet, sheetIndex, false);
        else if (name == u"dataValidations")
            loader.LoadDataValidations(sheet, sheetIndex, false);
        else if (name == u"extLst")
            Reader().ReadChildren([&] {
                // The uri of each extension decides what it holds; those with other uris are
                // skipped whole.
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
        // The id is read before SkipElement, while the reader is still on the element that carries
        // it.
        if (Reader().LocalName() == (headerFooter ? u"legacyDrawingHF" : u"legacyDrawing"))
            ids.push_back(Reader().GetAttrRelId(u"id"));
        Reader().SkipElement();
    });
    // Reading the children used up the part, so it is selected again for the caller. Unlike after
    // OpenPart, the reader has not yet moved to the root element.
    FReader->SelectPart(PartName(partName), FReader->Namespaces().MainNamespace());
    return ids;
}

} // namespace sheet
