// Writing an XLSX package: a new one with the least parts a spreadsheet program needs (workbook,
// its relationships, one worksheet part per sheet, a default style sheet), or the package read
// before with only the changed parts replaced and the added sheets' parts and references added.
#include "platform/office/XlsxParts.h"
#include "platform/office/XlsxWorkbook.h"
#include "platform/office/XmlScan.h"
#include "shared/services/xml/XmlEscape.h"
#include "platform/registry/AtomicFile.h"

#include <charconv>
#include <cmath>
#include <set>

using namespace XlsxParts;

namespace {

// Builds the bytes of a workbook file and puts them in place. SaveToFile takes them from
// SaveToBytes, which calls UpdatedPackage for a workbook loaded from a package and NewPackage
// otherwise. Both produce cell data through SheetData and Dimension, but NewPackage composes each
// part itself, while UpdatedPackage edits a few parts as text and copies the rest. Saving does not
// alter the workbook: the Changed marks stay set, and a later save starts again from the package
// as loaded.
const char *const StylesXml =
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
    "</styleSheet>";

std::string Escaped(std::string_view text) {
    std::string out;
    AppendXmlEscaped(out, text);
    return out;
}

std::string Dimension(const TSheetCells &cells) {
    if (cells.Empty())
        return "A1";
    // The bounds start at opposite extremes, so the first cell sets all four. Cells B2 and D5 give
    // "B2:D5", and B2 alone gives "B2".
    int top = MaxSheetRows, left = MaxSheetColumns, bottom = 1, right = 1;
    for (const auto &[key, cell] : cells.All()) {
        top = std::min(top, key.first);
        bottom = std::max(bottom, key.first);
        left = std::min(left, key.second);
        right = std::max(right, key.second);
    }
    std::string first = CellName(top, left), last = CellName(bottom, right);
    return first == last ? first : first + ":" + last;
}

// The order of the elements is fixed by the format: dimension, cell data, drawing. The id "rId1"
// must match the single relationship that NewPackage writes for a sheet with pictures.
std::string WorksheetXml(const std::string &sheetData, const std::string &dimension, bool drawing = false) {
    return std::string(XmlHead) + "<worksheet xmlns=\"" + MainNs + "\" xmlns:r=\"" + RelNs + "\"><dimension ref=\"" +
           dimension + "\"/>" + sheetData + (drawing ? "<drawing r:id=\"rId1\"/>" : "") + "</worksheet>";
}

constexpr const char *DrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
constexpr const char *DrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr const char *DrawingType = "application/vnd.openxmlformats-officedocument.drawing+xml";
// Drawing lengths are in EMU: 9525 a pixel at 96 dpi, 12700 a point.
constexpr long long EmuPerPixel = 9525, EmuPerPoint = 12700;

// Replaces the first element that starts with open, from open to the end of its empty tag.
bool ReplaceEmptyElement(std::string &xml, const std::string &open, const std::string &with) {
    // The name is matched as a prefix, whatever attributes follow it. When nothing is found the
    // text stays as it was and the result is false.
    std::size_t at = xml.find(open);
    if (at == std::string::npos)
        return false;
    std::size_t end = xml.find("/>", at);
    if (end == std::string::npos)
        return false;
    xml.replace(at, end + 2 - at, with);
    return true;
}

// Removes the empty element of the given kind ("<Relationship", "<Override") that contains what.
void RemoveEmptyElement(std::string &xml, const std::string &kind, const std::string &what) {
    // Finds the identifying text first, then goes back to the start of its element and forward to
    // the end of the tag. If any of the three is missing, nothing is removed.
    std::size_t at = xml.find(what);
    if (at == std::string::npos)
        return;
    std::size_t start = xml.rfind(kind, at), end = xml.find("/>", at);
    if (start != std::string::npos && end != std::string::npos)
        xml.erase(start, end + 2 - start);
}

void InsertBefore(std::string &xml, const std::string &marker, const std::string &text, const std::string &part) {
    // Searching from the end puts the addition behind the existing elements. A missing marker
    // stops the save, as the sheet would otherwise be written without a reference to it.
    std::size_t at = xml.rfind(marker);
    if (at == std::string::npos)
        throw EXlsxError("cannot add a sheet: \"" + part + "\" has no " + marker);
    xml.insert(at, text);
}

} // namespace

