// A1 and R1C1 texts of cells and ranges, sheet-name quoting and range texts over a workbook.
#include "sheet/model/values/CellAddress.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

bool IsAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
bool IsAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

// Changes ASCII letters alone and keeps the length, so a position found in the result is also
// valid in the source text.
std::u16string AsciiUpper(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t &c : out)
        c = AsciiUpper(c);
    return out;
}

// Narrows a 64-bit result to int and throws EIntOverflow when it does not fit. Callers must widen
// an operand before they calculate; otherwise the overflow has already happened when the value
// arrives here.
int Checked(std::int64_t v) {
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw EIntOverflow();
    return static_cast<int>(v);
}

// Empty text counts as blank, and so does any mix of spaces and control characters.
bool IsBlank(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= u' '; });
}

// Relative references wrap around the sheet.
int Fold(std::int64_t v, int limit) {
    // Maps any number into 1..limit: 0 becomes limit and limit + 1 becomes 1. The extra "+ limit"
    // is needed because % keeps the sign of a negative left operand in C++.
    return static_cast<int>(((v - 1) % limit + limit) % limit + 1);
}

std::u16string_view Symbol(int index) {
    return GetFormulaSymbolText(index);
}

} // namespace

TCellAddress::TCellAddress(int row, int col, bool rowAbsolute, bool colAbsolute)
    : TCellAddress(u"", row, col, rowAbsolute, colAbsolute) {}

TCellAddress::TCellAddress(std::u16string sheet, int row, int col, bool rowAbsolute, bool colAbsolute)
    : Sheet(std::move(sheet)), RowAbsolute(rowAbsolute), ColAbsolute(colAbsolute), FIsSet(true) {
    // The setters do the range checks, so a constructor call with a bad row or column raises
    // instead of leaving a half-valid address.
    SetRow(row);
    SetCol(col);
}

TCellAddress TCellAddress::CreateFromText(std::u16string_view text) {
    TCellAddress a;
    if (!a.TryParse(text))
        RaiseCoreError(26, {text});
    return a;
}

// Zero is accepted, which TopLeftOfRanges needs for zero-based results. The check comes before the
// assignment, so a refused value leaves the old row in place.
void TCellAddress::SetRow(int n) {
    if (n < 0 || n > MaxRowCount)
        RaiseCoreError(3, {n});
    Row = n;
}

void TCellAddress::SetCol(int n) {
    if (n < 0 || n > MaxColCount)
        RaiseCoreError(4, {n});
    Col = n;
}

std::u16string TCellAddress::SheetPrefix() const {
    if (Sheet.empty())
        return u"";
    return QuoteSheetName(Sheet) + std::u16string(Symbol(ftkExternalRef));
}

// The column comes before the row, and each has its own absolute mark. Row 5, column 3 with
// RowAbsolute set gives "C", the mark, then "5".
std::u16string TCellAddress::ToString() const {
    std::u16string out = SheetPrefix();
    if (ColAbsolute)
        out += Symbol(ftkAbsoluteRef);
    out += ColumnLetters(Col);
    if (RowAbsolute)
        out += Symbol(ftkAbsoluteRef);
    out += IntToString(Row);
    return out;
}

// The base cell is zero-based here, while TryParse takes a one-based current cell. Row 5 seen from
// baseRow 1 gives the offset 5 - 2 = 3 in brackets; from baseRow 4 the offset is 0 and the bare
// row letter is written. The subtraction is done in 64 bits so that extreme values cannot
// overflow.
std::u16string TCellAddress::ToR1C1Text(int baseRow, int baseCol) const {
    auto part = [](int value, bool absolute, int base) -> std::u16string {
        if (absolute)
            return IntToString(value);
        std::int64_t offset = static_cast<std::int64_t>(value) - (static_cast<std::int64_t>(base) + 1);
        if (offset == 0)
            return u"";
        return std::u16string(Symbol(ftkR1C1Open)) + IntToString(offset) + std::u16string(Symbol(ftkR1C1Close));
    };
    return SheetPrefix() + std::u16string(Symbol(ftkR1C1Row)) + part(Row, RowAbsolute, baseRow) +
           std::u16string(Symbol(ftkR1C1Col)) + part(Col, ColAbsolute, baseCol);
}

