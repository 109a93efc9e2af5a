// A workbook opened as a user's open would (any format), saved as .xls and as .xlsx and each
// save opened again: every stored value of every sheet comes back the same, and so does what a
// user sees beside the values (sheets, cell formats, merges, columns, rows, links, notes,
// validations, frozen panes, pictures and charts, conditional formats, tables and names). A save
// the target format cannot hold may be refused with an exception of the file layers; a damaged
// input is refused at open.
#include "fuzz/FuzzInput.h"
#include "fuzz/WorkbookLook.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Exceptions.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace sheet;
using namespace sheet::fuzz;

namespace {

using TSheetValues = std::map<std::pair<int, int>, TCellValue>;

std::vector<TSheetValues> StoredValues(TXlsFile &book) {
    std::vector<TSheetValues> sheets;
    for (int sheet = 1; sheet <= book.SheetCount(); ++sheet) {
        TSheetValues &values = sheets.emplace_back();
        for (int row = 1; row <= book.RowCountOnSheet(sheet); ++row)
            for (int position = 1; position <= book.CellCountInRowOnSheet(sheet, row); ++position) {
                int format = 0;
                TCellValue value = book.ReadCellByPosition(sheet, row, position, format);
                if (value.Kind != cvEmpty)
                    values[{row, book.ColFromPositionInRowOnSheet(sheet, row, position)}] = std::move(value);
            }
    }
    return sheets;
}

// A formula with no text (a damaged record's empty token list, or an error constant of no known
// code) holds only its value, which is all an .xlsx cell can keep of it. Other formulas compare by
// their text with the names in capitals, as a reader spells them: a function of a number no table
// knows goes into an .xlsx under its placeholder name and comes back as a name.
TCellValue Comparable(const TCellValue &value) {
    if (value.Kind != cvFormula)
        return value;
    if (value.RichText.Text.empty() || value.RichText.Text == u"=")
        return value.Resolved();
    TCellValue spelled = value;
    bool quoted = false;
    for (char16_t &c : spelled.RichText.Text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
    }
    return spelled;
}

// Values as a user reads them: a text's runs point at the file's own font table, which a save
// numbers anew, so texts compare by their characters.
bool SameValue(const TCellValue &x, const TCellValue &y) {
    const TCellValue a = Comparable(x), b = Comparable(y);
    if (a.Kind == cvString && b.Kind == cvString)
        return a.RichText.Text == b.RichText.Text;
    return a == b;
}

bool SameValues(const std::vector<TSheetValues> &a, const std::vector<TSheetValues> &b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TSheetValues &x, const TSheetValues &y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto &p, const auto &q) {
            return p.first == q.first && SameValue(p.second, q.second);
        });
    });
}

constexpr int XlsColumns = 256;

bool Ordered(const TRangeKey &r) {
    return std::get<0>(r) <= std::get<2>(r) && std::get<1>(r) <= std::get<3>(r);
}

TRangeKey FirstCellOf(const TRangeKey &r) {
    return {std::get<0>(r), std::get<1>(r), std::get<0>(r), std::get<1>(r)};
}

// The cells of the ranges of a validation or conditional format as an .xls gives them back: its
// writer moves a last row or column past the binary grid onto the grid's last (a range starting
// past it is refused); its reader runs a range that ends there, and starts before, on to the
// sheet's end.
std::vector<TRangeKey> RangesAnXlsHolds(std::vector<TRangeKey> ranges) {
    auto held = [](int &first, int &last, int gridEnd, int sheetEnd) {
        first = std::min(first, gridEnd);
        last = std::min(last, gridEnd);
        if (last == gridEnd && first < gridEnd)
            last = sheetEnd;
    };
    for (auto &[top, left, bottom, right] : ranges) {
        held(top, bottom, 65536, MaxRowCount);
        held(left, right, XlsColumns, MaxColCount);
    }
    return CoverOf(ranges);
}