// A row is opened whenever the row number changes, so the cells have to arrive grouped by row.
// With cells in A1, B1 and A3, the first two share row 1, which is closed before row 3 opens.
std::string TXlsxWorkbook::SheetData(const TSheet &sheet) {
    std::string out = "<sheetData>";
    // Rows count from 1, so 0 means that none is open yet.
    int row = 0;
    for (const auto &[key, cell] : sheet.Cells.All()) {
        if (key.first != row) {
            if (row)
                out += "</row>";
            row = key.first;
            out += "<row r=\"" + std::to_string(row) + "\">";
        }
        out += "<c r=\"" + CellName(key.first, key.second) + "\"";
        // The format is an index into the package's style sheet, which UpdatedPackage leaves
        // alone, so it keeps its meaning. Only loading fills Styles; in a new workbook no cell
        // gets this attribute.
        if (auto style = sheet.Styles.find(key); style != sheet.Styles.end())
            out += " s=\"" + Escaped(style->second) + "\"";
        // Text is written inline, so the shared strings part need not change. Control characters
        // are escaped before the XML escaping, and xml:space keeps spaces at either end.
        if (cell.IsText()) {
            out += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
            AppendXmlEscaped(out, EscapeCellText(cell.Text()));
            out += "</t></is></c>";
        } else if (!std::isfinite(cell.Number())) {
            // Infinity and NaN have no numeric form in a cell, so they become an error value; on
            // loading it comes back as the text "#NUM!".
            out += " t=\"e\"><v>#NUM!</v></c>";
        } else {
            char number[32];
            // Without a precision, to_chars gives the shortest text that reads back as the same
            // double, such as "0.1", in any locale. The buffer is long enough for every double.
            auto [end, ec] = std::to_chars(number, number + sizeof number, cell.Number());
            out += "><v>";
            out.append(number, ec == std::errc() ? end : number);
            out += "</v></c>";
        }
    }
    if (row)
        out += "</row>";
    return out + "</sheetData>";
}

// The caller passes the number of pictures on earlier sheets as firstImage, which makes the
// picture ids run on through the workbook instead of starting again on each sheet.
std::string TXlsxWorkbook::DrawingXml(const TSheet &sheet, int firstImage) {
    std::string xml = std::string(XmlHead) + "<xdr:wsDr xmlns:xdr=\"" + DrawingNs + "\" xmlns:a=\"" + DrawingMainNs +
                      "\" xmlns:r=\"" + RelNs + "\">";
    for (std::size_t i = 0; i < sheet.Pictures.size(); ++i) {
        const TPicture &p = sheet.Pictures[i];
        // Counts within the sheet and must match the "rId" numbers that NewPackage gives the same
        // pictures in the drawing's relationships.
        const std::string id = std::to_string(i + 1);
        // Anchors count rows and columns from 0, TPicture from 1: row 3, column 2 is written as 2
        // and 1. An offset of 1.5 points becomes 19050 EMU, and a width of 100 pixels 952500.
        xml += "<xdr:oneCellAnchor><xdr:from><xdr:col>" + std::to_string(p.Col - 1) + "</xdr:col><xdr:colOff>0</xdr:colOff>"
               "<xdr:row>" + std::to_string(p.Row - 1) + "</xdr:row><xdr:rowOff>" +
               std::to_string(std::llround(p.OffsetY * EmuPerPoint)) + "</xdr:rowOff></xdr:from><xdr:ext cx=\"" +
               std::to_string(p.Width * EmuPerPixel) + "\" cy=\"" + std::to_string(p.Height * EmuPerPixel) +
               "\"/><xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(firstImage + int(i) + 1) +
               "\" name=\"Picture " + id + "\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip r:embed=\"rId" + id +
               "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/>"
               "</a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/></xdr:oneCellAnchor>";
    }
    return xml + "</xdr:wsDr>";
}