// Strict A1 reading. The current cell and the three flags matter in R1C1 mode, so fixed values are
// passed and the flags are dropped.
bool TCellAddress::TryParse(std::u16string_view text) {
    bool restEmpty, rowMissing, colMissing;
    return TryParse(text, 0, false, 1, 1, restEmpty, rowMissing, colMissing);
}

// Mode 1 reads R1C1 text; other modes read A1 text. Sheet and FIsSet are written before the cell
// part is checked, and A1 mode may also have stored the column, so after a false result the
// address must not be used.
bool TCellAddress::TryParse(std::u16string_view text, int mode, bool allowTrailing, int curCol, int curRow,
                            bool &restEmpty, bool &rowMissing, bool &colMissing) {
    restEmpty = true;
    rowMissing = colMissing = false;
    std::u16string cellText;
    SplitSheet(text, Sheet, cellText);
    FIsSet = true;
    std::size_t pos = 0;
    if (mode != 1) {
        ColAbsolute = !cellText.empty() && cellText[0] == u'$';
        if (ColAbsolute)
            ++pos;
        int col;
        if (!ParseColumnLetters(cellText, pos, col))
            return false;
        Col = col;
        RowAbsolute = pos < cellText.size() && cellText[pos] == u'$';
        if (RowAbsolute)
            ++pos;
        int row;
        // ParseRowNumber insists on digits up to the end, so A1 text with anything after the row
        // fails whatever allowTrailing says.
        if (!ParseRowNumber(cellText, pos, row))
            return false;
        Row = row;
        return true;
    }
    int row, col;
    bool rowAbs, colAbs;
    // Both calls share pos: the column part is looked for where the row part stopped. A part that
    // is absent still returns true and is reported through its missing flag.
    if (!ParseR1C1Part(cellText, pos, u'R', curRow, MaxRowCount, row, rowAbs, rowMissing))
        return false;
    if (!ParseR1C1Part(cellText, pos, u'C', curCol, MaxColCount, col, colAbs, colMissing))
        return false;
    if (rowMissing && colMissing)
        return false;
    // -1 marks a part that was not written, as in "R5". It is stored directly because SetRow and
    // SetCol would refuse a negative number.
    Row = rowMissing ? -1 : row;
    Col = colMissing ? -1 : col;
    RowAbsolute = rowAbs;
    ColAbsolute = colAbs;
    restEmpty = IsBlank(std::u16string_view(cellText).substr(pos));
    return restEmpty || allowTrailing;
}

int TCellAddress::GetHashCode() const {
    return HashArguments({Row, Col, RowAbsolute, ColAbsolute, Sheet});
}

