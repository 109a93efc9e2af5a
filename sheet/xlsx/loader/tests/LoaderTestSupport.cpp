// Test packages built from their parts, and cells described for comparison with a peer's reading.
#include "sheet/xlsx/loader/tests/LoaderTestSupport.h"

#include <cmath>
#include <cstdio>

#include "sheet/model/values/Formula.h"

namespace sheet {

namespace {

std::string TransitionalPackageNs = "http://schemas.openxmlformats.org/package/2006/relationships";

std::string RelType(const std::string &rest, bool strict) {
    return (strict ? "http://purl.oclc.org/ooxml/officeDocument/relationships/"
                   : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/") +
           rest;
}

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

std::string ValueText(const TSingleFormulaValue &value) {
    return Utf16ToUtf8(SingleFormulaValueToCellValue(value).ToString());
}

std::string CellText(const TCellValue &value) {
    switch (value.Kind) {
    case cvNumber:
        return "n " + Number(value.AsNumber());
    case cvDateTime:
        return "n " + Number(value.ToNumber());
    case cvString: {
        std::string text = Utf16ToUtf8(value.AsText());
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
    default:
        return "";
    }
}

} // namespace

std::string MainNs(bool strict) {
    return strict ? "http://purl.oclc.org/ooxml/spreadsheetml/main"
                  : "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
}

std::string Worksheet(const std::string &children, bool strict) {
    return "<worksheet xmlns=\"" + MainNs(strict) + "\" xmlns:r=\"" +
           (strict ? std::string("http://purl.oclc.org/ooxml/officeDocument/relationships")
                   : std::string("http://schemas.openxmlformats.org/officeDocument/2006/relationships")) +
           "\">" + children + "</worksheet>";
}

TBytes TTestPackage::Build() const {
    std::string types = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package."
                        "relationships+xml\"/><Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-"
                        "officedocument.spreadsheetml.sheet.main+xml\"/>";
    std::string workbookRels = "<Relationships xmlns=\"" + TransitionalPackageNs + "\">";
    std::string sheets;
    TEntries entries;
    for (std::size_t i = 0; i < Sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        const std::string part = "xl/worksheets/sheet" + n + ".xml";
        types += "<Override PartName=\"/" + part +
                 "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        workbookRels += "<Relationship Id=\"rId" + n + "\" Type=\"" + RelType("worksheet", Strict) +
                        "\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        sheets += "<sheet name=\"" + Escape(Sheets[i].Name) + "\" sheetId=\"" + n + "\"" +
                  (Sheets[i].State.empty() ? "" : " state=\"" + Sheets[i].State + "\"") + " r:id=\"rId" + n + "\"/>";
        entries.push_back({part, Sheets[i].Xml});
        if (!Sheets[i].Rels.empty())
            entries.push_back({"xl/worksheets/_rels/sheet" + n + ".xml.rels",
                               "<Relationships xmlns=\"" + TransitionalPackageNs + "\">" + Sheets[i].Rels +
                                   "</Relationships>"});
    }
    if (!SharedStrings.empty()) {
        types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-"
                 "officedocument.spreadsheetml.sharedStrings+xml\"/>";
        workbookRels += "<Relationship Id=\"rIdS\" Type=\"" + RelType("sharedStrings", Strict) +
                        "\" Target=\"sharedStrings.xml\"/>";
        std::string sst = "<sst xmlns=\"" + MainNs(Strict) + "\">";
        for (const std::string &si : SharedStrings)
            sst += "<si>" + si + "</si>";
        entries.push_back({"xl/sharedStrings.xml", sst + "</sst>"});
    }
    workbookRels += "</Relationships>";
    types += "</Types>";
    const std::string workbook = "<workbook xmlns=\"" + MainNs(Strict) + "\" xmlns:r=\"" +
                                 (Strict ? std::string("http://purl.oclc.org/ooxml/officeDocument/relationships")
                                         : std::string("http://schemas.openxmlformats.org/officeDocument/2006/"
                                                       "relationships")) +
                                 "\">" + BeforeSheets + "<sheets>" + sheets + "</sheets>" + AfterSheets +
                                 "</workbook>";
    TEntries all = {{"[Content_Types].xml", types},
                    {"_rels/.rels", "<Relationships xmlns=\"" + TransitionalPackageNs + "\"><Relationship Id=\"rId1\" "
                                    "Type=\"" + RelType("officeDocument", Strict) +
                                        "\" Target=\"xl/workbook.xml\"/></Relationships>"},
                    {"xl/workbook.xml", workbook},
                    {"xl/_rels/workbook.xml.rels", workbookRels}};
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
            if (value.IsFormula() && !ValueText(value.AsFormula().Value).empty())
                lines.push_back(Utf16ToUtf8(TCellAddress(r, c).ToString()) + " v " +
                                ValueText(value.AsFormula().Value));
        }
    return lines;
}

} // namespace sheet