// A validation as a save gives it back. Both formats hold the titles to 32 characters, the input
// text to 255 and the error text to 225; an .xls holds six bits of the input mode.
TValidationLook ValidationAsSaved(TValidationLook rule, bool xls) {
    TDataValidationInfo &r = rule.Rule;
    r.InputTitle.resize(std::min<std::size_t>(r.InputTitle.size(), 32));
    r.ErrorTitle.resize(std::min<std::size_t>(r.ErrorTitle.size(), 32));
    r.InputMessage.resize(std::min<std::size_t>(r.InputMessage.size(), 255));
    r.ErrorMessage.resize(std::min<std::size_t>(r.ErrorMessage.size(), 225));
    if (!xls)
        return rule;
    r.ImeMode &= 0x3F;
    rule.Ranges = RangesAnXlsHolds(rule.Ranges);
    return rule;
}

bool ReadFromPackage(const TBookLook &book) {
    return book.Opened == ffXlsx || book.Opened == ffXlsm;
}

// What a sheet's drawing, conditional formats and tables become through the save: a chart keeps
// to the kind of file it came from (an .xls save leaves out a package's charts, and a package
// holds the charts of an .xls its writer can convert), and so do tables (a package's tables are
// not written into an .xls).
std::string DrawingRulesAndTablesDifference(const std::string &sheet, const TBookLook &before, const TSheetLook &a,
                                            const TSheetLook &b, bool xls) {
    std::string d = FirstDifference(sheet + "picture", a.Pictures, b.Pictures, [](const auto &p) { return Said(p); });
    const bool sameKind = xls != ReadFromPackage(before);
    if (d.empty() && sameKind)
        d = ChangedScalar(sheet + "chart count", a.Charts, b.Charts);
    std::vector<TRuleLook> rules;
    for (TRuleLook rule : a.Rules) {
        if (xls)
            rule.Ranges = RangesAnXlsHolds(rule.Ranges);
        rules.push_back(std::move(rule));
    }
    std::sort(rules.begin(), rules.end());
    if (d.empty())
        d = FirstDifference(sheet + "conditional-format rule", rules, b.Rules, [](const auto &r) { return Said(r); });
    if (d.empty() && sameKind) {
        d = FirstDifference(sheet + "table", a.Tables, b.Tables, [](const auto &t) { return Said(t); });
        if (d.empty())
            d = ChangedScalar(sheet + "table count", a.TableCount, b.TableCount);
    } else if (d.empty() && xls) {
        d = ChangedScalar(sheet + "table count", 0, b.TableCount);
    }
    return d;
}

bool IsFilterName(const TNameLook &name) {
    return name.Name == std::u16string(1, u'\x0D');
}

bool OnAFilteredSheet(const TBookLook &book, const TNameLook &name) {
    return name.Scope >= 1 && name.Scope <= static_cast<int>(book.Sheets.size()) &&
           book.Sheets[name.Scope - 1].AutoFilter;
}

// The names as an .xlsx gives them back. Its writer leaves out macro functions, names of no
// formula and a filter's name on a sheet of no filter; a reader adds a macro function for each
// function a formula calls that no table knows, and a name of no formula for each name a formula
// uses that none defines. A name spelled as a built-in name's file text
// comes back as that built-in name; the writer leaves it out where the built-in name of its scope
// is written, as the file would hold one name twice. An .xlsx keeps only the option bits it has
// attributes for; the built-in bit comes back from the name.
std::vector<TNameLook> NamesAnXlsxKeeps(const TBookLook &book, bool saved) {
    std::set<std::pair<std::u16string, int>> builtIns;
    for (const TNameLook &name : book.Names)
        if ((name.Flags & TXlsNamedRange::BuiltInFlag) && !name.Formula.empty())
            builtIns.insert({name.Name, name.Scope});
    std::vector<TNameLook> kept;
    for (TNameLook name : book.Names) {
        if ((name.Flags & 0x0A) == 0x0A || name.Formula.empty())
            continue;
        if (saved && IsFilterName(name) && !OnAFilteredSheet(book, name))
            continue;
        bool spelled = false;
        name.Name = BuiltInNameCode(name.Name, spelled);
        if (saved && spelled && !(name.Flags & TXlsNamedRange::BuiltInFlag) && builtIns.count({name.Name, name.Scope}))
            continue;
        const bool builtIn = name.Name.size() == 1 && name.Name[0] <= 13;
        name.Flags = (name.Flags & 0x6FCF) | (builtIn ? TXlsNamedRange::BuiltInFlag : 0);
        kept.push_back(std::move(name));
    }
    std::sort(kept.begin(), kept.end());
    return kept;
}

