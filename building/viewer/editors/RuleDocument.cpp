/*
 * Turns a rule grid into an XML document or a workbook sheet and back. The column table of the
 * mode drives all four directions: it gives the order of the cells, the XML attribute names and
 * the sheet captions, and a cell's kind decides how its text is normalised. RuleDocumentName
 * serves both as root element and as sheet name, so a table of another mode is not taken for this
 * one. The readers work on a separate grid and assign it at the end, so a failed read leaves the
 * caller's grid as it was.
 */
#include "building/viewer/editors/RuleDocument.h"

#include "building/viewer/model/GroupDocuments.h"
#include "sheet/file/exchange/WorkbookFile.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <filesystem>

namespace {

// The order here is the order of the cells in a grid row and of the columns in the sheet. The
// other two modes edit this list by position, so a column added or moved here changes what they
// erase.
std::vector<TRuleColumn> InterlockColumns() {
    return {{"有効", rkCheck, "Enable", 42},
            {"名前", rkText, "Name", 144},
            {"条件", rkEllipsis, "Terms", 121},
            {"対象管理点", rkEllipsis, "Point", 67},
            {"実行項目", rkEllipsis, "Item", 64},
            {"実行タイミング", rkTiming, "Timing", 80},
            {"発火時ON", rkEllipsis, "StatusPoint", 89}};
}

std::vector<TRuleColumn> DemandColumns() {
    std::vector<TRuleColumn> columns = InterlockColumns();
    // Takes out positions 4 and 5, Item and Timing. The loop then inserts at position 4 from level
    // 8 down to 1, so they end up as Level1 to Level8 ahead of StatusPoint, 13 columns in all.
    columns.erase(columns.begin() + 4, columns.begin() + 6);
    for (int level = 8; level >= 1; --level)
        columns.insert(columns.begin() + 4,
                       {"レベル" + std::to_string(level), rkEllipsis, "Level" + std::to_string(level), 64});
    return columns;
}

std::vector<TRuleColumn> SavingColumns() {
    std::vector<TRuleColumn> columns = InterlockColumns();
    // Position 5 is Timing, so this mode has six columns and no timing.
    columns.erase(columns.begin() + 5);
    return columns;
}

int TimingIndex(const std::string &text) {
    for (size_t i = 0; i < RuleTimings.size(); ++i)
        if (text == RuleTimings[i])
            return int(i);
    return -1;
}

// A whole number without sign or blanks, else -1 (also beyond int).
long long WholeNumber(std::string_view text) {
    // Ten digits at most keep the sum below far within long long; the callers check the range they
    // need.
    if (text.empty() || text.size() > 10)
        return -1;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

const std::vector<TRuleColumn> &RuleColumns(TRuleMode mode) {
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const std::vector<TRuleColumn> interlock = InterlockColumns(), demand = DemandColumns(),
                                          saving = SavingColumns();
    return mode == rmDemand ? demand : mode == rmSaving ? saving : interlock;
}

std::string RuleDocumentName(TRuleMode mode) {
    return mode == rmDemand ? "ReVADDemand" : mode == rmSaving ? "ReVADSaving" : "ReVADInterLock";
}

// Starts all rows with blank cells, except that a timing cell holds the first timing text.
TRuleGrid::TRuleGrid(TRuleMode mode) : Mode(mode) {
    std::vector<std::string> row;
    for (const TRuleColumn &c : RuleColumns(mode))
        row.push_back(c.Kind == rkTiming ? RuleTimings[0] : "");
    Cells.assign(RuleRowCount, row);
}

// Rows count from 1, and at() throws for a number outside the grid. An unticked check and a timing
// that starts with "0" count as empty, so a row with nothing but defaults is not saved.
bool TRuleGrid::RowEmpty(int row) const {
    const auto &columns = RuleColumns(Mode);
    const auto &cells = Cells.at(row - 1);
    for (size_t c = 0; c < columns.size(); ++c) {
        const std::string &text = cells[c];
        if (text.empty())
            continue;
        if (columns[c].Kind == rkCheck && text == "0")
            continue;
        if (columns[c].Kind == rkTiming && text[0] == '0')
            continue;
        return false;
    }
    return true;
}

std::string SaveRuleDocument(const TRuleGrid &grid) {
    const auto &columns = RuleColumns(grid.Mode);
    const std::string root = RuleDocumentName(grid.Mode);
    std::string out = "<?xml version=\"1.0\"?>\r\n<" + root + "><Grid>";
    for (int r = 1; r <= RuleRowCount; ++r) {
        if (grid.RowEmpty(r))
            continue;
        const auto &cells = grid.Cells[r - 1];
        // The row number is written because empty rows are left out: with rows 1 and 5 filled, the
        // document has two items, Row="1" and Row="5", and the gap survives loading.
        out += "<Item Row=\"" + std::to_string(r) + "\"";
        for (size_t c = 0; c < columns.size(); ++c) {
            std::string value = cells[c];
            if (columns[c].Kind == rkCheck)
                value = value == "1" ? "1" : "0";
            else if (columns[c].Kind == rkTiming)
                value = value.empty() ? "0" : value.substr(0, 1);
            out += " " + columns[c].Attribute + "=\"" + BaXmlAttr(value) + "\"";
        }
        out += "/>";
    }
    out += "</Grid></" + root + ">\r\n";
    return out;
}

// An empty document changes nothing. Rows that the document doesn't mention keep what the grid
// held before, so a caller who wants the document alone passes a fresh grid.
void LoadRuleDocument(TRuleGrid &grid, std::string_view document) {
    if (document.empty())
        return;
    const auto &columns = RuleColumns(grid.Mode);
    const std::string root = RuleDocumentName(grid.Mode);
    TRuleGrid loaded = grid;
    QXmlStreamReader xml(QByteArray(document.data(), qsizetype(document.size())));
    // Counts the open elements: the root is 1, Grid 2 and Item 3. Elements with other names or at
    // other depths are passed over.
    int depth = 0;
    bool inGrid = false, rootSeen = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (depth == 2 && inGrid)
                inGrid = false;
            --depth;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++depth;
        const std::string name = xml.name().toString().toStdString();
        if (depth == 1) {
            if (name != root)
                throw ERuleDocument("the document is a \"" + name + "\" table, not a \"" + root + "\" table");
            rootSeen = true;
        } else if (depth == 2 && name == "Grid") {
            inGrid = true;
        } else if (depth == 3 && inGrid && name == "Item") {
            const auto attributes = xml.attributes();
            auto text = [&](const std::string &attribute) {
                return attributes.value(QString::fromStdString(attribute)).toString().toStdString();
            };
            // A missing Row gives 0 and an unreadable one -1; the range check below drops both
            // without an error. If a row number occurs twice, the later item wins.
            const long long row = attributes.hasAttribute("Row") ? WholeNumber(text("Row")) : 0;
            std::vector<std::string> cells;
            for (const TRuleColumn &c : columns) {
                std::string value = text(c.Attribute);
                if (c.Kind == rkCheck)
                    value = value == "1" ? "1" : "0";
                else if (c.Kind == rkTiming) {
                    // A missing timing counts as 0, but one that is present and empty or not a
                    // number gives -1 and refuses the whole document, as does "7".
                    long long timing = attributes.hasAttribute("Timing") ? WholeNumber(value) : 0;
                    if (timing < 0 || timing >= static_cast<long long>(RuleTimings.size()))
                        throw ERuleDocument("rule row " + text("Row") + " has the timing \"" + value +
                                            "\", which is not a number from 0 to 6");
                    value = RuleTimings[size_t(timing)];
                }
                cells.push_back(std::move(value));
            }
            if (row >= 1 && row <= RuleRowCount)
                loaded.Cells[size_t(row - 1)] = std::move(cells);
        }
    }
    // The reader's loop also ends on a syntax error, so this check has to come before the loaded
    // rows are taken over.
    if (xml.hasError())
        throw ERuleDocument("the document is not well-formed XML (line " + std::to_string(xml.lineNumber()) + ": " +
                            xml.errorString().toStdString() + ")");
    if (!rootSeen)
        throw ERuleDocument("the document has no \"" + root + "\" element");
    grid = std::move(loaded);
}

// Row 1 of the block holds the captions, so rule row n stands in sheet row n + 1.
TCellBlock RuleGridToSheet(const TRuleGrid &grid) {
    TCellBlock block;
    TCellRow captions;
    for (const TRuleColumn &c : RuleColumns(grid.Mode))
        captions.emplace_back(c.Caption);
    block.push_back(std::move(captions));
    for (const auto &cells : grid.Cells) {
        TCellRow row;
        for (const std::string &text : cells)
            row.emplace_back(text);
        block.push_back(std::move(row));
    }
    return block;
}

// Expects the rows without the captions. Every cell of the grid is overwritten: those beyond the
// end of a short block or row become blank, and a timing text that matches none of the known ones
// becomes the first.
void SheetToRuleGrid(const TCellBlock &rows, TRuleGrid &grid) {
    const auto &columns = RuleColumns(grid.Mode);
    for (int r = 0; r < RuleRowCount; ++r)
        for (size_t c = 0; c < columns.size(); ++c) {
            std::string text = size_t(r) < rows.size() && c < rows[size_t(r)].size() ? rows[size_t(r)][c].AsText() : "";
            if (columns[c].Kind == rkTiming && TimingIndex(text) < 0)
                text = RuleTimings[0];
            grid.Cells[size_t(r)][c] = text;
        }
}

void ExportRuleSheet(const std::string &fileName, const TRuleGrid &grid) {
    try {
        TWorkbookFile book;
        const std::string name = RuleDocumentName(grid.Mode);
        // An existing workbook is read first, so that its other sheets are written back with it.
        if (std::filesystem::exists(fileName))
            book.LoadFromFile(fileName);
        int sheet = book.FindSheet(name);
        if (sheet < 0)
            sheet = book.AddSheet(name);
        // Whatever the sheet held in the table's columns goes.
        TCellBlock block = RuleGridToSheet(grid);
        book.SetBlock(sheet, 1, 1, block);
        book.SaveToFile(fileName);
    } catch (const ERuleDocument &) {
        throw;
    } catch (const std::exception &e) {
        throw ERuleDocument(e.what());
    }
}

// Returns false when the workbook has no sheet for this mode and throws when it can't be read; the
// grid changes only when the result is true.
bool ImportRuleSheet(const std::string &fileName, TRuleGrid &grid) {
    TWorkbookFile book;
    std::string error;
    if (!TWorkbookFile::TryLoadFromFile(fileName, book, error))
        throw ERuleDocument(error);
    TRuleGrid read(grid.Mode);
    // A damaged workbook can load and still fail on its sheet names or cells.
    try {
        const int sheet = book.FindSheet(RuleDocumentName(grid.Mode));
        if (sheet < 0)
            return false;
        // Starts at sheet row 2, below the captions that the export writes.
        SheetToRuleGrid(book.Block(sheet, 2, 1, RuleRowCount, int(RuleColumns(grid.Mode).size())), read);
    } catch (const std::exception &e) {
        throw ERuleDocument("\"" + fileName + "\": " + e.what());
    }
    grid = std::move(read);
    return true;
}
