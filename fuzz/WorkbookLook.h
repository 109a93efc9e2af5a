// What a user sees of a workbook beyond its values, read through the workbook object's public
// API (its drawing's pictures and charts, conditional formats and tables among it), and the first
// difference between two such reads, said in words. The round-trip target
// compares a workbook with each of its saves by it.
#pragma once

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/formats/records/ConditionalFormats.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/values/HyperLink.h"
#include "sheet/model/values/SheetKind.h"
#include "sheet/model/values/WorkbookRecords.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace sheet::fuzz {

// A formula's text with the names in capitals outside quoted texts, as a reader spells them.
inline std::u16string SpelledFormula(std::u16string text) {
    bool quoted = false;
    for (char16_t &c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return text;
}

using TPosition = std::pair<int, int>; // row, column (1-based)

struct TCellLook {
    std::u16string NumberFormat;
    bool Bold = false, Italic = false;
    TUIColor Color; // as shown
    int HAlignment = haGeneral;
    bool operator==(const TCellLook &) const = default;
};

struct TRowLook {
    bool Hidden = false;
    int CustomHeight = -1; // the stored height of a row whose height the user set, else -1
    bool operator==(const TRowLook &) const = default;
};

struct TColumnLook {
    int Width = 0; // 1/256 of a character
    bool Hidden = false;
    bool operator==(const TColumnLook &) const = default;
};

using TRangeKey = std::tuple<int, int, int, int>;

struct TLinkLook {
    TRangeKey Range;
    std::u16string Text, TextMark;
    auto operator<=>(const TLinkLook &) const = default;
};

struct TValidationLook {
    std::vector<TRangeKey> Ranges; // the cells covered, as CoverOf gives them
    TDataValidationInfo Rule;
    bool operator==(const TValidationLook &) const = default;
    auto Key() const {
        const TDataValidationInfo &r = Rule;
        return std::tie(Ranges, r.DataType, r.Condition, r.FirstFormula, r.SecondFormula, r.AllowBlank,
                        r.InCellDropDown, r.ExplicitList, r.ShowErrorBox, r.ErrorTitle, r.ErrorMessage, r.ShowInputBox,
                        r.InputTitle, r.InputMessage, r.ErrorIcon, r.ImeMode);
    }
    bool operator<(const TValidationLook &o) const { return Key() < o.Key(); }
};

struct TRuleLook {
    std::vector<TRangeKey> Ranges; // the cells of its format, as CoverOf gives them
    int Kind = 0;
    auto operator<=>(const TRuleLook &) const = default;
};

struct TTableLook {
    std::u16string Name;
    TRangeKey Range;
    auto operator<=>(const TTableLook &) const = default;
};

struct TNameLook {
    std::u16string Name;
    int Scope = 0;
    int Flags = 0;
    TRangeKey Block;
    int BlockSheet = 0;
    std::u16string Formula;
    auto operator<=>(const TNameLook &) const = default;
};

struct TSheetLook {
    std::u16string Name;
    int Visibility = 0, Kind = 0;
    std::map<TPosition, TCellLook> Cells;
    std::vector<TRangeKey> Merged;
    std::vector<TColumnLook> Columns; // columns 1.. in order
    int DefaultWidth = 0;
    std::map<int, TRowLook> Rows;
    std::vector<TLinkLook> Links;
    std::map<TPosition, std::u16string> Notes;
    std::vector<TValidationLook> Validations;
    TPosition Frozen;
    bool AutoFilter = false; // not compared: decides whether an .xlsx keeps the filter's name
    std::vector<TPosition> Pictures; // the first cell of each picture's anchor, in drawing order
    int Charts = 0;
    std::vector<TRuleLook> Rules; // every conditional-format rule, whichever format holds it
    std::vector<TTableLook> Tables; // those over a cell read
    int TableCount = 0;
};

struct TBookLook {
    std::vector<TSheetLook> Sheets;
    std::vector<TNameLook> Names;
    int Opened = 0; // the format the workbook was read from
};

inline TRangeKey KeyOf(const TXlsCellRange &r) {
    return {r.Top, r.Left, r.Bottom, r.Right};
}

// The cells of the ranges as one list of ranges whatever ranges gave them: strips of columns,
// each with its runs of rows, neighbouring strips of the same runs joined. A writer may join or
// split the ranges of a rule; the cells it covers are what a user sees.
inline std::vector<TRangeKey> CoverOf(const std::vector<TRangeKey> &ranges) {
    std::set<int> edges;
    for (const auto &[top, left, bottom, right] : ranges) {
        edges.insert(left);
        edges.insert(right + 1);
    }
    std::vector<std::pair<std::pair<int, int>, std::vector<std::pair<int, int>>>> strips;
    for (auto edge = edges.begin(); edge != edges.end() && std::next(edge) != edges.end(); ++edge) {
        const int first = *edge, last = *std::next(edge) - 1;
        std::vector<std::pair<int, int>> runs;
        for (const auto &[top, left, bottom, right] : ranges)
            if (left <= first && last <= right)
                runs.push_back({top, bottom});
        std::sort(runs.begin(), runs.end());
        std::vector<std::pair<int, int>> joined;
        for (const auto &run : runs)
            if (!joined.empty() && run.first <= joined.back().second + 1)
                joined.back().second = std::max(joined.back().second, run.second);
            else
                joined.push_back(run);
        if (joined.empty())
            continue;
        if (!strips.empty() && strips.back().first.second + 1 == first && strips.back().second == joined)
            strips.back().first.second = last;
        else
            strips.push_back({{first, last}, joined});
    }
    std::vector<TRangeKey> cover;
    for (const auto &[columns, runs] : strips)
        for (const auto &[top, bottom] : runs)
            cover.push_back({top, columns.first, bottom, columns.second});
    return cover;
}

// The font colour shown. An indexed colour past the palette (an .xlsx's indexed="64") is the
// binary colour index it names, as the binary format reads it back; a theme colour the theme
// cannot resolve shows as no colour.
inline TUIColor FontColorShown(TXlsFile &book, TExcelColor color) {
    if (color.ColorType == ctIndexed && (ExcelColorIndex(color) < 1 || ExcelColorIndex(color) > 56))
        color = ExcelColorFromBiffIndex(static_cast<std::uint16_t>(ExcelColorIndex(color) + 7));
    try {
        return ExcelColorToRgb(color, &book, AutomaticColorRgb(ackFont));
    } catch (const Exception &) {
        return TUIColor::Empty();
    }
}

inline TCellLook CellLookAt(TXlsFile &book, int sheet, int row, int col) {
    const TZvFormat format = book.FormatAt(book.CellFormatIndexOnSheet(sheet, row, col));
    return {format.Format, (format.Font.Style & 1) != 0, (format.Font.Style & 2) != 0,
            FontColorShown(book, format.Font.Color), format.HAlignment};
}

// The cells read are those with a record, and those of `also` (the other side of a comparison),
// so that a cell one side left out is read as what that side shows there; the columns read are
// the first `columns`.
inline TSheetLook SheetLookOf(TXlsFile &book, int sheet, const TSheetLook *also, int columns) {
    TSheetLook look;
    look.Name = book.SheetNameAt(sheet);
    look.Visibility = book.SheetVisibilityAt(sheet);
    look.Kind = book.SheetKindAt(sheet);
    book.SetActiveSheet(sheet);

    std::set<TPosition> cells;
    for (int row = 1; row <= book.RowCountOnSheet(sheet); ++row)
        for (int position = 1; position <= book.CellCountInRowOnSheet(sheet, row); ++position)
            cells.insert({row, book.ColFromPositionInRowOnSheet(sheet, row, position)});
    if (also)
        for (const auto &[at, cell] : also->Cells)
            cells.insert(at);
    for (const TPosition &at : cells)
        look.Cells[at] = CellLookAt(book, sheet, at.first, at.second);

    for (int i = 1; i <= book.MergedCellCount(); ++i)
        look.Merged.push_back(KeyOf(book.MergedRangeAt(i)));
    std::sort(look.Merged.begin(), look.Merged.end());

    look.DefaultWidth = book.DefaultColWidth();
    for (int col = 1; col <= columns; ++col)
        look.Columns.push_back({book.ColWidthOnSheet(sheet, col), book.ColHiddenOnSheet(sheet, col)});

    int rows = book.RowCountOnSheet(sheet);
    if (also && !also->Rows.empty())
        rows = std::max(rows, also->Rows.rbegin()->first);
    for (int row = 1; row <= rows; ++row) {
        TRowLook line{book.RowHiddenOnSheet(sheet, row), -1};
        if (book.RowHeightOptions(row) == 0)
            line.CustomHeight = book.RowHeightOnSheet(sheet, row);
        if (line != TRowLook())
            look.Rows[row] = line;
    }

    for (int i = 1; i <= book.HyperlinkCount(); ++i) {
        const THyperLink link = book.HyperlinkAt(i);
        look.Links.push_back({KeyOf(book.HyperlinkRangeAt(i)), link.Text, link.TextMark});
    }
    std::sort(look.Links.begin(), look.Links.end());

    for (int row = 1; row <= book.CommentRowCount(); ++row)
        for (int position = 1; position <= book.CommentCountInRow(row); ++position)
            look.Notes[{row, book.CommentColInRow(row, position)}] = book.CommentInRow(row, position).Text;

    for (int i = 1; i <= book.DataValidationCount(); ++i) {
        const std::vector<TXlsCellRange> ranges = book.DataValidationRangesAt(i);
        if (ranges.empty())
            continue;
        TValidationLook rule;
        for (const TXlsCellRange &range : ranges)
            rule.Ranges.push_back(KeyOf(range));
        rule.Ranges = CoverOf(rule.Ranges);
        TXlsCellRange found;
        rule.Rule = book.DataValidationAtCell(ranges.front().Top, ranges.front().Left, found);
        rule.Rule.FirstFormula = SpelledFormula(rule.Rule.FirstFormula);
        rule.Rule.SecondFormula = SpelledFormula(rule.Rule.SecondFormula);
        look.Validations.push_back(std::move(rule));
    }
    std::sort(look.Validations.begin(), look.Validations.end());

    const TCellAddress frozen = book.FrozenPanesCell();
    look.Frozen = {frozen.Row, frozen.Col};
    look.AutoFilter = book.HasAutoFilter();

    for (int i = 1; i <= book.ImageCount(); ++i) {
        const std::shared_ptr<TImageProperties> picture = book.ImagePropertiesAt(i);
        look.Pictures.push_back(picture ? TPosition{picture->Anchor.Row1, picture->Anchor.Col1} : TPosition{});
    }
    look.Charts = book.ActiveSheetChartCount();

    for (int i = 1; i <= book.ConditionalFormatCount(); ++i) {
        const TConditionalFormat format = book.ConditionalFormatAt(i);
        std::vector<TRangeKey> ranges;
        for (const TXlsCellRange &range : format.Ranges)
            ranges.push_back(KeyOf(range));
        ranges = CoverOf(ranges);
        for (const IConditionalFormatRule &rule : format.Rules)
            if (rule)
                look.Rules.push_back({ranges, rule->Kind()});
    }
    std::sort(look.Rules.begin(), look.Rules.end());

    std::set<std::u16string> tables;
    for (const TPosition &at : cells)
        if (std::u16string name = book.TableNameAtCell(sheet, at.first, at.second); !name.empty())
            tables.insert(std::move(name));
    for (const std::u16string &name : tables)
        if (const std::shared_ptr<IFormulaTable> table = book.TableByName(name))
            look.Tables.push_back({name, KeyOf(table->GetRange())});
    look.TableCount = book.ActiveSheetTableCount();
    return look;
}

// Every sheet is visited as the active one; the active sheet is put back after. Names are read
// with the first sheet active, as their texts leave out the active sheet's name. A workbook of no
// sheets (all of kinds no reader keeps) has no sheet to make active.
inline TBookLook BookLookOf(TXlsFile &book, const TBookLook *also, int columns = MaxColCount) {
    TBookLook look;
    look.Opened = book.LoadedFileFormat();
    const int active = book.ActiveSheet();
    for (int sheet = 1; sheet <= book.SheetCount(); ++sheet)
        look.Sheets.push_back(SheetLookOf(
            book, sheet, also && sheet <= static_cast<int>(also->Sheets.size()) ? &also->Sheets[sheet - 1] : nullptr,
            columns));
    if (book.SheetCount() > 0)
        book.SetActiveSheet(1);
    for (int i = 1; i <= book.NamedRangeCount(); ++i) {
        const TXlsNamedRange name = book.NamedRangeAt(i);
        look.Names.push_back({name.Name,
                              name.NameSheetIndex,
                              name.OptionFlags,
                              {name.Top, name.Left, name.Bottom, name.Right},
                              name.RangeSheet,
                              SpelledFormula(name.RangeFormula)});
    }
    std::sort(look.Names.begin(), look.Names.end());
    if (book.SheetCount() > 0)
        book.SetActiveSheet(active);
    return look;
}

// --- The first difference, said in words -----------------------------------------------------

// Control characters (the built-in names' codes among them) as \xNN.
inline std::string Said(const std::u16string &text) {
    static const char16_t *const hex = u"0123456789ABCDEF";
    std::u16string shown;
    for (char16_t c : text)
        if (c < 32)
            shown += std::u16string(u"\\x") + hex[c >> 4] + hex[c & 15];
        else
            shown += c;
    return "\"" + Utf16ToUtf8(shown) + "\"";
}
inline std::string Said(int n) {
    return std::to_string(n);
}
inline std::string Said(const TPosition &at) {
    return "R" + Said(at.first) + "C" + Said(at.second);
}
inline std::string Said(const TRangeKey &r) {
    return Said(TPosition{std::get<0>(r), std::get<1>(r)}) + ":" + Said(TPosition{std::get<2>(r), std::get<3>(r)});
}
inline std::string Said(const TCellLook &c) {
    return "format " + Said(c.NumberFormat) + (c.Bold ? " bold" : "") + (c.Italic ? " italic" : "") + " colour " +
           Said(static_cast<int>(c.Color.Argb)) + " alignment " + Said(c.HAlignment);
}
inline std::string Said(const TRowLook &r) {
    return (r.Hidden ? "hidden, height " : "height ") + Said(r.CustomHeight);
}
inline std::string Said(const TColumnLook &c) {
    return (c.Hidden ? "hidden, width " : "width ") + Said(c.Width);
}
inline std::string Said(const TLinkLook &l) {
    return Said(l.Range) + " to " + Said(l.Text) + " #" + Said(l.TextMark);
}
inline std::string Said(const TValidationLook &v) {
    std::string text;
    for (const TRangeKey &r : v.Ranges)
        text += Said(r) + " ";
    const TDataValidationInfo &r = v.Rule;
    return text + "type " + Said(r.DataType) + " condition " + Said(r.Condition) + " " + Said(r.FirstFormula) + " " +
           Said(r.SecondFormula) + " flags " + Said(r.AllowBlank) + Said(r.InCellDropDown) + Said(r.ExplicitList) +
           Said(r.ShowErrorBox) + Said(r.ShowInputBox) + " error " + Said(r.ErrorIcon) + " " + Said(r.ErrorTitle) +
           " " + Said(r.ErrorMessage) + " input " + Said(r.InputTitle) + " " + Said(r.InputMessage) + " mode " +
           Said(r.ImeMode);
}
inline std::string Said(const TRuleLook &r) {
    std::string text;
    for (const TRangeKey &range : r.Ranges)
        text += Said(range) + " ";
    return text + "kind " + Said(r.Kind);
}
inline std::string Said(const TTableLook &t) {
    return Said(t.Name) + " " + Said(t.Range);
}
inline std::string Said(const TNameLook &n) {
    return Said(n.Name) + " of sheet " + Said(n.Scope) + " flags " + Said(n.Flags) + " " + Said(n.Formula) + " block " +
           Said(n.BlockSheet) + "!" + Said(n.Block);
}

// The first entry of two ordered lists or maps that differs: "what: was X, came back Y".
template <typename List, typename Describe>
std::string FirstDifference(const std::string &what, const List &before, const List &after, Describe describe) {
    auto a = before.begin(), b = after.begin();
    for (; a != before.end() && b != after.end(); ++a, ++b)
        if (!(*a == *b))
            return what + ": " + describe(*a) + " came back as " + describe(*b);
    if (a != before.end())
        return what + ": " + describe(*a) + " did not come back";
    if (b != after.end())
        return what + ": " + describe(*b) + " came back from nothing";
    return {};
}

template <typename T> std::string ChangedScalar(const std::string &what, const T &before, const T &after) {
    return before == after ? std::string() : what + ": " + Said(before) + " came back as " + Said(after);
}

} // namespace sheet::fuzz