// Names an .xlsx reader finds by their text compare by text and scope only: one that a damaged
// .xls lists twice in one scope, and a filter's name on a sheet of a filter, which the reader sets
// from the sheet's filter.
void LeaveOutFormulasFoundByText(const TBookLook &book, std::vector<TNameLook> &before, std::vector<TNameLook> &after) {
    std::map<std::pair<std::u16string, int>, int> count;
    for (const TNameLook &name : before)
        ++count[{name.Name, name.Scope}];
    auto byText = [&](const TNameLook &name) {
        return count[{name.Name, name.Scope}] > 1 || (IsFilterName(name) && OnAFilteredSheet(book, name));
    };
    for (std::vector<TNameLook> *names : {&before, &after}) {
        for (TNameLook &name : *names)
            if (byText(name)) {
                name.Formula.clear();
                name.Block = {};
                name.BlockSheet = 0;
            }
        std::sort(names->begin(), names->end());
    }
}

// A text as a package's XML gives it back: a surrogate without its partner has no UTF-8 form and
// is written as U+FFFD.
std::u16string AsXmlSpellsIt(std::u16string text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool high = text[i] >= 0xD800 && text[i] <= 0xDBFF, low = text[i] >= 0xDC00 && text[i] <= 0xDFFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (high || low)
            text[i] = u'\uFFFD';
    }
    return text;
}

// What the save to that format changed of what a user sees, said in words; empty when nothing.
std::string LookDifference(const TBookLook &before, const TBookLook &after, int format) {
    const bool xls = format == ffXls;
    for (std::size_t i = 0; i < before.Sheets.size() && i < after.Sheets.size(); ++i) {
        const TSheetLook &a = before.Sheets[i], &b = after.Sheets[i];
        const std::string sheet = "sheet " + std::to_string(i + 1) + " ";
        std::string d = ChangedScalar(sheet + "name", xls ? a.Name : AsXmlSpellsIt(a.Name), b.Name);
        if (d.empty())
            d = ChangedScalar(sheet + "visibility", a.Visibility, b.Visibility);
        if (d.empty())
            d = ChangedScalar(sheet + "kind", a.Kind, b.Kind);
        if (d.empty())
            d = FirstDifference(sheet + "cell", a.Cells, b.Cells,
                                [](const auto &p) { return Said(p.first) + " " + Said(p.second); });
        // A range whose last cell lies before its first (from a damaged binary record) is written
        // into an .xlsx as its first cell, and the .xlsx reader takes no merge of a single cell.
        std::vector<TRangeKey> merged;
        for (const TRangeKey &r : a.Merged)
            if (xls || (Ordered(r) && r != FirstCellOf(r)))
                merged.push_back(r);
        if (d.empty())
            d = FirstDifference(sheet + "merged range", merged, b.Merged, [](const auto &r) { return Said(r); });
        // An .xls holds the columns up to IV: its writer stops there, and its reader runs a range
        // that reaches IV on to the last column. Its column record holds a width in 16 bits; an
        // .xlsx holds widths up to 255 characters. A dialog sheet's binary form keeps only the
        // default width.
        const std::size_t columns = xls ? (a.Kind == skDialog ? 0 : XlsColumns) : a.Columns.size();
        // A default width past 16 bits comes from a damaged record of more characters than the 255
        // either format holds for it: a column of that width comes back of the save's default.
        const bool damagedDefault = a.DefaultWidth > 65535;
        for (std::size_t col = 0; d.empty() && col < columns && col < b.Columns.size(); ++col) {
            TColumnLook kept = a.Columns[col];
            if (damagedDefault && kept.Width == a.DefaultWidth)
                kept.Width = b.DefaultWidth;
            else
                kept.Width = xls ? std::clamp(kept.Width, 0, 65535) : std::min(kept.Width, 255 * 256);
            if (kept != b.Columns[col])
                d = sheet + "column " + std::to_string(col + 1) + ": " + Said(kept) + " came back as " +
                    Said(b.Columns[col]);
        }
        if (d.empty())
            d = FirstDifference(sheet + "row", a.Rows, b.Rows,
                                [](const auto &p) { return Said(p.first) + " " + Said(p.second); });
        std::vector<TLinkLook> links;
        for (TLinkLook link : a.Links) {
            if (!xls && !Ordered(link.Range))
                link.Range = FirstCellOf(link.Range);
            links.push_back(link);
        }
        std::sort(links.begin(), links.end());
        if (d.empty())
            d = FirstDifference(sheet + "hyperlink", links, b.Links, [](const auto &l) { return Said(l); });
        if (d.empty())
            d = FirstDifference(sheet + "note", a.Notes, b.Notes,
                                [](const auto &p) { return Said(p.first) + " " + Said(p.second); });
        std::vector<TValidationLook> validations;
        for (const TValidationLook &rule : a.Validations)
            validations.push_back(ValidationAsSaved(rule, xls));
        std::sort(validations.begin(), validations.end());
        if (d.empty())
            d = FirstDifference(sheet + "validation", validations, b.Validations,
                                [](const auto &v) { return Said(v); });
        if (d.empty())
            d = ChangedScalar(sheet + "frozen panes", a.Frozen, b.Frozen);
        if (d.empty())
            d = DrawingRulesAndTablesDifference(sheet, before, a, b, xls);
        if (!d.empty())
            return d;
    }
    if (xls)
        return FirstDifference("defined name", before.Names, after.Names, [](const auto &n) { return Said(n); });
    std::vector<TNameLook> saved = NamesAnXlsxKeeps(before, true), read = NamesAnXlsxKeeps(after, false);
    LeaveOutFormulasFoundByText(before, saved, read);
    return FirstDifference("defined name", saved, read, [](const auto &n) { return Said(n); });
}