// Columns count from 1 and the letters have no zero digit, hence the n - 1 before each division.
// For 28, 27 % 26 = 1 gives "B", then 27 / 26 = 1 gives "A", and reversing yields "AB".
std::u16string ColumnLetters(int col) {
    if (col <= 26)
        return std::u16string(1, static_cast<char16_t>(col + 64));
    std::u16string out;
    int n = col;
    while (n > 0) {
        out += static_cast<char16_t>((n - 1) % 26 + 65);
        n = (n - 1) / 26;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// A quote inside the name is doubled so that the reader can tell it from the closing one: Bob's
// becomes 'Bob''s'.
std::u16string QuoteSheetName(std::u16string_view name) {
    if (!NeedsQuotes(name))
        return std::u16string(name);
    std::u16string out = u"'";
    for (char16_t c : name) {
        out += c;
        if (c == u'\'')
            out += c;
    }
    return out + u"'";
}

// Works in two stages. The scan rejects characters that cannot stand in a bare name, and the
// checks after it catch names made of allowed characters that would be read as a cell reference or
// a logical value. Letters outside ASCII also lead to quotes.
bool NeedsQuotes(std::u16string_view name) {
    bool inBracket = false, closedBracket = false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        if (IsAsciiLetter(c) || c == u'_' || c == u'\\')
            continue;
        // Digits, "?" and "." are fine inside a name but not at its start, so "Q1.x" passes this
        // scan and "1Q" does not.
        if (i > 0 && (IsAsciiDigit(c) || c == u'?' || c == u'.'))
            continue;
        // One bracketed prefix is allowed, as in "[1]Data". It must begin the name, and what
        // follows the closing bracket has to start like a name: "[1]2x" needs quotes.
        if (c == u'[' && i == 0) {
            inBracket = true;
            continue;
        }
        if (c == u']' && inBracket && !closedBracket) {
            closedBracket = true;
            if (i + 1 < name.size() && !(IsAsciiLetter(name[i + 1]) || name[i + 1] == u'_' || name[i + 1] == u'\\'))
                return true;
            continue;
        }
        return true;
    }
    if (inBracket && !closedBracket)
        return true;
    // A name such as "AB12" would be taken for a cell.
    TCellAddress probe;
    if (probe.TryParse(name))
        return true;
    bool restEmpty, rowMissing, colMissing;
    TCellAddress r1c1;
    // The current cell is given as -1 so that a bare letter can be told from a real number. "RC"
    // gives -1 for both parts with nothing left over and needs quotes. "R12abc" gives row 12 and
    // needs them too, while "Room" gives -1 with text left over and passes.
    if (r1c1.TryParse(name, 1, true, -1, -1, restEmpty, rowMissing, colMissing)) {
        if (restEmpty && r1c1.Row == -1 && r1c1.Col == -1)
            return true;
        int v = rowMissing ? r1c1.Col : r1c1.Row;
        if (v >= 1 && v <= MaxRowCount)
            return true;
    }
    if (name == u"R" || name == u"r" || name == u"C" || name == u"c")
        return true;
    std::u16string lower = StrToLowerInvariant(name);
    return lower == u"true" || lower == u"false";
}

// Cuts at the first sheet separator. Without one, the whole text is the cell part and the sheet is
// emptied. The cell part comes back in ASCII upper case.
void SplitSheet(std::u16string_view text, std::u16string &sheet, std::u16string &cellText) {
    std::u16string upper = AsciiUpper(text);
    std::size_t bang = upper.find(Symbol(ftkExternalRef));
    if (bang == std::u16string::npos) {
        sheet.clear();
        cellText = upper;
        return;
    }
    sheet = upper.substr(0, bang);
    cellText = upper.substr(bang + 1);
    if (sheet.size() > 2) {
        std::u16string name;
        int end;
        // If the quote is never closed, the name stays as it was written.
        if (UnquoteSheetName(sheet, name, end))
            sheet = name;
    }
}

// Besides the name it reports endPos, the index just after it, where the caller expects the sheet
// separator. For 'My Sheet'!A1 the closing quote is at 9 and endPos is 10. Unquoted text is cut at
// its last separator, or taken whole when there is none or it stands first.
bool UnquoteSheetName(std::u16string_view text, std::u16string &name, int &endPos) {
    if (text.empty())
        return false;
    const char16_t quote = Symbol(ftkQuote)[0];
    if (text[0] != quote) {
        std::size_t bang = text.rfind(Symbol(ftkExternalRef));
        std::size_t end = bang == std::u16string_view::npos || bang == 0 ? text.size() : bang;
        name = std::u16string(text.substr(0, end));
        endPos = static_cast<int>(end);
        return true;
    }
    if (text.size() == 1)
        return false;
    name.clear();
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == quote) {
            // A doubled quote stands for one quote in the name: 'It''s' gives It's.
            if (i + 1 < text.size() - 1 && text[i + 1] == quote) {
                name += quote;
                ++i;
                continue;
            }
            endPos = static_cast<int>(i + 1);
            return true;
        }
        name += text[i];
    }
    return false; // never closed
}

// More lenient than UnquoteSheetName: text without an opening quote comes back unchanged, a
// missing closing quote is accepted, and whatever follows the closing quote is appended, so 'ab'cd
// gives abcd.
std::u16string UnquoteText(std::u16string_view text, char16_t q) {
    if (text.empty() || text[0] != q)
        return std::u16string(text);
    std::u16string out;
    std::size_t i = 1;
    for (; i < text.size(); ++i) {
        if (text[i] == q) {
            if (i + 1 < text.size() && text[i + 1] == q) {
                out += q;
                ++i;
                continue;
            }
            ++i;
            break;
        }
        out += text[i];
    }
    out.append(text.substr(std::min(i, text.size())));
    return out;
}

