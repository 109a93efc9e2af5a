// TGridSheet: what the grid form shows, without the widgets: the settings document "Root" read
// into colour rules, columns, rows and value sources; the tag list and its caches; evaluation of
// every source (constants, tags, formulas); row visibility by Enable, group tab and column
// filters; CSV export; and the view state written back into the document.
#pragma once

#include "grid/control/GridParam.h"
#include "grid/formula/KvFormula.h"
#include "shared/services/xml/Dom.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvgrid {

class EGridDocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TGridFont {
    std::string Name = "Tahoma";
    int Size = 8;
    std::int32_t Color;
    bool Bold = false, Italic = false, UnderLine = false, StrikeOut = false;
};

struct TGridBasic {
    TGridFont Font, HeaderFont;
    int RowHeight = 17;
    std::int32_t Color;
    bool GridLines = true;
    std::int32_t GridLinesColor;
    bool HeaderView = true;
    int HeaderRowHeight = 21;
    TGridBasic();
};

struct TGridColumn {
    std::string Caption;
    int Width = 0;
    // 0 none, 1 ascending, 2 descending.
    int Sort = 0;
    TColumnDef1 Def;
};

class TGridSheet {
public:
    // The width of a column whose document gives none.
    static constexpr int DefaultColumnWidth = 100;

    TGridSheet();
    TGridSheet(const TGridSheet &) = delete;
    TGridSheet &operator=(const TGridSheet &) = delete;

    // Reads a document and builds everything anew; EGridDocumentError (the sheet unchanged) when
    // the bytes are not well-formed XML.
    void Load(const std::string &bytes);
    void Clear();

    TGridBasic Basic;
    // Colour rules by their number text; the first definition of a number wins.
    std::map<std::string, TColorDef1> Colors;
    bool AnyFlash = false;
    std::vector<TGridColumn> Columns;
    std::vector<TLineDef1> Rows;
    // Distinct group names, sorted.
    std::vector<std::string> Groups;
    int TabIndex = 0;
    std::vector<std::unique_ptr<TDynaDat>> DynaList;
    TTagDictionary TagDictionary;
    // By tag index: the reference text and its cache.
    std::vector<std::pair<std::string, TTagCache>> TagCache;
    // Displayed text by row and column.
    std::vector<std::vector<std::string>> CellText;

    // "ALL" and the groups when there are groups, else nothing.
    std::vector<std::string> Tabs() const;
    // Sources of unknown tags become empty sources, expressions are compiled (an expression that
    // does not compile becomes an empty source).
    void PrepareSources();
    // Evaluates one source and, for a cell, its text; constants only when all is set.
    void SetCell(TDynaDat &dyna, bool all);
    void EvaluateAll(bool all);

    // No Enable source, or its value is exactly the number 1.
    bool RowEnabled(int row) const;
    bool RowInTab(int row, int tab) const;
    bool RowVisible(int row, int tab) const;
    // The colour rule of a cell (cell source first, then row source); null for none.
    const TColorDef1 *CellColor(int row, int column) const;
    // The event text of a cell (cell source first, then row source); empty for none.
    std::string CellEvent(int row, int column) const;
    void ToggleBlink();

    // The CSV file: captions, then the enabled rows of the tab in the given order (row numbers),
    // ANSI text with CR LF. EAnsiTextError for a text with a character the code page lacks.
    std::string CsvBytes(const std::vector<int> &order, int tab) const;

    // The values of the rows in a column for its value-list filter: enabled rows of the tab that
    // pass every other column's filter; non-empty texts once each, sorted; blanks noted.
    std::vector<std::string> FilterValues(int column, int tab, bool &blanks) const;

    // Written into the loaded document (never saved by the grid).
    void StoreColumnWidth(int column, int width);
    void StoreViewState(int tab);
    TDomDocument *Document() const { return FDoc.get(); }

    // Live values: the change blocks of the core API (types from the caches) and of the web
    // session (text records marked in the index), and the initial read. False when the block
    // stopped at a bad record.
    bool ApplyCoreBlock(int count, const void *block, size_t size);
    bool ApplyWebBlock(int count, const void *block, size_t size);

    TKvFormula &Formula() { return FFormula; }

private:
    void ReadBasic(const TDomElement *root);
    void ReadColors(const TDomElement *root);
    void ReadColumns(const TDomElement *root);
    void ReadRows(const TDomElement *root);
    TDynaDat *AddSource(const std::string &text, TDynaType type, int y, int x);
    std::string FormatCell(int column, const TDynaDat &dyna) const;

    std::unique_ptr<TDomDocument> FDoc;
    TKvFormula FFormula;
};

// A cell text without its leading and trailing blanks, as filters and sorting read it.
std::string TrimCell(const std::string &s);

// The 261-byte tag request record: id at 0, type at 4, the ANSI name at 5.
constexpr int TagRecordSize = 261;
std::vector<char> TagRequestRecords(const std::vector<std::pair<std::string, TTagCache>> &tags);

} // namespace kvgrid