// A workbook whose look the workbook object cannot read (look is none) must not be saved either.
void SaveAndReopen(TXlsFile &book, const std::vector<TSheetValues> &values, const TBookLook *look, int format) {
    TMemoryStream saved;
    try {
        book.WriteWorkbookStream(saved, format);
    } catch (const Exception &) {
        return;
    }
    if (!look)
        FuzzFail("a save succeeded of a workbook whose sheets, formats or names do not read");
    saved.Seek(0, 0);
    TXlsFile again;
    again.ReadWorkbookStream(saved);
    FUZZ_CHECK(again.SheetCount() == book.SheetCount());
    FUZZ_CHECK(SameValues(StoredValues(again), values));
    const TBookLook after = BookLookOf(again, look, format == ffXls ? XlsColumns : MaxColCount);
    std::string difference = LookDifference(*look, after, format);
    // A cell only the save holds is read again on the workbook, as what it shows there.
    if (!difference.empty())
        difference = LookDifference(BookLookOf(book, &after), after, format);
    if (!difference.empty())
        FuzzFail(((format == ffXls ? "the .xls save changed " : "the .xlsx save changed ") + difference).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TXlsFile book;
    try {
        TMemoryStream input(TBytes(data, data + size));
        book.ReadWorkbookStream(input);
    } catch (const Exception &) {
        return 0;
    }
    const std::vector<TSheetValues> values = StoredValues(book);
    // A damaged .xls may hold more sheets than it lists; the workbook object then reads no name for
    // the last ones, and both saves refuse it.
    std::optional<TBookLook> look;
    try {
        look = BookLookOf(book, nullptr);
    } catch (const Exception &) {
    }
    SaveAndReopen(book, values, look ? &*look : nullptr, ffXls);
    SaveAndReopen(book, values, look ? &*look : nullptr, ffXlsx);
    return 0;
}