// Splits folder\[Book.xlsx]Sheet1 into Book.xlsx and Sheet1. The last closing bracket is used, and
// it needs text on both sides; otherwise fileName is empty and the whole unquoted text goes to
// rest.
void SplitExternalReference(std::u16string_view text, std::u16string &fileName, std::u16string &rest) {
    std::u16string unquoted = UnquoteText(text, Symbol(ftkQuote)[0]);
    std::size_t close = unquoted.rfind(Symbol(ftkCloseBracket));
    if (close != std::u16string::npos && close > 0 && close + 1 < unquoted.size()) {
        fileName = unquoted.substr(0, close);
        std::size_t open = fileName.find(Symbol(ftkOpenBracket));
        if (open != std::u16string::npos)
            fileName.erase(0, open + 1); // a folder before "[" is dropped
        rest = unquoted.substr(close + 1);
    } else {
        fileName.clear();
        rest = unquoted;
    }
}

// Reads letters from pos and stops at the first other character, leaving pos there for the caller
// to judge. "AB" gives 1 * 26 + 2 = 28. The limit on letters keeps the sum small, and text without
// letters fails because col stays 0.
bool ParseColumnLetters(std::u16string_view text, std::size_t &pos, int &col) {
    col = 0;
    int letters = 0;
    while (pos < text.size() && IsAsciiLetter(text[pos])) {
        if (letters >= MaxColumnLetters)
            return false;
        col = col * 26 + (AsciiUpper(text[pos]) - 64);
        ++letters;
        ++pos;
    }
    return col >= 1 && col <= MaxColCount;
}

bool ParseRowNumber(std::u16string_view text, std::size_t &pos, int &row) {
    std::int64_t value = 0;
    if (pos >= text.size())
        return false;
    for (; pos < text.size(); ++pos) {
        if (!IsAsciiDigit(text[pos]))
            return false;
        value = value * 10 + (text[pos] - u'0');
        // Checked after each digit, so a very long number ends the loop before the value can
        // overflow.
        if (value > MaxRowCount)
            return false;
    }
    row = static_cast<int>(value);
    return row >= 1;
}

// Reads one half of an R1C1 reference. The result is false just for an unclosed bracket, and pos
// is then put back; an absent letter gives true with missing set. Text that reaches the formula
// length limit raises error 10 instead.
bool ParseR1C1Part(std::u16string_view text, std::size_t &pos, char16_t letter, int cur, int limit, int &value,
                   bool &absolute, bool &missing) {
    auto advance = [&](std::size_t &p) {
        ++p;
        if (p >= static_cast<std::size_t>(MaxFormulaLength))
            RaiseCoreError(10, {text});
    };
    const std::size_t start = pos;
    missing = false;
    absolute = true;
    value = -1;
    if (pos >= text.size() || AsciiUpper(text[pos]) != letter) {
        missing = true; // a missing part counts as absolute
        return true;
    }
    std::size_t p = pos;
    advance(p);
    bool relative = false, negative = false;
    if (p < text.size() && text[p] == Symbol(ftkR1C1Open)[0]) {
        relative = true;
        advance(p);
        if (p < text.size() && text[p] == Symbol(ftkMinus)[0]) {
            negative = true;
            advance(p);
        }
    }
    std::int64_t number = 0;
    bool digits = false;
    // Reading stops once the number exceeds MaxRowCount, which keeps it far from overflow; digits
    // beyond that point stay unread.
    while (p < text.size() && IsAsciiDigit(text[p]) && number <= MaxRowCount) {
        number = number * 10 + (text[p] - u'0');
        digits = true;
        advance(p);
    }
    if (relative) {
        if (p >= text.size() || text[p] != Symbol(ftkR1C1Close)[0]) {
            pos = start;
            return false;
        }
        advance(p);
    }
    if (!digits) {
        value = cur; // the referring cell's own row or column
        absolute = false;
    } else if (relative) {
        // Offsets wrap: C[-1] read from column 1 gives Fold(0), the last column.
        value = Fold(static_cast<std::int64_t>(cur) + (negative ? -number : number), limit);
        absolute = false;
    } else {
        value = static_cast<int>(std::min<std::int64_t>(number, std::numeric_limits<int>::max()));
    }
    pos = p;
    return true;
}