std::string TXlsxWorkbook::NewPackage() const {
    if (FSheets.empty())
        throw EXlsxError("a workbook needs at least one sheet");
    std::string types = std::string(XmlHead) + "<Types xmlns=\"" + TypesNs +
                        "\"><Default Extension=\"rels\" "
                        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" "
                        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                        "<Override PartName=\"/xl/styles.xml\" "
                        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    std::string workbook = std::string(XmlHead) + "<workbook xmlns=\"" + MainNs + "\" xmlns:r=\"" + RelNs +
                           "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    std::string rels = std::string(XmlHead) + "<Relationships xmlns=\"" + PackageRelNs + "\">";
    TZipWriter zip;
    // Held back until the loop is done, because the content types and workbook relationships that
    // go into the package first are complete only then.
    std::vector<std::pair<std::string, std::string>> sheetParts;
    // Pictures on the sheets before this one. If the first sheet has two, they are image1 and
    // image2, and the next sheet with pictures starts at image3.
    int images = 0;
    for (std::size_t i = 0; i < FSheets.size(); ++i) {
        // One number serves as part name, sheetId and relationship id, so the three agree and are
        // unique.
        std::string n = std::to_string(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + WorksheetType + "\"/>";
        workbook += "<sheet name=\"" + Escaped(FSheets[i].Name) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + RelNs + "/worksheet\" Target=\"worksheets/sheet" + n +
                ".xml\"/>";
        // The drawing element in the sheet and the relationships part it refers to depend on the
        // same condition, so neither is written without the other.
        const bool pictures = !FSheets[i].Pictures.empty();
        sheetParts.emplace_back("xl/worksheets/sheet" + n + ".xml",
                                WorksheetXml(SheetData(FSheets[i]), Dimension(FSheets[i].Cells), pictures));
        if (!pictures)
            continue;
        types += "<Override PartName=\"/xl/drawings/drawing" + n + ".xml\" ContentType=\"" + DrawingType + "\"/>";
        sheetParts.emplace_back("xl/worksheets/_rels/sheet" + n + ".xml.rels",
                                std::string(XmlHead) + "<Relationships xmlns=\"" + PackageRelNs +
                                    "\"><Relationship Id=\"rId1\" Type=\"" + RelNs + "/drawing\" Target=\"../drawings/drawing" +
                                    n + ".xml\"/></Relationships>");
        std::string drawingRels = std::string(XmlHead) + "<Relationships xmlns=\"" + PackageRelNs + "\">";
        for (std::size_t k = 0; k < FSheets[i].Pictures.size(); ++k) {
            const std::string image = "image" + std::to_string(images + int(k) + 1) + ".png";
            drawingRels += "<Relationship Id=\"rId" + std::to_string(k + 1) + "\" Type=\"" + RelNs +
                           "/image\" Target=\"../media/" + image + "\"/>";
            sheetParts.emplace_back("xl/media/" + image, FSheets[i].Pictures[k].Png);
        }
        sheetParts.emplace_back("xl/drawings/_rels/drawing" + n + ".xml.rels", drawingRels + "</Relationships>");
        // Needs the count from before this sheet's pictures, so it is raised only afterwards.
        sheetParts.emplace_back("xl/drawings/drawing" + n + ".xml", DrawingXml(FSheets[i], images));
        images += int(FSheets[i].Pictures.size());
    }
    // The ids up to the number of sheets are taken; with three sheets the style sheet gets rId4.
    rels += "<Relationship Id=\"rId" + std::to_string(FSheets.size() + 1) + "\" Type=\"" + RelNs +
            "/styles\" Target=\"styles.xml\"/></Relationships>";
    zip.Add("[Content_Types].xml", types + "</Types>");
    zip.Add("_rels/.rels", std::string(XmlHead) + "<Relationships xmlns=\"" + PackageRelNs +
                               "\"><Relationship Id=\"rId1\" Type=\"" + RelNs +
                               "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    zip.Add("xl/workbook.xml", workbook + "</sheets></workbook>");
    zip.Add("xl/_rels/workbook.xml.rels", rels);
    zip.Add("xl/styles.xml", std::string(XmlHead) + StylesXml);
    for (const auto &[name, xml] : sheetParts)
        zip.Add(name, xml);
    return zip.Finish();
}

std::string TXlsxWorkbook::UpdatedPackage() const {
    bool changed = false, added = false;
    for (const TSheet &sheet : FSheets) {
        if (!sheet.Pictures.empty())
            throw EXlsxError("pictures go into new workbooks only");
        changed |= sheet.Changed;
        // An empty Part marks a sheet added since loading. AddSheet also sets Changed on it, so
        // the loop over changed sheets covers it.
        added |= sheet.Part.empty();
    }
    std::string types = FPackage.Read("[Content_Types].xml");
    std::string workbook = FPackage.Read(FWorkbookPart);
    // Without this part the text is empty, and adding a sheet then fails in InsertBefore.
    std::string rels = FPackage.Find(FWorkbookRels) ? FPackage.Read(FWorkbookRels) : "";
    std::vector<TRelationship> relations = ReadRelationships(FWorkbookPart, rels);
    std::set<std::string> replaced;
    std::vector<std::pair<std::string, std::string>> parts; // changed and new parts, in order

    // The calculation chain lists formula cells; a rewritten sheet has none left, so it goes
    // and the spreadsheet program builds a new one.
    if (changed)
        if (const TRelationship *chain = FindByKind(relations, "calcChain")) {
            // The part, its relationship and its content type go together, so that no reference to
            // a missing part is left. The pointer stays valid because the edits touch the text in
            // rels, not the parsed relations.
            replaced.insert(chain->Target);
            RemoveEmptyElement(rels, "<Relationship", "/calcChain\"");
            RemoveEmptyElement(types, "<Override", "\"/" + chain->Target + "\"");
        }

    // Ids and part names already in use. New ones are entered as they are given out, which keeps
    // several added sheets apart.
    std::set<std::string> ids, names;
    for (const TRelationship &rel : relations)
        ids.insert(rel.Id);
    for (const TZipEntry &entry : FPackage.Entries())
        names.insert(entry.Name);
    // The highest id in use, not the number of sheets, since ids may have gaps: after 1, 2 and 7
    // the next sheet gets 8.
    int sheetId = 0;
    {
        TXmlScan scan(workbook);
        for (auto item = scan.Next(); item != TXmlScan::xsDone; item = scan.Next())
            if (item != TXmlScan::xsEnd && scan.Name() == "sheet")
                sheetId = std::max(sheetId, std::atoi(scan.Attr("sheetId").c_str()));
    }
    // "xl/workbook.xml" gives "xl/". For a workbook at the package root rfind returns npos, which
    // plus 1 wraps to 0 and leaves the folder empty.
    const std::string folder = FWorkbookPart.substr(0, FWorkbookPart.rfind('/') + 1);

    for (const TSheet &sheet : FSheets) {
        if (!sheet.Changed)
            continue;
        std::string data = SheetData(sheet), dimension = Dimension(sheet.Cells);
        if (sheet.Part.empty()) {
            int n = 1;
            // Takes the lowest free number: with sheet1, sheet2 and sheet4 present, the new part
            // is sheet3.
            while (names.count(folder + "worksheets/sheet" + std::to_string(n) + ".xml"))
                ++n;
            std::string target = "worksheets/sheet" + std::to_string(n) + ".xml", part = folder + target;
            names.insert(part);
            int k = 1;
            while (ids.count("rIdKv" + std::to_string(k)))
                ++k;
            std::string id = "rIdKv" + std::to_string(k);
            ids.insert(id);
            // The target here is relative to the workbook's folder, while the content type below
            // needs the full path with a leading slash.
            InsertBefore(rels, "</Relationships>",
                         "<Relationship Id=\"" + id + "\" Type=\"" + RelNs + "/worksheet\" Target=\"" + target + "\"/>",
                         FWorkbookRels);
            // The prefix r is declared on the element itself, so it holds even if the workbook
            // does not declare it.
            InsertBefore(workbook, "</sheets>",
                         "<sheet xmlns:r=\"" + std::string(RelNs) + "\" name=\"" + Escaped(sheet.Name) +
                             "\" sheetId=\"" + std::to_string(++sheetId) + "\" r:id=\"" + id + "\"/>",
                         FWorkbookPart);
            InsertBefore(types, "</Types>",
                         "<Override PartName=\"/" + part + "\" ContentType=\"" + WorksheetType + "\"/>",
                         "[Content_Types].xml");
            parts.emplace_back(part, WorksheetXml(data, dimension));
            continue;
        }
        // The part keeps everything around its cell data: columns, views, merged cells ...
        std::string xml = FPackage.Read(sheet.Part);
        // An end of npos means that no complete cell data was found.
        std::size_t start = xml.find("<sheetData"), end = std::string::npos;
        if (start != std::string::npos) {
            std::size_t close = xml.find('>', start);
            // The empty form "<sheetData/>" ends at its own bracket; otherwise the range runs
            // through the closing tag, which is 12 characters long.
            if (close != std::string::npos && xml[close - 1] == '/')
                end = close + 1;
            else if (std::size_t endTag = xml.find("</sheetData>", start); endTag != std::string::npos)
                end = endTag + 12;
        }
        // With no cell data to replace, the part is written as a plain sheet holding just the
        // cells.
        if (end == std::string::npos) {
            xml = WorksheetXml(data, dimension);
        } else {
            // The cell data goes first because start and end are offsets into the text as read;
            // changing the dimension, which stands before it, would shift them. A part without a
            // dimension does not get one.
            xml.replace(start, end - start, data);
            ReplaceEmptyElement(xml, "<dimension", "<dimension ref=\"" + dimension + "\"/>");
        }
        replaced.insert(sheet.Part);
        parts.emplace_back(sheet.Part, std::move(xml));
    }

    TZipWriter zip;
    // Entries keep their order. Replaced ones are passed over and their new contents follow at the
    // end, except for the calculation chain, which has none.
    for (const TZipEntry &entry : FPackage.Entries()) {
        if (replaced.count(entry.Name))
            continue;
        if (entry.Name == "[Content_Types].xml")
            zip.Add(entry.Name, types);
        else if (entry.Name == FWorkbookPart)
            zip.Add(entry.Name, workbook);
        else if (entry.Name == FWorkbookRels)
            zip.Add(entry.Name, rels);
        else
            zip.Add(entry.Name, FPackage.Read(entry));
    }
    if (added && !FPackage.Find(FWorkbookRels))
        throw EXlsxError("cannot add a sheet: the workbook has no relationships part");
    for (const auto &[name, xml] : parts)
        zip.Add(name, xml);
    return zip.Finish();
}

std::string TXlsxWorkbook::SaveToBytes() const {
    return FFromPackage ? UpdatedPackage() : NewPackage();
}

void TXlsxWorkbook::SaveToFile(const std::string &fileName) const {
    std::string error;
    // The package is built in full before the file is touched, so an error while building it
    // leaves the file alone. The mode 0644 lets the owner write and everyone read.
    if (!TryReplaceFile(fileName, SaveToBytes(), 0644, error))
        throw EXlsxError("cannot write \"" + fileName + "\": " + error);
}
