// Reading an XLSX package: the workbook part found through the package relationships, its
// sheets in workbook order with the parts their relationships name, shared strings, and each
// sheet's cell values.
#include "platform/office/XlsxParts.h"
#include "platform/office/XlsxWorkbook.h"
#include "platform/office/XmlScan.h"

#include <charconv>
#include <fstream>
#include <sstream>

using namespace XlsxParts;

namespace {

// A file larger than this is no workbook of the exchange; refused before it is read.
constexpr std::uintmax_t MaxFileSize = 512u << 20;

// The text of a shared or inline string: its runs' texts, phonetic runs left out.
std::string RichText(TXmlScan &scan) {
    // The scanner stands just after the start tag of the string's element, so depth begins at 1
    // for it and the loop ends at its closing tag. Elements read by ElementText or Skip are not
    // counted, because those calls take them whole.
    std::string text;
    for (int depth = 1; depth > 0;) {
        switch (scan.Next()) {
        case TXmlScan::xsStart:
            // Runs are joined in order: two runs holding "ab" and "c" give "abc". Escapes are
            // decoded once, on the joined text.
            if (scan.Name() == "t")
                text += scan.ElementText();
            else if (scan.Name() == "rPh")
                scan.Skip();
            else
                ++depth;
            break;
        case TXmlScan::xsEnd:
            --depth;
            break;
        case TXmlScan::xsDone:
            return UnescapeCellText(text);
        default:
            break;
        }
    }
    return UnescapeCellText(text);
}

std::vector<std::string> ReadSharedStrings(const std::string &xml) {
    std::vector<std::string> strings;
    TXmlScan scan(xml);
    for (auto item = scan.Next(); item != TXmlScan::xsDone; item = scan.Next()) {
        if (scan.Name() != "si")
            continue;
        if (item == TXmlScan::xsStart)
            strings.push_back(RichText(scan));
        else if (item == TXmlScan::xsEmpty)
            strings.emplace_back();
    }
    return strings;
}

// from_chars takes neither leading spaces nor a plus sign, so both are trimmed first. The whole
// rest has to be a number: " +1.5 " gives 1.5, while "12abc" is refused although value may already
// hold 12.
bool TryNumber(std::string_view text, double &value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '+'))
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// Everything is gathered in local variables and the members are assigned at the very end, so a
// load that fails while parsing leaves the workbook as it was. XML errors come out as EXlsxError;
// others pass through unchanged.
void TXlsxWorkbook::LoadFromBytes(std::string bytes) try {
    TZipReader package;
    package.Open(std::move(bytes));
    // The usual path, kept when the package relationships are absent or name no main document.
    std::string workbookPart = "xl/workbook.xml";
    if (package.Find("_rels/.rels")) {
        std::vector<TRelationship> packageRels = ReadRelationships("", package.Read("_rels/.rels"));
        if (const TRelationship *main = FindByKind(packageRels, "officeDocument"))
            workbookPart = main->Target;
    }
    if (!package.Find(workbookPart))
        throw EXlsxError("no workbook part \"" + workbookPart + "\" in the package");
    // Without this part rels stays empty, and the first sheet listed then fails for want of a
    // part.
    std::string relsPart = RelsPathOf(workbookPart);
    std::vector<TRelationship> rels;
    if (package.Find(relsPart))
        rels = ReadRelationships(workbookPart, package.Read(relsPart));
    std::vector<std::string> shared;
    // The string table is optional; a cell that refers to a string without it fails at the index
    // check below.
    if (const TRelationship *strings = FindByKind(rels, "sharedStrings"); strings && package.Find(strings->Target))
        shared = ReadSharedStrings(package.Read(strings->Target));

    std::vector<TSheet> sheets;
    TXmlScan workbook(package.Read(workbookPart));
    for (auto item = workbook.Next(); item != TXmlScan::xsDone; item = workbook.Next()) {
        if ((item != TXmlScan::xsStart && item != TXmlScan::xsEmpty) || workbook.Name() != "sheet")
            continue;
        TSheet sheet;
        sheet.Name = workbook.Attr("name");
        std::string id = workbook.Attr("r:id");
        // For a repeated id the last relationship counts.
        for (const TRelationship &rel : rels)
            if (rel.Id == id)
                sheet.Part = rel.Target;
        if (sheet.Part.empty() || !package.Find(sheet.Part))
            throw EXlsxError("sheet \"" + sheet.Name + "\" has no part in the package");
        sheets.push_back(std::move(sheet));
    }

    for (TSheet &sheet : sheets) {
        // Chart sheets and dialog sheets have no cells.
        bool worksheet = true;
        // A sheet of another kind stays in the list without cells, so that indexes still follow
        // the workbook's order.
        for (const TRelationship &rel : rels)
            if (rel.Target == sheet.Part && !rel.Type.ends_with("/worksheet"))
                worksheet = false;
        if (worksheet) {
            TXmlScan scan(package.Read(sheet.Part));
            // The last position seen. Row and cell references are optional, and a missing one
            // means the next row or column: in row 5, a cell without a name, then "D5", then
            // another without a name land in A5, D5 and E5.
            int row = 0, col = 0;
            for (auto item = scan.Next(); item != TXmlScan::xsDone; item = scan.Next()) {
                if (item != TXmlScan::xsStart && item != TXmlScan::xsEmpty)
                    continue;
                if (scan.Name() == "row") {
                    std::string r = scan.Attr("r");
                    // atoi gives 0 for text that is no number, which the range check then refuses.
                    row = r.empty() ? row + 1 : std::atoi(r.c_str());
                    col = 0;
                    if (row < 1 || row > MaxSheetRows)
                        throw EXlsxError("sheet \"" + sheet.Name + "\" has a bad row number \"" + r + "\"");
                    continue;
                }
                if (scan.Name() != "c")
                    continue;
                std::string ref = scan.Attr("r"), type = scan.Attr("t"), style = scan.Attr("s");
                int cellRow = row, cellCol = col + 1;
                if (!ref.empty() && !TryParseCellName(ref, cellRow, cellCol))
                    throw EXlsxError("sheet \"" + sheet.Name + "\" has a bad cell name \"" + ref + "\"");
                // The row is still 0 for an unnamed cell that comes before any row element.
                if (cellRow < 1 || cellCol > MaxSheetColumns)
                    throw EXlsxError("sheet \"" + sheet.Name + "\" has a cell outside its rows");
                row = cellRow;
                col = cellCol;
                // Kept even for a cell without a value, so that a value put there later is saved
                // with this format.
                if (!style.empty())
                    sheet.Styles[{cellRow, cellCol}] = style;
                if (item == TXmlScan::xsEmpty)
                    continue;
                std::string value, inlineText;
                bool hasValue = false, hasInline = false;
                // Each child element is consumed whole by the calls below, so the first closing
                // "c" is that of this cell.
                for (auto inner = scan.Next(); inner != TXmlScan::xsDone; inner = scan.Next()) {
                    if (inner == TXmlScan::xsEnd && scan.Name() == "c")
                        break;
                    if (inner != TXmlScan::xsStart)
                        continue;
                    if (scan.Name() == "v") {
                        value = scan.ElementText();
                        hasValue = true;
                    } else if (scan.Name() == "is") {
                        inlineText = RichText(scan);
                        hasInline = true;
                    } else {
                        scan.Skip(); // formulas and extensions: the value is what counts
                    }
                }
                const std::string where = "sheet \"" + sheet.Name + "\" cell " + CellName(cellRow, cellCol);
                TCell cell;
                // RichText has already decoded its escapes. Decoding them again would turn
                // "_x005F_x000A_" into a line break instead of the text "_x000A_".
                if (type == "inlineStr") {
                    cell = TCell(hasInline ? inlineText : UnescapeCellText(value));
                } else if (!hasValue) {
                    // Only a format and no value: the cell stays empty.
                    continue;
                } else if (type == "s") {
                    // The index counts from 0 and has to fill the whole value; with three shared
                    // strings, "2" is the last that passes and "3" raises the error.
                    std::size_t index = 0;
                    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
                    if (ec != std::errc() || end != value.data() + value.size() || index >= shared.size())
                        throw EXlsxError(where + " names shared string \"" + value + "\", which is not there");
                    cell = TCell(shared[index]);
                } else if (type == "str" || type == "e" || type == "d") {
                    // Formula text, error codes such as "#N/A" and ISO dates are all kept as text.
                    cell = TCell(UnescapeCellText(value));
                } else if (type == "b") {
                    cell = TCell(value == "1" || value == "true" ? 1.0 : 0.0);
                } else {
                    // The remaining types, including a missing one, have to hold a number.
                    double number = 0;
                    if (!TryNumber(value, number))
                        throw EXlsxError(where + " holds \"" + value + "\", which is not a number");
                    cell = TCell(number);
                }
                sheet.Cells.Set(cellRow, cellCol, cell);
            }
        }
    }
    // From here the load has succeeded. The package and the two part names are kept because
    // UpdatedPackage copies and edits them, and FFromPackage makes SaveToBytes choose that way.
    FSheets = std::move(sheets);
    FPackage = std::move(package);
    FFromPackage = true;
    FWorkbookPart = workbookPart;
    FWorkbookRels = relsPart;
} catch (const EXMLError &e) {
    throw EXlsxError(std::string("bad XML in the workbook: ") + e.what());
}

void TXlsxWorkbook::LoadFromFile(const std::string &fileName) {
    // Opened at the end, so that tellg gives the size before anything is read.
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in)
        throw EXlsxError("cannot open the file");
    std::streamoff size = in.tellg();
    // A negative size means that the position could not be told.
    if (size < 0 || static_cast<std::uintmax_t>(size) > MaxFileSize)
        throw EXlsxError("the file is too large for a workbook");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    // A read that comes up short, as when the file has shrunk meanwhile, fails here too.
    if (!in.read(bytes.data(), size))
        throw EXlsxError("cannot read the file");
    LoadFromBytes(std::move(bytes));
}

// Turns any standard exception into the error text; on success error is left untouched.
bool TXlsxWorkbook::TryLoadFromFile(const std::string &fileName, TXlsxWorkbook &book, std::string &error) {
    try {
        book.LoadFromFile(fileName);
        return true;
    } catch (const std::exception &e) {
        error = "\"" + fileName + "\": " + e.what();
    }
    return false;
}