namespace {

bool IsColumnText(std::u16string_view s, int &col) {
    std::size_t pos = !s.empty() && s[0] == u'$' ? 1 : 0;
    // The position check makes "A1" fail, since letters must fill the whole text. IsRowText needs
    // no such check because ParseRowNumber already reads to the end.
    return ParseColumnLetters(s, pos, col) && pos == s.size();
}

bool IsRowText(std::u16string_view s, int &row) {
    std::size_t pos = !s.empty() && s[0] == u'$' ? 1 : 0;
    return ParseRowNumber(s, pos, row);
}

// ParseRangeText reads the first piece without a check, so the split must return at least one
// piece, even for empty text.
std::vector<std::u16string> SplitAtColon(std::u16string_view text) {
    return StrSplit(text, Symbol(ftkRangeSep));
}

} // namespace

// Takes off a sheet prefix if there is one, then tries whole columns and whole rows, and finally
// one or two cells. The result is reset first and filled along the way, so its content means
// nothing after a false return.
bool ParseRangeText(TCoreExcelFile *workbook, std::u16string_view text, int defaultSheet, int curCol, int curRow,
                    bool r1c1, TRangeTextResult &result) {
    result = TRangeTextResult();
    result.Workbook = workbook;
    result.FirstSheet = result.LastSheet = defaultSheet;
    std::u16string_view cellPart = text;
    if (text.find(Symbol(ftkExternalRef)) != std::u16string_view::npos) {
        // Sheet names can be resolved only through a workbook, so text with a sheet fails when
        // none is given.
        if (!workbook)
            return false;
        std::u16string sheetText, fileName, sheets;
        int end = 0;
        if (!UnquoteSheetName(text, sheetText, end))
            return false;
        SplitExternalReference(sheetText, fileName, sheets);
        std::vector<std::u16string> names = SplitAtColon(sheets);
        if (names.size() > 2)
            return false;
        if (!fileName.empty()) {
            result.Workbook = workbook->GetLinkedWorkbook(fileName);
            if (!result.Workbook)
                return false;
        }
        // Sheet indexes start at 1 here, and anything lower counts as not found. A single name
        // serves as both first and last sheet.
        result.FirstSheet = result.Workbook->GetSheetIndex(names[0], false);
        result.LastSheet = names.size() == 2 ? result.Workbook->GetSheetIndex(names[1], false) : result.FirstSheet;
        if (result.FirstSheet <= 0 || result.LastSheet <= 0)
            return false;
        // The separator must follow the name directly, and at least one character must come after
        // it.
        if (end >= static_cast<int>(text.size()) || text[end] != Symbol(ftkExternalRef)[0] ||
            end + 1 >= static_cast<int>(text.size()))
            return false;
        cellPart = text.substr(end + 1);
    }
    std::vector<std::u16string> parts = SplitAtColon(cellPart);
    if (parts.size() > 2)
        return false;
    // "C:A" gives columns 1 to 3 over all rows, and "4:2" gives rows 2 to 4 over all columns; the
    // ends are sorted. In R1C1 mode a leading C is a column mark, so this step is skipped.
    if (parts.size() == 2 && !r1c1) {
        int a, b;
        if (IsColumnText(parts[0], a) && IsColumnText(parts[1], b)) {
            result.Left = std::min(a, b);
            result.Right = std::max(a, b);
            result.Top = 1;
            result.Bottom = MaxRowCount;
            return true;
        }
        if (IsRowText(parts[0], a) && IsRowText(parts[1], b)) {
            result.Top = std::min(a, b);
            result.Bottom = std::max(a, b);
            result.Left = 1;
            result.Right = MaxColCount;
            return true;
        }
    }
    TCellAddress first, second;
    // The second pair of flags starts as true so that a single part can span the sheet: "R5" alone
    // leaves both column flags set and becomes the whole of row 5.
    bool restEmpty, rowMissing1, colMissing1, rowMissing2 = true, colMissing2 = true;
    int mode = r1c1 ? 1 : 0;
    if (!first.TryParse(parts[0], mode, false, curCol, curRow, restEmpty, rowMissing1, colMissing1) ||
        !first.Sheet.empty())
        return false;
    second = first;
    if (parts.size() == 2 &&
        (!second.TryParse(parts[1], mode, false, curCol, curRow, restEmpty, rowMissing2, colMissing2) ||
         !second.Sheet.empty()))
        return false;
    // Cell corners keep the order in which they were written; Ordered() sorts them when a caller
    // needs that.
    result.Top = first.Row;
    result.Left = first.Col;
    result.Bottom = second.Row;
    result.Right = second.Col;
    if (r1c1) {
        if (colMissing1 && colMissing2) {
            result.Left = 1;
            result.Right = MaxColCount;
        }
        if (rowMissing1 && rowMissing2) {
            result.Top = 1;
            result.Bottom = MaxRowCount;
        }
    }
    return true;
}

TRangeTextResult ParseRangeTextOrRaise(TCoreExcelFile *workbook, std::u16string_view text, int defaultSheet, int curCol,
                                       int curRow, bool r1c1) {
    TRangeTextResult result;
    if (!ParseRangeText(workbook, text, defaultSheet, curCol, curRow, r1c1, result))
        RaiseCoreError(26, {text});
    return result;
}

// Without a workbook, text with a sheet prefix ends in error 26. The default sheet of -1 has no
// effect because just the four corners are copied.
TXlsCellRange TXlsCellRange::CreateFromText(std::u16string_view text) {
    if (text.empty())
        RaiseCoreError(28, {u""});
    std::u16string trimmed = StrTrim(text);
    TRangeTextResult r = ParseRangeTextOrRaise(nullptr, trimmed, -1, 1, 1, false);
    return Create(r.Top, r.Left, r.Bottom, r.Right);
}

// Both ends belong to the range, so rows 2 to 4 count 3. The 64-bit subtraction lets Checked see
// an overflow.
int TXlsCellRange::RowCount() const {
    return Checked(static_cast<std::int64_t>(Bottom) - Top + 1);
}
int TXlsCellRange::ColCount() const {
    return Checked(static_cast<std::int64_t>(Right) - Left + 1);
}

// Keeps the size: rows 2 to 4 moved to row 10 end at 10 + 4 - 2 = 12.
TXlsCellRange TXlsCellRange::OffsetTo(int newTop, int newLeft) const {
    return {HasValue, newTop, newLeft, Checked(static_cast<std::int64_t>(newTop) + Bottom - Top),
            Checked(static_cast<std::int64_t>(newLeft) + Right - Left)};
}

// Mode 3 replaces the new top with 0 and mode 2 the new left; the size stays the same in both.
TXlsCellRange TXlsCellRange::OffsetForInsertMode(int newTop, int newLeft, int insertMode) const {
    return OffsetTo(insertMode == 3 ? 0 : newTop, insertMode == 2 ? 0 : newLeft);
}

TXlsCellRange TXlsCellRange::ToZeroBased() const {
    return {HasValue, Checked(std::int64_t(Top) - 1), Checked(std::int64_t(Left) - 1),
            Checked(std::int64_t(Bottom) - 1), Checked(std::int64_t(Right) - 1)};
}

// Rows and columns are swapped independently, so the corners (5,1) and (2,3) become (2,1) and
// (5,3).
TXlsCellRange TXlsCellRange::Ordered() const {
    TXlsCellRange r = *this;
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    return r;
}

TXlsCellRange TXlsCellRange::ToOneBased() const {
    return {HasValue, Checked(std::int64_t(Top) + 1), Checked(std::int64_t(Left) + 1),
            Checked(std::int64_t(Bottom) + 1), Checked(std::int64_t(Right) + 1)};
}

int TXlsCellRange::GetHashCode() const {
    return HashIntegers({HasValue ? 1 : 0, Left, Top, Right, Bottom});
}

// The smallest top and the smallest left are found separately, so the result may lie in none of
// the ranges: starts at (1,5) and (4,2) give (1,2). oneBased adds 1 to zero-based input. An empty
// list gives the first cell, (0,0) or (1,1).
TCellAddress TopLeftOfRanges(std::span<const TXlsCellRange> ranges, bool oneBased) {
    int extra = oneBased ? 1 : 0;
    if (ranges.empty())
        return TCellAddress(extra, extra);
    int top = ranges[0].Top, left = ranges[0].Left;
    for (const TXlsCellRange &r : ranges) {
        top = std::min(top, r.Top);
        left = std::min(left, r.Left);
    }
    return TCellAddress(top + extra, left + extra);
}

} // namespace sheet
